#!/usr/bin/env bash
# Builds the libFuzzer targets (build-fuzz, clang++-14 with ASan + UBSan) and runs each for
# SECONDS (default 60) on seeds generated from the simulator and the test fixtures. Fails on any
# finding; the crashing input is left in build-fuzz/findings/<target>/.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${TW_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}
SECONDS_EACH=${1:-60}
JOBS=${TW_JOBS:-$(nproc)}
TARGETS=(instrument_reply box_reply unstuff datalog settings dates tagtext)

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++-14 -DTW_FUZZ=ON -DTW_WERROR=ON \
    -DTW_WITH_QT=OFF -DTW_WITH_TESTS=OFF -DTW_WITH_CLI=OFF >/dev/null
cmake --build "$BUILD" -j "$JOBS" --target tw_make_fuzz_corpus "${TARGETS[@]/%/_fuzz}"
"$ROOT/scripts/make-fuzz-corpus.sh" "$BUILD/corpus"

export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
failed=()
printf '%-18s %12s %10s %8s\n' target executions exec/s seconds
for t in "${TARGETS[@]}"; do
    findings="$BUILD/findings/$t"
    mkdir -p "$findings"
    logfile="$BUILD/findings/$t.log"
    # Replies may run past the link's 10000-byte buffers.
    maxlen=()
    case $t in instrument_reply|box_reply|unstuff) maxlen=(-max_len=12000) ;; esac
    start=$(date +%s)
    if ! "$BUILD/bin/${t}_fuzz" "$BUILD/corpus/$t" -max_total_time="$SECONDS_EACH" \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "${maxlen[@]}" \
        -artifact_prefix="$findings/" >"$logfile" 2>&1; then
        failed+=("$t")
    fi
    end=$(date +%s)
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$logfile" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$logfile" | tail -1)
    printf '%-18s %12s %10s %8s\n' "$t" "${execs:-?}" "${rate:-?}" "$((end - start))"
done
if [ ${#failed[@]} -gt 0 ]; then
    for t in "${failed[@]}"; do
        echo "== finding in $t (inputs in $BUILD/findings/$t/):"
        grep -E "ERROR|runtime error|SUMMARY|Test unit written" "$BUILD/findings/$t.log" | head -20
    done
    exit 1
fi
echo "No findings."
