#!/usr/bin/env bash
# The Windows desktop program, cross-built here: tarnwick.exe, tarnwick-cli.exe and every test
# executable (the Qt window tests included) against Qt for Windows (scripts/build-qt-mingw.sh)
# and the C libraries cross-built from Debian's sources (scripts/build-mingw-deps.sh). The DLLs
# and Qt plugins the programs load are copied beside them (bin/), so that bin/ runs as it is, on
# Windows or under Wine.
#
#   scripts/build-windows.sh [BUILD_DIR]     (default: build-windows in the project root)
#
# Qt for Windows must have been built first (./dev.sh qt-mingw, about an hour the first time);
# without it this script says so and fails. Environment: TW_JOBS, TW_BUILD_TYPE (default
# Release), TW_WERROR (default ON).
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-${TW_WINDOWS_BUILD_DIR:-$ROOT/build-windows}}
mkdir -p "$BUILD"
BUILD=$(cd "$BUILD" && pwd)
JOBS=${TW_JOBS:-$(nproc)}
HOST=x86_64-w64-mingw32

if ! QT=$("$ROOT/scripts/build-qt-mingw.sh" --where); then
    echo "build-windows: Qt for Windows is not built here; run ./dev.sh qt-mingw first" \
        "(about an hour the first time)" >&2
    exit 1
fi
DEPS=$("$ROOT/scripts/build-mingw-deps.sh")

# The toolchain file reads these (cmake/mingw-w64.cmake): where the cross-built libraries are,
# and one shared C++ runtime with Qt's DLLs.
export TW_MINGW_PREFIXES="$QT:$DEPS"
export TW_MINGW_SHARED_RUNTIME=1
HOSTINFO=$(dirname "$(ls /usr/lib/*/cmake/Qt6HostInfo/Qt6HostInfoConfig.cmake | head -1)")

echo "== Configuring the Windows program in $BUILD (Qt: $QT)"
cmake -S "$ROOT" -B "$BUILD" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64.cmake" \
    -DCMAKE_PREFIX_PATH="$QT" -DQT_HOST_PATH=/usr -DQt6HostInfo_DIR="$HOSTINFO" \
    -DCMAKE_BUILD_TYPE="${TW_BUILD_TYPE:-Release}" -DTW_WERROR="${TW_WERROR:-ON}" \
    -DTW_WITH_QT=ON -DTW_WITH_CLI=ON -DTW_WITH_TESTS=ON -DTW_WITH_BENCH=OFF >/dev/null

echo "== Building"
cmake --build "$BUILD" -j "$JOBS"

# ---- Deploy ---------------------------------------------------------------------------------------
# What windeployqt would copy (it is not built for cross use): the Qt DLLs the programs import,
# the platform, style, image and print plugins, libpq.dll and the GCC runtime DLLs.
echo "== Copying the DLLs and plugins beside the programs"
BIN=$BUILD/bin
copy() { install -m 0644 "$1" "$2"; }
for dll in Qt6Core Qt6Gui Qt6Widgets Qt6PrintSupport Qt6Test Qt6Svg; do
    [ -f "$QT/bin/$dll.dll" ] && copy "$QT/bin/$dll.dll" "$BIN/"
done
for plugin in platforms/qwindows platforms/qoffscreen styles/qwindowsvistastyle \
    imageformats/qico imageformats/qsvg iconengines/qsvgicon printsupport/windowsprintersupport; do
    src=$QT/plugins/$plugin.dll
    [ -f "$src" ] || continue
    mkdir -p "$BIN/$(dirname "$plugin")"
    copy "$src" "$BIN/$plugin.dll"
done
[ -f "$BIN/platforms/qwindows.dll" ] || {
    echo "build-windows: $QT has no platforms/qwindows.dll" >&2
    exit 1
}
copy "$DEPS/lib/libpq.dll" "$BIN/" 2>/dev/null || copy "$DEPS/bin/libpq.dll" "$BIN/"
GCCDIR=$(dirname "$($HOST-g++-posix -print-libgcc-file-name)")
for dll in "$GCCDIR/libstdc++-6.dll" "$GCCDIR/libgcc_s_seh-1.dll" \
    "/usr/$HOST/lib/libwinpthread-1.dll"; do
    copy "$dll" "$BIN/"
done

# Every DLL any program or plugin in bin/ imports must be in bin/ or be a Windows DLL.
missing=$(find "$BIN" \( -name '*.exe' -o -name '*.dll' \) -print0 |
    xargs -0 -n1 $HOST-objdump -p 2>/dev/null | sed -n 's/^\tDLL Name: //p' | sort -u |
    while read -r dll; do
        [ -n "$(find "$BIN" -maxdepth 1 -iname "$dll" -print -quit)" ] && continue
        case "${dll,,}" in
        kernel32.dll | user32.dll | gdi32.dll | advapi32.dll | shell32.dll | ole32.dll | \
            oleaut32.dll | comdlg32.dll | winspool.drv | ws2_32.dll | secur32.dll | \
            version.dll | imm32.dll | winmm.dll | dwmapi.dll | uxtheme.dll | shlwapi.dll | \
            netapi32.dll | userenv.dll | mpr.dll | d3d9.dll | d3d11.dll | dxgi.dll | dwrite.dll | \
            setupapi.dll | wtsapi32.dll | authz.dll | crypt32.dll | msvcrt.dll | comctl32.dll | \
            opengl32.dll | shcore.dll | api-ms-win-* | ntdll.dll | bcrypt.dll | iphlpapi.dll | \
            wldap32.dll | normaliz.dll | ftd2xx.dll | fakeftd2xx.dll | version.*.dll) ;;
        *) echo "$dll" ;;
        esac
    done)
if [ -n "$missing" ]; then
    echo "build-windows: DLLs imported but neither beside the programs nor part of Windows:" \
        $missing >&2
    exit 1
fi
echo "build-windows: $BIN/tarnwick.exe and $BIN/tarnwick-cli.exe with their DLLs"
