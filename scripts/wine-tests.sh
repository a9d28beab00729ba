#!/usr/bin/env bash
# Runs every test executable of a MinGW-w64 build folder under Wine, each directly so that its own
# GoogleTest summary can be read; fails on any failure and ends with one summary line.
#
#   scripts/wine-tests.sh BUILD_DIR [LABEL]
#
# Used by scripts/test-windows.sh (the Qt-free code) and scripts/test-windows-gui.sh (the whole
# program with its windows). Environment: TW_TEST_TIMEOUT (seconds per test executable, default
# 600); DISPLAY is kept when TW_WINE_DISPLAY=1 (windows shown on an X server), else unset.
set -euo pipefail

BUILD=$(cd "$1" && pwd)
LABEL=${2:-test-windows}
TIMEOUT=${TW_TEST_TIMEOUT:-600}
START=$SECONDS
WINE=$(command -v wine)

# ---- Wine ----------------------------------------------------------------------------------------
# A prefix of our own under the build folder; no debug chatter; no Mono or Gecko installers.
export WINEPREFIX="$BUILD/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=d;mshtml=d"
export WINEARCH=win64
export GTEST_COLOR=no
[ "${TW_WINE_DISPLAY:-0}" = 1 ] || unset DISPLAY

if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "== Creating the Wine prefix $WINEPREFIX (first run only)"
    timeout 300 wineboot --init >/dev/null 2>&1 || true
    timeout 300 wineserver --wait || true
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        echo "$LABEL: could not create the Wine prefix $WINEPREFIX" >&2
        exit 1
    fi
fi

# Wine's own Tahoma and the rest (package fonts-wine) are in Windows' font folder, as on Windows:
# Qt lists only the fonts installed there or in the system, and without Tahoma, the default font
# of dialogs, it falls back to a serif face whose widths are nothing like those of Windows.
if [ -d /usr/share/wine/fonts ] && [ -d "$WINEPREFIX/drive_c/windows/Fonts" ]; then
    cp -n /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
fi

# One server for all the runs (each start would otherwise pay for it), and Wine's own services
# started once with no descriptors of ours; all stopped on exit. A server left running by an
# interrupted run is stopped first (a second persistent server cannot start).
wineserver --kill >/dev/null 2>&1 || true
wineserver --persistent
trap 'wineserver --kill >/dev/null 2>&1 || true' EXIT
timeout 120 "$WINE" cmd.exe /c exit </dev/null >/dev/null 2>&1 || true

# The Qt platform the tests ask for (QT_QPA_PLATFORM; offscreen when unset) goes into the prefix's
# user environment: Wine does not hand that variable from this shell to Windows programs.
if [ -n "${QT_QPA_PLATFORM:-}" ]; then
    "$WINE" reg add 'HKCU\Environment' /v QT_QPA_PLATFORM /d "$QT_QPA_PLATFORM" /f >/dev/null 2>&1
else
    "$WINE" reg delete 'HKCU\Environment' /v QT_QPA_PLATFORM /f >/dev/null 2>&1 || true
fi

# ---- Tests ---------------------------------------------------------------------------------------
# Every test executable ctest knows (one entry per executable in this build), run directly so that
# its own GoogleTest summary can be read.
mapfile -t TESTS < <(ctest --test-dir "$BUILD" -N | sed -n 's/^ *Test *#[0-9]*: *\([^ ]*\).*/\1/p')
if [ ${#TESTS[@]} -eq 0 ]; then
    echo "$LABEL: no test executables registered in $BUILD" >&2
    exit 1
fi

LOGS="$BUILD/wine-logs"
rm -rf "$LOGS"
mkdir -p "$LOGS"
failedExes=()
totalPassed=0
totalFailed=0
totalSkipped=0
echo "== Running ${#TESTS[@]} test executables under $("$WINE" --version)"
for name in "${TESTS[@]}"; do
    exe="$BUILD/bin/$name.exe"
    log="$LOGS/$name.log"
    t0=$SECONDS
    if [ ! -f "$exe" ]; then
        echo "MISSING $exe" | tee "$log"
        failedExes+=("$name")
        continue
    fi
    # Output to a file, never a pipe: Wine's service processes may inherit the descriptors and
    # keep a pipe open. Wine's console writes CR LF; the log keeps plain lines.
    rc=0
    (cd "$BUILD/bin" && timeout "$TIMEOUT" "$WINE" "$exe") >"$log.raw" 2>&1 || rc=$?
    tr -d '\r' <"$log.raw" >"$log"
    rm -f "$log.raw"
    passed=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) test.*/\1/p' "$log" | tail -1)
    failed=$(sed -n 's/^\[  FAILED  \] \([0-9]*\) test.*/\1/p' "$log" | tail -1)
    skipped=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) test.*/\1/p' "$log" | tail -1)
    passed=${passed:-0}
    failed=${failed:-0}
    skipped=${skipped:-0}
    totalPassed=$((totalPassed + passed))
    totalFailed=$((totalFailed + failed))
    totalSkipped=$((totalSkipped + skipped))
    status=ok
    if [ "$rc" -ne 0 ] || [ "$failed" -ne 0 ] || ! grep -q '^\[  PASSED  \]' "$log"; then
        status="FAILED (exit code $rc)"
        [ "$rc" -eq 124 ] && status="FAILED (timed out after ${TIMEOUT}s)"
        failedExes+=("$name")
    fi
    printf '%-28s %4d passed %3d skipped %3d failed  %3ds  %s\n' "$name" "$passed" "$skipped" \
        "$failed" $((SECONDS - t0)) "$status"
    if [ "$status" != ok ]; then
        # The output of each failed test, from its start to its verdict.
        awk '/^\[ RUN      \]/ { block = ""; keep = 1 }
             keep { block = block "    " $0 "\n" }
             /^\[       OK \]/ { keep = 0 }
             /^\[  FAILED  \] .* \([0-9]+ ms\)$/ { printf "%s", block; keep = 0 }' "$log" |
            head -80
        tail -3 "$log" | sed 's/^/    /'
        echo "    (whole output: $log)"
    fi
    if [ "$skipped" -ne 0 ]; then
        # Each skipped test with its reason, so that nothing is left out silently.
        awk '/^\[ RUN      \]/ { name = $4; reason = "" }
             /: Skipped$/ { getline; reason = $0 }
             /^\[  SKIPPED \] .* \([0-9]+ ms\)$/ { print "    skipped " name ": " reason }' "$log"
    fi
done

summary="$LABEL: ${#TESTS[@]} executables, $totalPassed tests passed, $totalSkipped skipped,"
summary+=" $totalFailed failed in $((SECONDS - START))s"
if [ ${#failedExes[@]} -ne 0 ]; then
    echo "$summary; FAILED: ${failedExes[*]}"
    exit 1
fi
echo "$summary; all passed"
