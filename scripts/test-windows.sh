#!/usr/bin/env bash
# Windows portability: cross-compiles the Qt-free libraries and their GoogleTest suites for 64-bit
# Windows with Debian's MinGW-w64, then runs every test executable under Wine. Fails on any
# failure and ends with one summary line.
#
#   scripts/test-windows.sh [BUILD_DIR]      (default: build-mingw-tests in the project root)
#
# Environment: TW_JOBS (parallel compile jobs, default: all cores), TW_BUILD_TYPE (default
# Release: debug information would only slow the build here), TW_WERROR (default ON),
# TW_TEST_TIMEOUT (seconds per test executable, default 600).
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-${TW_MINGW_BUILD_DIR:-$ROOT/build-mingw-tests}}
mkdir -p "$BUILD"
BUILD=$(cd "$BUILD" && pwd)
JOBS=${TW_JOBS:-$(nproc)}
START=$SECONDS

# ---- Packages ------------------------------------------------------------------------------------
# wine64 only: no i386 architecture is added, the test programs are all 64-bit.
PACKAGES=(cmake ninja-build ccache g++-mingw-w64-x86-64-posix googletest wine wine64)

"$ROOT/scripts/install-packages.sh" "${PACKAGES[@]}"

WINE=$(command -v wine)

# ---- Build ---------------------------------------------------------------------------------------
echo "== Configuring the MinGW-w64 build in $BUILD"
cmake -S "$ROOT" -B "$BUILD" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64.cmake" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$WINE" \
    -DCMAKE_BUILD_TYPE="${TW_BUILD_TYPE:-Release}" \
    -DTW_WERROR="${TW_WERROR:-ON}" \
    -DTW_WITH_QT=OFF -DTW_WITH_CLI=OFF -DTW_WITH_TESTS=ON -DTW_WITH_BENCH=OFF >/dev/null

echo "== Building"
cmake --build "$BUILD" -j "$JOBS"

echo "== Built in $((SECONDS - START))s"
exec "$ROOT/scripts/wine-tests.sh" "$BUILD" test-windows
