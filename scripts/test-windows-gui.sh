#!/usr/bin/env bash
# The Windows desktop program under Wine, on a private X server (Xvfb):
#   1. builds it (scripts/build-windows.sh: tarnwick.exe, tarnwick-cli.exe, every test program)
#   2. runs every test program under Wine, the Qt window tests with Qt's windows platform
#   3. builds the installer (scripts/build-installer.sh) and installs it silently
#   4. starts the installed program with the simulator and works it from the keyboard: main
#      window, instrument window after Read Settings, the viewer after a download, the Info
#      window, the tag writer; each is saved as a picture and checked (found by its title, not
#      blank); the download must land in %LOCALAPPDATA%\Tarnwick\DataLog
#   5. starts a portable copy against the fake FTD2XX.DLL the tests build (the box's state)
#   6. uninstalls silently and checks that the program is gone and the user's data stayed
#
#   scripts/test-windows-gui.sh [BUILD_DIR]    (default: build-windows)
#
# Needs Qt for Windows (./dev.sh qt-mingw); without it this says so and fails. Pictures and logs
# go to BUILD_DIR/screens.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build-windows}
mkdir -p "$BUILD"
BUILD=$(cd "$BUILD" && pwd)
START=$SECONDS

# fonts-wine: Wine's own Tahoma and the other fonts Windows programs take for granted; without
# it Qt's windows platform draws every caption as boxes.
# openbox: a window manager, so that a maximised window fills the screen and focus moves as on a
# desktop (without one, Wine's windows keep their first size whatever Windows thinks they are).
PACKAGES=(wine wine64 fonts-wine xvfb xauth xdotool imagemagick x11-utils nsis fonts-dejavu-core
    openbox)
"$ROOT/scripts/install-packages.sh" "${PACKAGES[@]}"

"$ROOT/scripts/build-windows.sh" "$BUILD"
BUILT=$SECONDS

# ---- X server ----------------------------------------------------------------------------------
for n in $(seq 90 120); do [ -e "/tmp/.X11-unix/X$n" ] || break; done
Xvfb ":$n" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
export DISPLAY=":$n"
WM=
cleanup() {
    WINEPREFIX=$BUILD/wineprefix wineserver --kill >/dev/null 2>&1 || true
    [ -z "$WM" ] || kill "$WM" 2>/dev/null || true
    kill "$XVFB" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$n" ] && break
    sleep 0.1
done
openbox >/dev/null 2>&1 &
WM=$!

# ---- Test programs -----------------------------------------------------------------------------
failures=()
echo "== Test programs under Wine (Qt's windows platform on $DISPLAY)"
TW_WINE_DISPLAY=1 QT_QPA_PLATFORM=windows "$ROOT/scripts/wine-tests.sh" "$BUILD" \
    test-windows-gui || failures+=("test programs")
TESTED=$SECONDS

# ---- Installer ---------------------------------------------------------------------------------
"$ROOT/scripts/build-installer.sh" "$BUILD"
SETUP=$(ls "$BUILD"/tarnwick-*-setup.exe)

export WINEPREFIX=$BUILD/wineprefix WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="mscoree=d;mshtml=d"
unset QT_QPA_PLATFORM
SHOTS=$BUILD/screens
rm -rf "$SHOTS"
mkdir -p "$SHOTS"
DRIVE_C=$WINEPREFIX/drive_c
INSTALLED="$DRIVE_C/Program Files/Tarnwick Interface"
LOCALDATA=$(wine cmd.exe /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')
LOCALDATA_UNIX=$(winepath -u "$LOCALDATA" 2>/dev/null)/Tarnwick
rm -rf "$INSTALLED" "$LOCALDATA_UNIX"

fail() {
    echo "FAILED: $*"
    failures+=("$*")
}

echo "== Installing $(basename "$SETUP") silently"
timeout 300 wine "$SETUP" /S || fail "the installer exited with an error"
wineserver --wait || true
[ -f "$INSTALLED/tarnwick.exe" ] || fail "the installer did not put tarnwick.exe into Program Files"
[ -f "$INSTALLED/platforms/qwindows.dll" ] || fail "the installer left out the platform plugin"
[ -f "$INSTALLED/uninstall.exe" ] || fail "the installer wrote no uninstaller"
wine reg query 'HKLM\Software\Classes\.DataLog' 2>/dev/null | grep -q TarnwickInterface.DataLog ||
    fail "the .DataLog file type is not registered"

# ---- The program, worked from the keyboard -----------------------------------------------------
# The newest visible window whose title matches $1 (a regular expression), waited for up to 60 s.
wait_window() {
    local id
    for _ in $(seq 120); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1 || true)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.5
    done
    return 1
}

# Saves window $2 as $SHOTS/$1.png and checks that it shows something: a blank or one-colour
# window has a handful of colours, a window with text and controls has many.
shot() {
    local name=$1 id=$2 colours
    sleep 1.5
    import -window "$id" "$SHOTS/$name.png" 2>/dev/null || {
        fail "$name: no picture of window $id"
        return
    }
    colours=$(identify -format '%k' "$SHOTS/$name.png")
    local title
    title=$(xdotool getwindowname "$id" 2>/dev/null || true)
    echo "   $name: \"$title\", $(identify -format '%wx%h' "$SHOTS/$name.png"), $colours colours"
    [ "$colours" -ge 16 ] || fail "$name: the window looks blank ($colours colours)"
}

keys() {
    xdotool key --delay 120 "$@"
    sleep 1
}

# Waits for a window titled like $2, saves it as picture $1 and leaves its id in WIN; records
# its absence as a failure.
WIN=
expect_window() {
    local name=$1 title=$2
    if WIN=$(wait_window "$title"); then
        shot "$name" "$WIN"
    else
        fail "$name: no window titled like \"$title\""
        return 1
    fi
}

MAIN_TITLE='Tarnwick Interface$'
echo "== The installed program with the simulator"
(cd "$INSTALLED" && wine ./tarnwick.exe --simulator >"$SHOTS/simulator.log" 2>&1 &)
if expect_window main "$MAIN_TITLE"; then
    main=$WIN
    xdotool windowactivate --sync "$main" 2>/dev/null || true
    # File → QelLink, then Read Settings (Alt+R).
    keys alt+f q
    keys alt+r
    sleep 4
    shot instrument "$main"
    # Show Data Memory (Alt+D): the download, then the viewer ("Load new Data?" is answered
    # with its default, Yes).
    keys alt+d
    sleep 6
    xdotool search --onlyvisible --name '^Data Memory' >/dev/null 2>&1 || keys Return
    # The viewer holds the program until it is closed (Escape), as on Linux.
    if expect_window viewer '^Data Memory'; then
        xdotool windowactivate --sync "$WIN" 2>/dev/null || true
        keys Escape
    fi
    xdotool windowactivate --sync "$main" 2>/dev/null || true
    # Help → Info (F1).
    keys F1
    if expect_window info '^Info'; then
        case "$(xdotool getwindowname "$WIN")" in
        *Version*Build*) ;;
        *) fail "info: the title does not carry the version resource's caption" ;;
        esac
        keys Escape
    fi
    xdotool windowactivate --sync "$main" 2>/dev/null || true
    # File → Tag Writer.
    keys alt+f t
    sleep 3
    shot tagwriter "$main"
