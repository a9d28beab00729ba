#!/usr/bin/env bash
# Builds the benchmarks in Release (build-bench) and prints one table. Every row is a ratio of two
# figures measured side by side in the same run: the runs of the two sides alternate and each
# side's figure is the median of its runs, so a busy machine slows both sides alike. No absolute
# time is a pass or a fail. docs/PERFORMANCE.md explains the rows.
#   scripts/bench.sh [RUNS]     RUNS: runs of each side of a whole-process row (default 9)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${TW_BENCH_BUILD_DIR:-$ROOT/build-bench}
JOBS=${TW_JOBS:-$(nproc)}
RUNS=${1:-9}
case $RUNS in '' | *[!0-9]* | 0) echo "bench.sh: RUNS must be a positive number" >&2; exit 2 ;; esac

for tool in xxd jq /usr/bin/time awk sqlite3 psql; do
    if ! command -v "$tool" >/dev/null; then
        echo "bench.sh: '$tool' is missing (Debian packages: xxd, jq, time, sqlite3, postgresql-client)" >&2
        exit 1
    fi
done

# Release at -O3; warnings stay on but are not errors here: GCC 12 reports a -Wrestrict false
# positive inside std::string at -O3 that the RelWithDebInfo builds (-Werror) do not see.
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTW_WITH_BENCH=ON \
    -DTW_WITH_TESTS=OFF -DTW_WERROR=OFF >/dev/null
TARGETS=(tarnwick-cli download_bench viewer_bench make_datalog bare_window startup_bench responsive_bench)
# Targets that exist only when their windows are part of the tree.
known=$(cmake --build "$BUILD" --target help)
for optional in chart_bench viewer_open archive_bench archive_window_bench; do
    if grep -q "^$optional:" <<<"$known"; then TARGETS+=("$optional"); fi
