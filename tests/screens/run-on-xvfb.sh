#!/usr/bin/env bash
# run-on-xvfb.sh WIDTHxHEIGHT SCALE PROGRAM [ARGS...]
# Runs PROGRAM on a private Xvfb screen of that size (on a display number Xvfb picks itself), with
# the openbox window manager drawing frames and title bars, Qt's xcb platform and QT_SCALE_FACTOR
# SCALE; ends both afterwards, however PROGRAM ends. Exits 77 (skipped) when Xvfb is missing.
set -u
size=$1 scale=$2; shift 2
if ! command -v Xvfb >/dev/null; then
    echo "SKIPPED: Xvfb is not installed (Debian package xvfb; ./dev.sh deps installs it)"
    exit 77
fi
work=$(mktemp -d)
xvfb_pid= wm_pid=
cleanup() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Xvfb writes the display number it chose to the descriptor once it accepts connections.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
if ! read -r -t 30 number <"$work/display"; then
    echo "Xvfb did not start:"; cat "$work/xvfb.log"
    exit 1
fi
export DISPLAY=":$number"
if command -v openbox >/dev/null; then
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    # The window manager is running once it owns the screen's manager selection.
    for _ in $(seq 1 100); do
        if command -v xprop >/dev/null && xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null |
            grep -q 'window id'; then
            break
        fi
        command -v xprop >/dev/null || { sleep 1; break; }
        sleep 0.1
    done
else
    echo "note: openbox is not installed; the windows have no frames to check"
fi
export QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale"
# libxkbcommon-x11 copies the keymap names out of the X server's reply with strndup(), bounded
# by the reply's length and not NUL-terminated there; that is correct, but the sanitizer's
# strict string checks read on to a terminator past the reply. Everything else keeps them.
if [ -n "${ASAN_OPTIONS:-}" ]; then
    export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
fi
unset QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR
"$@"
