#!/usr/bin/env bash
# The Windows installer, tarnwick-<version>-setup.exe, made with NSIS from a Windows build
# (scripts/build-windows.sh): the two programs with the DLLs and plugins they load, the example
# settings file and the notes on the driver and the folders; no test programs.
#
#   scripts/build-installer.sh [BUILD_DIR]   (default: build-windows; the installer goes there)
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build-windows}" && pwd)
BIN=$BUILD/bin
[ -f "$BIN/tarnwick.exe" ] || {
    echo "build-installer: no $BIN/tarnwick.exe; run scripts/build-windows.sh first" >&2
    exit 1
}
if ! command -v makensis >/dev/null; then
    if [ "$(id -u)" = 0 ]; then as_root=(); else as_root=(sudo); fi
    "${as_root[@]}" apt-get update -qq
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
        --no-install-recommends nsis >/dev/null
fi

VERSION=$(sed -n 's/^project(Tarnwick VERSION \([0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt")
STAGE=$BUILD/stage
rm -rf "$STAGE"
mkdir -p "$STAGE"

# The programs and what they load: every DLL in bin/ but the test helpers, and the plugins.
cp "$BIN/tarnwick.exe" "$BIN/tarnwick-cli.exe" "$STAGE/"
for dll in "$BIN"/*.dll; do
    case "$(basename "$dll")" in
    Qt6Test.dll | FTD2XX.DLL | FTD2XX.dll | fakeftd2xx*.dll | version.*.dll) ;;
    *) cp "$dll" "$STAGE/" ;;
    esac
done
for folder in platforms styles imageformats iconengines printsupport; do
    [ -d "$BIN/$folder" ] && cp -r "$BIN/$folder" "$STAGE/"
done
# Text files with Windows line ends, for Notepad.
sed 's/$/\r/' "$ROOT/packaging/windows/tarnwick.ini" >"$STAGE/tarnwick.ini"
sed 's/$/\r/' "$ROOT/packaging/windows/README-Windows.txt" >"$STAGE/README-Windows.txt"

# What to install and what to remove again, as NSIS lines (the settings file is handled apart:
# it is not replaced on a reinstall).
FILES=$BUILD/installer-files.nsh
{
    echo '!ifdef INSTALL_FILES'
    (cd "$STAGE" && find . -type d ! -name . | sed 's|^\./||' | sort) | while read -r d; do
        echo "    CreateDirectory \"\$INSTDIR\\${d//\//\\}\""
    done
    (cd "$STAGE" && find . -type f ! -name tarnwick.ini | sed 's|^\./||' | sort) | while read -r f; do
        win=${f//\//\\}
        dir=$(dirname "$f")
        [ "$dir" = . ] && out='$INSTDIR' || out="\$INSTDIR\\${dir//\//\\}"
        echo "    SetOutPath \"$out\""
        echo "    File \"\${STAGE}\\$win\""
    done
    echo '    SetOutPath "$INSTDIR"'
    echo '!endif'
    echo '!ifdef UNINSTALL_FILES'
    (cd "$STAGE" && find . -type f ! -name tarnwick.ini | sed 's|^\./||' | sort) | while read -r f; do
        echo "    Delete \"\$INSTDIR\\${f//\//\\}\""
    done
    (cd "$STAGE" && find . -type d ! -name . | sed 's|^\./||' | sort -r) | while read -r d; do
        echo "    RMDir \"\$INSTDIR\\${d//\//\\}\""
    done
    echo '!endif'
} >"$FILES"

OUT=$BUILD/tarnwick-$VERSION-setup.exe
makensis -V2 -DVERSION="$VERSION" -DSTAGE="$STAGE" -DFILES="$FILES" -DOUTFILE="$OUT" \
    "$ROOT/packaging/windows/tarnwick.nsi"
echo "build-installer: $OUT ($(du -h "$OUT" | cut -f1))"
