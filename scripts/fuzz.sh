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

# Target and the directory of its seeds, one pair a line (fuzz/CMakeLists.txt builds the same list).
targets=$(grep '^[a-z]' fuzz/targets)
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
# Number formats and formulas have their seeds among the kept ones.
mkdir -p "$work/sst" "$work/text" "$work/statements" "$work/formats" "$work/xml" "$work/parts" "$work/formulas" \
    "$work/evaluation"
find "$work/zip" -name "*.xls[xm]" -size -64k -exec unzip -p {} "xl/worksheets/sheet1.xml" "xl/styles.xml" \; 2>/dev/null | split -b 8192 - "$work/xml/seed" || true
cp "$work/xml/"* "$work/parts/" 2>/dev/null || true
cp examples/*.txt "$work/statements/"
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
