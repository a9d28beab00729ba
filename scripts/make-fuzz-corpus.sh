#!/usr/bin/env bash
# Generates the seed corpora of the fuzz targets (no binary seeds live in git):
#   scripts/make-fuzz-corpus.sh [OUTDIR]    default build-fuzz/corpus
# Needs the fuzz build (scripts/fuzz.sh builds it first).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${TW_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}
OUT=${1:-$BUILD/corpus}
rm -rf "$OUT.seeds"
"$BUILD/bin/tw_make_fuzz_corpus" "$OUT.seeds"
# The seeds go beside what earlier runs found; a fuzz run adds its new inputs to OUT.
mkdir -p "$OUT"
for dir in "$OUT.seeds"/*/; do
    name=$(basename "$dir")
    mkdir -p "$OUT/$name"
    cp -f "$dir"* "$OUT/$name/"
done
rm -rf "$OUT.seeds"