fi
ls "$LOCALDATA_UNIX"/DataLog/*.DataLog >/dev/null 2>&1 ||
    fail "no DataLog file in %LOCALAPPDATA%\\Tarnwick\\DataLog after the download"
if ls "$INSTALLED"/DataLog "$INSTALLED"/Work >/dev/null 2>&1; then
    fail "the installed program wrote Work or DataLog into Program Files"
fi
wineserver --kill || true
sleep 1

# A portable copy (a folder the user may write to) against the fake FTD2XX.DLL, which lists no
# box: the program says so, then shows the main window with the box's state in its status bar.
# Then the same copy opens a DataLog named on the command line in letters outside the ANSI code
# page (as a double click would): started with a file, it asks nothing about the box first.
echo "== A portable copy against the fake FTD2XX.DLL, with a file to open"
PORTABLE=$BUILD/portable
rm -rf "$PORTABLE"
cp -r "$BUILD/stage" "$PORTABLE"
cp "$BUILD/bin/FTD2XX.DLL" "$PORTABLE/"
(cd "$PORTABLE" && wine ./tarnwick.exe >"$SHOTS/box.log" 2>&1 &)
if expect_window box-not-found '^Information$'; then
    keys Return
fi
expect_window box "$MAIN_TITLE" || true
wineserver --kill || true
sleep 1

GREEK=$'\u0394\u03bf\u03ba\u03b9\u03bc\u03ae'
datalog=$(ls "$LOCALDATA_UNIX"/DataLog/*.DataLog 2>/dev/null | head -1 || true)
if [ -n "$datalog" ]; then
    cp "$datalog" "$PORTABLE/$GREEK.DataLog"
    (cd "$PORTABLE" && wine ./tarnwick.exe "$GREEK.DataLog" >"$SHOTS/named-file.log" 2>&1 &)
    expect_window named-file "^Data Memory - $GREEK" || true
    wineserver --kill || true
    sleep 1
fi

echo "== Uninstalling silently"
timeout 300 wine "$INSTALLED/uninstall.exe" /S || fail "the uninstaller exited with an error"
wineserver --wait || true
[ ! -e "$INSTALLED" ] || fail "the uninstaller left $INSTALLED"
wine reg query 'HKLM\Software\Classes\.DataLog' >/dev/null 2>&1 &&
    fail "the uninstaller left the .DataLog file type"
ls "$LOCALDATA_UNIX"/DataLog/*.DataLog >/dev/null 2>&1 ||
    fail "the uninstaller removed the user's DataLog files"

summary="test-windows-gui: build $((BUILT - START))s, test programs $((TESTED - BUILT))s,"
summary+=" installer and program $((SECONDS - TESTED))s; pictures in $SHOTS"
if [ ${#failures[@]} -ne 0 ]; then
    echo "$summary"
    printf 'test-windows-gui: FAILED: %s\n' "${failures[@]}"
    exit 1
fi
echo "$summary; all passed"
