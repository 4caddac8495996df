#!/bin/sh
# Builds the libFuzzer targets (clang, AddressSanitizer + UBSan) and runs every
# one, seeded from fuzz/corpus/<target>/ and from the shared corpus when it is
# there.
#   fuzz.sh [SECONDS]         each target for SECONDS (default 60); the
#                             scheduled run gives 300
#   fuzz.sh --total SECONDS   all targets together for SECONDS, split evenly
#                             (CI gives 600)
# With TOVA_FUZZ_KEEP=1 the small new inputs that reach code the kept corpus
# does not are merged into fuzz/corpus/<target>/ (review before committing).
set -e
cd "$(dirname "$0")/.."

# Target and the directory of its seeds, one pair a line.
targets='text_fuzz text
zip_unpack_fuzz zip
statements_fuzz statements
data_source_fuzz csv
number_format_fuzz formats
compound_document_fuzz xls
biff_records_fuzz biff
biff_sst_fuzz sst
xml_scanner_fuzz xml
xlsx_part_fuzz parts
xlsx_package_fuzz zip
formula_syntax_fuzz formulas
formula_eval_fuzz evaluation
package_patches_fuzz xml
template_update_fuzz zip
image_probe_fuzz pictures'
count=$(printf '%s\n' "$targets" | wc -l)

if [ "$1" = "--total" ]; then
    total=${2:?"--total needs a number of seconds"}
    seconds=$((total / count))
    [ "$seconds" -ge 1 ] || seconds=1
else
    seconds=${1:-60}
fi
echo "fuzzing $count targets, $seconds s each"

corpus=../shared/corpus
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
seed() {  # seed DIR PATTERN: copies matching corpus files (small ones) into DIR
    mkdir -p "$1"
    [ -d "$corpus" ] && find "$corpus" -type f -name "$2" -size -512k -exec cp {} "$1" \; 2>/dev/null || true
}
seed "$work/zip" '*.xlsx'
seed "$work/zip" '*.xlsm'
seed "$work/csv" '*.csv'
seed "$work/xls" '*.xls'
seed "$work/biff" '*.xls'
mkdir -p "$work/sst" "$work/text" "$work/statements" "$work/formats" "$work/xml" "$work/parts" "$work/formulas"
find "$work/zip" -name "*.xls[xm]" -size -64k -exec unzip -p {} "xl/worksheets/sheet1.xml" "xl/styles.xml" \; 2>/dev/null | split -b 8192 - "$work/xml/seed" || true
cp "$work/xml/"* "$work/parts/" 2>/dev/null || true
i=0
for code in '[$-411]ggge"年"m"月"d"日";@' 'yyyy/m/d\ h:mm AM/PM' '"¥"#,##0.00;[Red]-#,##0.00' '0.00%' '-1234.5e-3'; do
    i=$((i + 1))
    printf '%s' "$code" >"$work/formats/seed$i"
done
cp examples/*.txt "$work/statements/"
i=0
for formula in 'SUM(Sheet2!A1:B3,{1,2;3,4})*-2^3%' 'IF('"'My ''Q'' Sheet'"'!A:A<>"x",VLOOKUP(A1,$B$1:$C$9,2,FALSE),#N/A)' \
               'A1:INDEX(B:B,3) C1:D2&Sheet1:Sheet3!$2:$3' '_xlfn.XLOOKUP(1,A1:A9,B1:B9,,0)' 'ROUND(A1,)>=.5E-3'; do
    i=$((i + 1))
    printf '%s' "$formula" >"$work/formulas/seed$i"
done
mkdir -p "$work/evaluation"
printf '%s\n' 'SUM(A1:D3)*-2^3%' 'VLOOKUP("K2",A1:D3,2,FALSE)&TEXT(A2,"#,##0.00")' 'IF(C1,F1,F3)' \
    'LOOKUP(2,{1,2,3;4,5,6})+WORKDAY(B1,5,{45002})' "COUNTIF('Other Data'!A1:B9,\"<>3\")" >"$work/evaluation/seed1"
printf '%s\n' 'F2+1' 'F1*2' 'ASC(JIS("ｶﾞ abc"))' 'DATEDIF(B1,NOW(),"YD")' 'INDEX(A1:D3,2,2):A1' >"$work/evaluation/seed2"
# Pictures of every type and depth, written by PIL (none without it).
mkdir -p "$work/pictures"
/usr/bin/python3 tests/tools/picture_fixtures.py "$work/pictures" >/dev/null 2>&1 || true
find "$work/pictures" -type f -size +64k -delete

run() {  # run TARGET SEEDS: a crash, leak or hang fails the script with the fuzzer's report
    echo "== $1"
    kept=fuzz/corpus/$1
    [ -d "$kept" ] || kept=
    # New inputs go to the first directory only; the seeds and the kept corpus are read.
    found=$work/found-$1
    mkdir -p "$found"
    if ! ./build-fuzz/fuzz/"$1" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -timeout=20 \
            -artifact_prefix="$work/" "$found" "$work/$2" $kept >"$work/$1.log" 2>&1; then
        tail -n 60 "$work/$1.log"
        exit 1
    fi
    grep -E "^Done" "$work/$1.log"
    if [ "${TOVA_FUZZ_KEEP:-0}" = 1 ]; then
        # Small finds only: large ones are mostly the shared corpus's books, mutated.
        small=$work/small-$1
        mkdir -p "$small" "fuzz/corpus/$1"
        find "$found" -type f -size -4k -exec cp {} "$small" \;
        ./build-fuzz/fuzz/"$1" -merge=1 -max_len=65536 -rss_limit_mb=2048 "fuzz/corpus/$1" "$small" \
            >"$work/$1.merge.log" 2>&1
    fi
}
printf '%s\n' "$targets" | while read -r target seeds; do run "$target" "$seeds"; done
