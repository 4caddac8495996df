#!/bin/sh
# Judges the computed formulas against the values the spreadsheet application
# cached in the legacy (.xls) books of the shared corpus, whose formulas the
# reader does not keep: LibreOffice writes each book out as a package (its
# formulas, and values of its own), xlrd reads the values the book itself
# caches, and the cached values test compares the formulas computed here with
# those. Needs a built tree (build/), LibreOffice and python3-xlrd.
#   legacy_cached_values.sh [DIRECTORY OF .xls BOOKS]
set -e
cd "$(dirname "$0")/.."
books=${1:-../shared/corpus}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/in" "$work/out"
# Numbered copies: books of one name in different folders stay apart.
n=0
find "$books" -iname '*.xls' -size -3M | sort | while read -r book; do
    n=$((n + 1))
    cp "$book" "$work/in/${n}_$(basename "$book" | sed 's/\.[xX][lL][sS]$//').xls"
done
(cd "$work/in" && ls) | while read -r book; do echo "$work/in/$book"; done |
    xargs -n 40 soffice -env:UserInstallation="file://$work/profile" --headless --convert-to xlsx --outdir "$work/out" >/dev/null 2>&1
/usr/bin/python3 tests/tools/legacy_cached_values.py "$work/in" > "$work/values.tsv"
TOVA_CACHED_VALUES_DIR="$work/out" TOVA_CACHED_VALUES_FILE="$work/values.tsv" \
    ./build/tests/tova_tests --gtest_filter='CorpusCachedValues.*'
