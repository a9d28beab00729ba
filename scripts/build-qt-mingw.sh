#!/usr/bin/env bash
# Qt for Windows, cross-built here with Debian's MinGW-w64 from Debian's own Qt sources (the
# version the Linux build uses), for building and testing the Windows desktop program.
#   scripts/build-qt-mingw.sh           build (or reuse) and print the install folder
#   scripts/build-qt-mingw.sh --where   print the install folder; exit 1 when it is not built
# The result goes to a cache outside the tree, ${XDG_CACHE_HOME:-~/.cache}/tarnwick/, in a folder
# named by the Qt version and a hash of this script, so a changed recipe builds anew and an
# unchanged one is reused. A cold build of qtbase takes about an hour on two cores.
# qtbase: Core, Gui, Widgets, PrintSupport, Test and the windows platform plugin; the modules the
# program does not use (Network, Sql, Xml, Concurrent, D-Bus) and the JPEG and GIF readers are
# left out, which shortens the build. Tablet events are off: Debian's "+dfsg" source drops
# src/3rdparty/wintab. OpenGL and Direct2D stay at their defaults: in 6.4.2 the windows platform
# plugin does not compile without OpenGL, and Qt Print Support does not link without Direct2D
# (its print engine uses the DirectWrite font engine, which only a Direct2D build has).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
QT_VERSION=$(dpkg-query -W -f='${Version}' qt6-base-dev | sed 's/+.*//; s/-.*//')
RECIPE=$(sha256sum "$ROOT/scripts/build-qt-mingw.sh" | cut -c1-12)
CACHE=${XDG_CACHE_HOME:-$HOME/.cache}/tarnwick
PREFIX=$CACHE/qt-$QT_VERSION-mingw-$RECIPE
JOBS=${TW_JOBS:-$(nproc)}

if [ "${1:-}" = "--where" ]; then
    [ -f "$PREFIX/.complete" ] || exit 1
    echo "$PREFIX"
    exit 0
fi
if [ -f "$PREFIX/.complete" ]; then
    echo "$PREFIX"
    exit 0
fi

as_root() {
    if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}

# Source packages: a deb-src entry for the release the machine runs.
if ! apt-get source --print-uris qt6-base >/dev/null 2>&1; then
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    as_root tee /etc/apt/sources.list.d/tarnwick-sources.sources >/dev/null <<SRC
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename $codename-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
    as_root apt-get update -qq
fi

WORK=$CACHE/qt-$QT_VERSION-mingw-work
mkdir -p "$WORK"
cd "$WORK"
# Each source package at the version of the installed -dev package. Qt SVG is optional: where
# its source cannot be fetched the build goes on without it and says so (the Windows program then
# exports charts without SVG).
fetch() {
    local package=$1 dev=$2
    ls -d "$package"-*/ >/dev/null 2>&1 && return 0
    apt-get source --download-only "$package=$(dpkg-query -W -f='${Version}' "$dev")" \
        >"$WORK/fetch-$package.log" 2>&1 || return 1
    dpkg-source -x "$(ls "$package"_*.dsc | head -1)" >>"$WORK/fetch-$package.log" 2>&1
}
fetch qt6-base qt6-base-dev || { cat "$WORK/fetch-qt6-base.log" >&2; exit 1; }
QTBASE=$(ls -d "$WORK"/qt6-base-*/ | head -1)
QTSVG=
if fetch qt6-svg qt6-svg-dev; then
    QTSVG=$(ls -d "$WORK"/qt6-svg-*/ | head -1)
else
    echo "build-qt-mingw: the source of qt6-svg cannot be fetched; building without Qt SVG" >&2
fi

# The runtime stays in DLLs (libstdc++, libgcc, winpthread): several Qt DLLs share one.
cat >"$WORK/toolchain.cmake" <<'TC'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
TC

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
HOSTINFO=$(dirname "$(ls /usr/lib/*/cmake/Qt6HostInfo/Qt6HostInfoConfig.cmake | head -1)")

# The build folder is kept between recipes (what did not change is not compiled again), but not
# its cache: a feature switch left out of a new recipe must fall back to its default.
if [ "$(cat "$WORK/build-qtbase/.recipe" 2>/dev/null)" != "$RECIPE" ]; then
    rm -f "$WORK/build-qtbase/CMakeCache.txt"
fi
cmake -S "$QTBASE" -B "$WORK/build-qtbase" -G Ninja "${launcher[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$WORK/toolchain.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DQT_HOST_PATH=/usr -DQt6HostInfo_DIR="$HOSTINFO" \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DBUILD_SHARED_LIBS=ON \
    -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_network=OFF -DFEATURE_xml=OFF \
    -DFEATURE_concurrent=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_tabletevent=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_system_libpng=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_openssl=OFF >"$WORK/configure-qtbase.log"
echo "$RECIPE" >"$WORK/build-qtbase/.recipe"
cmake --build "$WORK/build-qtbase" --parallel "$JOBS"
cmake --install "$WORK/build-qtbase" >/dev/null

if [ -n "$QTSVG" ]; then
    cmake -S "$QTSVG" -B "$WORK/build-qtsvg" -G Ninja "${launcher[@]}" \
        -DCMAKE_TOOLCHAIN_FILE="$PREFIX/lib/cmake/Qt6/qt.toolchain.cmake" \
        -DCMAKE_BUILD_TYPE=Release >"$WORK/configure-qtsvg.log"
    cmake --build "$WORK/build-qtsvg" --parallel "$JOBS"
    cmake --install "$WORK/build-qtsvg" >/dev/null
fi

touch "$PREFIX/.complete"
echo "$PREFIX"