done
cmake --build "$BUILD" -j "$JOBS" --target "${TARGETS[@]}" >"$BUILD/bench-build.log" 2>&1 || {
    tail -40 "$BUILD/bench-build.log" >&2
    exit 1
}
BIN=$BUILD/bin
has() { [ -x "$BIN/$1" ]; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/tw-bench.XXXXXX")
# The archive rows' PostgreSQL server: the one TW_TEST_POSTGRES names, else a throw-away one
# started below and stopped here, however the script ends.
PG_DIR=
cleanup() {
    if [ -n "$PG_DIR" ]; then "$ROOT/scripts/pg-test-cluster.sh" stop "$PG_DIR" || true; fi
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
export QT_QPA_PLATFORM=offscreen

"$BIN/make_datalog" "$WORK/16M.DataLog" 16M
"$BIN/make_datalog" "$WORK/1M.DataLog" 1M

median() { sort -g | awk '{a[NR] = $1} END {if (NR % 2) print a[(NR + 1) / 2]; else print (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
# A run that fails is still timed, and noted under the table (its row is then not trusted).
note_failure() { echo "$1 (exit status $2)" >>"$WORK/failures"; }
# Wall time of one run of a command in seconds, its output discarded.
wall() {
    local t0=$EPOCHREALTIME rc=0
    "$@" >/dev/null 2>>"$WORK/stderr.log" || rc=$?
    local t1=$EPOCHREALTIME
    [ "$rc" = 0 ] || note_failure "${*##*/}" "$rc"
    awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.6f\n", b - a}'
}
# Peak resident memory of one run in KiB.
peak_kib() {
    local rc=0
    /usr/bin/time -v -o "$WORK/time.txt" "$@" >/dev/null 2>>"$WORK/stderr.log" || rc=$?
    [ "$rc" = 0 ] || note_failure "${*##*/}" "$rc"
    sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$WORK/time.txt"
}
# Alternates the commands named by the arrays A and B RUNS times with the measure function $1;
# prints the median of A and the median of B.
side_by_side() {
    local measure=$1 i
    : >"$WORK/a" && : >"$WORK/b"
    "$measure" "${A[@]}" >/dev/null  # warm the page cache and the loader
    "$measure" "${B[@]}" >/dev/null
    for ((i = 0; i < RUNS; i++)); do
        "$measure" "${A[@]}" >>"$WORK/a"
        "$measure" "${B[@]}" >>"$WORK/b"
    done
    echo "$(median <"$WORK/a") $(median <"$WORK/b")"
}

ROWS=()
DOWNLOAD_NOTES=""
NOTES=""
# row NAME MEASURED REFERENCE RATIO GOAL (<=x or >=x)
row() {
    local verdict
    verdict=$(awk -v r="$4" -v g="$5" 'BEGIN {
        op = substr(g, 1, 2); v = substr(g, 3) + 0
        print ((op == "<=" && r <= v) || (op == ">=" && r >= v)) ? "met" : "MISSED" }')
    ROWS+=("$(printf '%-34s|%22s|%22s|%7.3f|%7s|%s' "$1" "$2" "$3" "$4" "$5" "$verdict")")
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.4f\n", a / b}'; }
ms() { awk -v s="$1" 'BEGIN {printf "%.0f ms", s * 1000}'; }

# 1. Download vs the line (simulated time on a FakeClock: exact, the same in every run).
"$BIN/download_bench" --benchmark_format=json >"$WORK/download.json" 2>/dev/null
for n in 0 7; do
    sel=".benchmarks[] | select(.name | startswith(\"BM_Download/ReadPageCount:$n/\"))"
    read -r sim model line drain req <<<"$(jq -r "$sel | \"\(.simulated_s) \(.model_s) \(.line_s) \(.drain_s) \(.requests)\"" "$WORK/download.json")"
    row "Download, ReadPageCount $n" "$(printf '%.2f s simulated' "$sim")" \
        "$(printf '%.2f s link model' "$model")" "$(ratio "$sim" "$model")" "<=1.02"
    DOWNLOAD_NOTES+="  ReadPageCount $n: requests $req; line $(printf '%.2f' "$line") s, drains"
    DOWNLOAD_NOTES+=" $(printf '%.2f' "$drain") s; measured ÷ (line + drains, reads not rounded to"
    DOWNLOAD_NOTES+=" windows) $(ratio "$sim" "$(awk -v a="$line" -v b="$drain" 'BEGIN {print a + b}')");"
    DOWNLOAD_NOTES+=" measured ÷ line alone $(ratio "$sim" "$line")"$'\n'
done

# 2. Hex dump and decoding vs xxd, 16 MiB.
A=("$BIN/tarnwick-cli" hexdump "$WORK/16M.DataLog")
B=(xxd "$WORK/16M.DataLog")
read -r hex xxd_s <<<"$(side_by_side wall)"
row "Hex dump 16 MiB vs xxd" "$(ms "$hex")" "$(ms "$xxd_s")" "$(ratio "$hex" "$xxd_s")" "<=1.0"
A=("$BIN/tarnwick-cli" events "$WORK/16M.DataLog")
read -r ev xxd2 <<<"$(side_by_side wall)"
ev_bytes=$("$BIN/tarnwick-cli" events "$WORK/16M.DataLog" | wc -c)
xxd_bytes=$(xxd "$WORK/16M.DataLog" | wc -c)
ev_rate=$(awk -v b="$ev_bytes" -v s="$ev" 'BEGIN {print b / s}')
xxd_rate=$(awk -v b="$xxd_bytes" -v s="$xxd2" 'BEGIN {print b / s}')
row "Decoding (events) vs xxd, bytes/s" "$(awk -v r="$ev_rate" 'BEGIN {printf "%.0f MB/s", r / 1e6}')" \
    "$(awk -v r="$xxd_rate" 'BEGIN {printf "%.0f MB/s", r / 1e6}')" "$(ratio "$ev_rate" "$xxd_rate")" ">=1.0"

# 3. Start-up to the first painted main window vs a bare Qt window.
A=("$BIN/startup_bench")
B=("$BIN/bare_window")
read -r st bare <<<"$(side_by_side wall)"
row "Start-up, wall time" "$(ms "$st")" "$(ms "$bare")" "$(ratio "$st" "$bare")" "<=1.3"
read -r st_kib bare_kib <<<"$(side_by_side peak_kib)"
row "Start-up, peak memory" "$((st_kib / 1024)) MiB" "$((bare_kib / 1024)) MiB" \
    "$(ratio "$st_kib" "$bare_kib")" "<=1.3"
# Where the difference goes: the same bare window with one line of text loads Qt's fonts.
A=("$BIN/bare_window" --text)
B=("$BIN/bare_window")
read -r text_s bare3 <<<"$(side_by_side wall)"
read -r text_kib bare3_kib <<<"$(side_by_side peak_kib)"
NOTES+="  Bare window with one line of text (Qt's font database loaded) ÷ bare window: wall"
NOTES+=" $(ratio "$text_s" "$bare3") ($(ms "$text_s") vs $(ms "$bare3")), peak memory"
NOTES+=" $(ratio "$text_kib" "$bare3_kib") ($((text_kib / 1024)) vs $((bare3_kib / 1024)) MiB)."$'\n'
NOTES+="  Start-up ÷ that window: wall $(ratio "$st" "$text_s"), peak memory $(ratio "$st_kib" "$text_kib")."$'\n'

# 4. Viewer: a 1 MiB DataLog to the shown window vs the bare window.
if has viewer_open; then
    A=("$BIN/viewer_open" "$WORK/1M.DataLog")
    B=("$BIN/bare_window")
    read -r vw bare2 <<<"$(side_by_side wall)"
    row "Viewer, 1 MiB DataLog opened" "$(ms "$vw")" "$(ms "$bare2")" "$(ratio "$vw" "$bare2")" "<=2.0"
    # Without the "Debug" setting the hex dump and the event log texts are not built.
    A=("$BIN/viewer_open" "$WORK/1M.DataLog" --no-debug)
    read -r vw_nd bare4 <<<"$(side_by_side wall)"
    NOTES+="  Viewer without the Debug setting (no hex dump or event log text) ÷ bare window:"
    NOTES+=" $(ratio "$vw_nd" "$bare4") ($(ms "$vw_nd") vs $(ms "$bare4"))."$'\n'
else
    ROWS+=("$(printf '%-34s|%s' "Viewer, 1 MiB DataLog opened" " not built (no viewer window target)")")
fi

# 5. Chart: a 10,000-minute session into 1920 x 1080, per frame, vs one plain polyline.
if has chart_bench; then
    "$BIN/chart_bench" --benchmark_filter='BM_PaintSessionChart/0$|BM_PlainPolyline$' \
        --benchmark_repetitions="$RUNS" --benchmark_format=json >"$WORK/chart.json" 2>/dev/null
    med() { jq -r ".benchmarks[] | select(.run_name == \"$1\" and .aggregate_name == \"median\") | .real_time" "$WORK/chart.json"; }
    medcpu() { jq -r ".benchmarks[] | select(.run_name == \"$1\" and .aggregate_name == \"median\") | .cpu_time" "$WORK/chart.json"; }
    chart=$(med BM_PaintSessionChart/0)
    poly=$(med BM_PlainPolyline)
    row "Chart 10,000 min, per frame" "$(printf '%.1f ms' "$chart")" "$(printf '%.1f ms' "$poly")" \
        "$(ratio "$chart" "$poly")" "<=2.0"
    NOTES+="  Chart per frame, CPU time of the painting thread: $(printf '%.1f' "$(medcpu BM_PaintSessionChart/0)") ms"
    NOTES+=" vs $(printf '%.1f' "$(medcpu BM_PlainPolyline)") ms for the polyline (wall time in the table)."$'\n'

else
    ROWS+=("$(printf '%-34s|%s' "Chart 10,000 min, per frame" " not built (no chart_bench target)")")
fi

# 8. Incident chart, 30 apparatus x 120 minutes, 1920 x 1080: the whole chart and one cursor
# read-out update, against the frame at 60 Hz.
if has chart_bench; then
    "$BIN/chart_bench" --benchmark_filter='BM_Incident' \
        --benchmark_repetitions="$RUNS" --benchmark_format=json >"$WORK/incident.json" 2>/dev/null
    imed() { jq -r ".benchmarks[] | select(.run_name == \"$1\" and .aggregate_name == \"median\") | .real_time" "$WORK/incident.json"; }
    full=$(imed BM_IncidentFullPaint)
    cursor=$(imed BM_IncidentCursorUpdate)
    row "Incident 30x120, full paint" "$(printf '%.1f ms' "$full")" "16.7 ms frame" \
        "$(ratio "$full" 16.7)" "<=1.0"
    row "Incident 30x120, read-out update" "$(printf '%.2f ms' "$cursor")" "16.7 ms frame" \
        "$(ratio "$cursor" 16.7)" "<=1.0"
fi

# 6. The window's event loop during a whole download on the simulated box in real time (its
# reads take their whole 200 ms window, as a real box's do): the longest time it was held still,
# against the 50 ms goal. One run each: the figure is a maximum, and a run takes 10 to 20 s.
if has responsive_bench; then
    for n in 0 16; do
        out=$("$BIN/responsive_bench" --pages "$n" 2>/dev/null) || note_failure "responsive_bench --pages $n" $?
        read -r _ block _ dl _ <<<"$out"
        row "Window blocked, download RPC $n" "$(printf '%.0f ms' "$block")" "50 ms goal" \
            "$(ratio "$block" 50)" "<=1.0"
        NOTES+="  Download with ReadPageCount $n in real time: $(printf '%.1f' "$(awk -v a="$dl" 'BEGIN {print a / 1000}')") s."$'\n'
    done
    out=$("$BIN/responsive_bench" --pages 16 --in-place 2>/dev/null) ||
        note_failure "responsive_bench --pages 16 --in-place" $?
    read -r _ before _ <<<"$out"
    NOTES+="  With the box calls on the window's thread (as before they moved to the worker), the window"
    NOTES+=" was held still for up to $(printf '%.0f' "$before") ms (ReadPageCount 16)."$'\n'
else
    ROWS+=("$(printf '%-34s|%s' "Window blocked during a download" " not built (no Qt)")")
fi

# 7. The fleet archive: importing a fleet's DataLogs against inserting the same rows directly
# (one run each side, minutes long), and the session queries over 1,000,000 sessions (median of
# 21 runs each) against the 20 ms goal. SQLite always; PostgreSQL on the server TW_TEST_POSTGRES
# names, or on a throw-away one. PostgreSQL imports fewer files (a round trip per row: the
# fleet's 10,000 files would take some ten minutes a side); TW_BENCH_ARCHIVE_FILES,
# TW_BENCH_PG_FILES and TW_BENCH_SESSIONS change the sizes.
if has archive_bench; then
    if [ -z "${TW_TEST_POSTGRES:-}" ] && [ -x "${TW_PG_BIN:-/usr/lib/postgresql/15/bin}/initdb" ]; then
        if PG_DIR=$("$ROOT/scripts/pg-test-cluster.sh" start 2>>"$WORK/stderr.log"); then
            TW_TEST_POSTGRES=$("$ROOT/scripts/pg-test-cluster.sh" env "$PG_DIR")
            export TW_TEST_POSTGRES
        else
            PG_DIR=
        fi
    fi
    engines=(sqlite)
    if [ -n "${TW_TEST_POSTGRES:-}" ]; then engines+=(postgresql); else
        NOTES+="  No PostgreSQL server (TW_TEST_POSTGRES unset, none could be started): archive rows for SQLite only."$'\n'
    fi
    field() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" <<<"$2"; }
    for engine in "${engines[@]}"; do
        label=$([ "$engine" = sqlite ] && echo SQLite || echo PostgreSQL)
        files=${TW_BENCH_ARCHIVE_FILES:-10000}
        [ "$engine" = postgresql ] && files=${TW_BENCH_PG_FILES:-1000}
        if out=$("$BIN/archive_bench" import --engine "$engine" --files "$files" --instruments 500 2>>"$WORK/stderr.log"); then
            tool=$([ "$engine" = sqlite ] && echo "sqlite3 .import" || echo "psql \\copy")
            row "Archive import vs $tool" \
                "$(printf '%.1f s, %s files/s' "$(field import_s "$out")" "$(field files_per_s "$out")")" \
                "$(printf '%.1f s, %s files/s' "$(field bulk_s "$out")" "$(field bulk_files_per_s "$out")")" \
                "$(field bulk_ratio "$out")" "<=1.5"
            NOTES+="  Archive import, $label, against the program's own prepared INSERTs of the same rows in one"
            NOTES+=" transaction: $(field insert_s "$out") s, ratio $(field ratio "$out")."$'\n'
            if [ "$engine" = sqlite ]; then
                NOTES+="  Archive import vs sqlite3 .import in CPU time (steadier than wall time on a busy machine):"
                NOTES+=" $(field import_cpu_s "$out") s vs $(field bulk_cpu_s "$out") s, ratio $(field cpu_ratio "$out")."$'\n'
            fi
            NOTES+="  Archive import, $label: $(field new_sessions "$out") sessions, $(field session_minutes "$out") minutes,"
            NOTES+=" $(field events "$out") events from $(field mib "$out") MiB; decoding $(field decode_s "$out") s,"
            NOTES+=" SHA-256 $(field sha256_s "$out") s; per file $(field batch_ms "$out") ms in one batch,"
            NOTES+=" $(field single_ms "$out") ms with ImportDataLog's commit per file (first $(field single_files "$out") files);"
            NOTES+=" the inserts sorted by instrument instead of in the import's order: $(field sorted_insert_s "$out") s,"
            NOTES+=" ratio $(ratio "$(field import_s "$out")" "$(field sorted_insert_s "$out")")."$'\n'
        else
            note_failure "archive_bench import --engine $engine" $?
        fi
        cli_arg=()
        [ "$engine" = sqlite ] && cli_arg=(--cli "$BIN/tarnwick-cli")
        if out=$("$BIN/archive_bench" query --engine "$engine" --sessions "${TW_BENCH_SESSIONS:-1000000}" "${cli_arg[@]}" 2>>"$WORK/stderr.log"); then
            n=$(field sessions "$out")
            row "Archive --name query, $label" "$(printf '%.1f ms, %s rows' "$(field name_ms "$out")" "$(field name_rows "$out")")" \
                "20 ms goal" "$(ratio "$(field name_ms "$out")" 20)" "<=1.0"
            row "Archive --serial query, $label" "$(printf '%.1f ms, %s rows' "$(field serial_ms "$out")" "$(field serial_rows "$out")")" \
                "20 ms goal" "$(ratio "$(field serial_ms "$out")" 20)" "<=1.0"
            # The first page (200 rows) of each filter, as the archive window and the command line's
            # first lines read it; the count of each is a query of its own (in the notes).
            for key in all name serial dates status0 status1 status2 status3 status4 status5 status6 name_status serial_dates_status; do
                row "Archive page $key, $label" "$(printf '%.1f ms, %s rows' "$(field "page_${key}_ms" "$out")" "$(field "rows_$key" "$out")")" \
                    "20 ms goal" "$(ratio "$(field "page_${key}_ms" "$out")" 20)" "<=1.0"
                NOTES+="  Archive count $key, $label: $(field "count_${key}_ms" "$out") ms."$'\n'
            done
            if [ "$engine" = sqlite ]; then
                row "Archive CLI first line, SQLite" "$(printf '%.1f ms' "$(field cli_first_line_ms "$out")")" \
                    "50 ms goal" "$(ratio "$(field cli_first_line_ms "$out")" 50)" "<=1.0"
                row "Archive CLI --status first line" "$(printf '%.1f ms' "$(field cli_status_first_line_ms "$out")")" \
                    "50 ms goal" "$(ratio "$(field cli_status_first_line_ms "$out")" 50)" "<=1.0"
                NOTES+="  tarnwick-cli --version (the process alone): $(field cli_version_ms "$out") ms."$'\n'
            fi
            NOTES+="  Archive queries, $label: $n sessions of 500 instruments and 5,000 names (written in $(field fill_s "$out") s);"
            NOTES+=" the --name search as a LIKE over every session's name instead: $(field plain_like_ms "$out") ms."$'\n'
        else
            note_failure "archive_bench query --engine $engine" $?
        fi
    done
    # 9. The archive window on a fleet's archive: open (count and first page shown) and peak memory.
    if has archive_window_bench; then
        fleet=$WORK/fleet.sqlite
        if "$BIN/archive_bench" fill --sessions "${TW_BENCH_SESSIONS:-1000000}" --out "$fleet" >/dev/null 2>>"$WORK/stderr.log" &&
            out=$("$BIN/archive_window_bench" --archive "$fleet" 2>>"$WORK/stderr.log"); then
            row "Archive window open, SQLite" "$(printf '%s ms, %s sessions' "$(field open_ms "$out")" "$(field sessions "$out")")" \
                "1000 ms goal" "$(ratio "$(field open_ms "$out")" 1000)" "<=1.0"
            row "Archive window peak memory" "$(printf '%s MiB' "$(field peak_rss_mib "$out")")" \
                "150 MB goal" "$(ratio "$(field peak_rss_mib "$out")" 143.05)" "<=1.0"
            NOTES+="  Archive window: $(field base_rss_mib "$out") MiB before the window, $(field open_rss_mib "$out") MiB open;"
            NOTES+=" the Instruments list after $(field instruments_ms "$out") ms;"
            NOTES+=" to the end of the list $(field end_ms "$out") ms, to its middle $(field middle_ms "$out") ms,"
            NOTES+=" sorted by the lowest pressure $(field sort_ms "$out") ms, the middle of that order"
            NOTES+=" $(field sorted_middle_ms "$out") ms (peak $(field sorted_middle_peak_mib "$out") MiB), its end"
            NOTES+=" $(field sorted_end_ms "$out") ms; $(field pages "$out") pages held."$'\n'
        else
            note_failure "archive_window_bench" $?
        fi
        rm -f "$fleet" "$fleet"-wal "$fleet"-shm
    fi
else
    ROWS+=("$(printf '%-34s|%s' "Fleet archive" " not built (no archive_bench target)")")
fi

echo
echo "Benchmarks, $(date '+%Y-%m-%d %H:%M'), $(nproc) CPUs, load $(cut -d' ' -f1-3 /proc/loadavg); medians of $RUNS runs"
printf '%-34s|%22s|%22s|%7s|%7s|%s\n' "Row" "Measured" "Reference" "Ratio" "Goal" "Result"
printf '%s\n' "----------------------------------+----------------------+----------------------+-------+-------+-------"
printf '%s\n' "${ROWS[@]}"
echo
echo "Download model (per request: DrainInput(500) on a quiet line + request and reply at the"
echo "line rate rounded up to whole 200 ms read windows):"
printf '%s' "$DOWNLOAD_NOTES"
echo "Notes:"
printf '%s' "$NOTES"
if [ -s "$WORK/failures" ]; then
    echo "Runs that failed (their rows are not trusted):"
    sort "$WORK/failures" | uniq -c | sed 's/^/  /'
fi
