#!/usr/bin/env bash
# Developer entry point: installs what the build needs (Debian 12), builds, runs, tests.
#   ./dev.sh run            set up, build, start the program with the simulated interface box
#                           (without a desktop session: the simulator through tarnwick-cli)
#   ./dev.sh test           set up, build, run every test
#   ./dev.sh test --sanitize  the same with AddressSanitizer and UndefinedBehaviorSanitizer
#   ./dev.sh fuzz [SECONDS] build the fuzz targets (clang) and run each for SECONDS
#   ./dev.sh build          set up and build only
#   ./dev.sh deps           install the Debian packages only
#   ./dev.sh package        build the .deb package and check it
#   ./dev.sh bench          build in Release and print the benchmark table
#   ./dev.sh test-windows   cross-build the Qt-free code for Windows and run its tests in Wine
#   ./dev.sh qt-mingw       cross-build Qt for Windows from Debian's sources into a cache (about
#                           an hour the first time), or find it there
#   ./dev.sh build-windows  cross-build tarnwick.exe, tarnwick-cli.exe and the tests (needs qt-mingw)
#   ./dev.sh installer      the Windows installer, tarnwick-<version>-setup.exe (after build-windows)
#   ./dev.sh test-windows-gui  the Windows program, its tests and its installer under Wine
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
BUILD=${TW_BUILD_DIR:-$ROOT/build}
JOBS=${TW_JOBS:-$(nproc)}
# ccache: hash paths relative to the checkout, so another clone of the tree (CI's) reuses the
# cache of this one.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$ROOT}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}

# Debian packages the build, the tests and the tools need.
PACKAGES=(
    g++ cmake ninja-build ccache pkg-config git
    qt6-base-dev qt6-svg-dev libgl-dev
    libsodium-dev libsqlite3-dev libpq-dev postgresql
    sqlite3 postgresql-client
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    xxd poppler-utils fonts-dejavu-core jq time
    clang-14 libclang-rt-14-dev g++-mingw-w64-x86-64-posix
    desktop-file-utils shared-mime-info dpkg-dev man-db groff-base binutils
    xvfb openbox xdotool x11-utils
)

deps() {
    "$ROOT/scripts/install-packages.sh" "${PACKAGES[@]}"
}

configure() {
    local dir=$1; shift
    cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=${TW_BUILD_TYPE:-RelWithDebInfo} \
        -DTW_WERROR=${TW_WERROR:-ON} "$@" >/dev/null
}

build() {
    configure "$BUILD"
    cmake --build "$BUILD" -j "$JOBS"
}

# A throw-away PostgreSQL server for the archive tests (scripts/pg-test-cluster.sh), named to them
# by TW_TEST_POSTGRES and stopped when this script ends, however it ends.
PG_TEST_DIR=
stop_test_server() {
    if [ -n "$PG_TEST_DIR" ]; then "$ROOT/scripts/pg-test-cluster.sh" stop "$PG_TEST_DIR"; fi
}
start_test_server() {
    trap stop_test_server EXIT
    trap 'exit 130' INT TERM
    PG_TEST_DIR=$("$ROOT/scripts/pg-test-cluster.sh" start)
    TW_TEST_POSTGRES=$("$ROOT/scripts/pg-test-cluster.sh" env "$PG_TEST_DIR")
    export TW_TEST_POSTGRES
}

# The desktop program's own rule (app/DisplayCheck.cpp): it can open its window when a Qt
# platform is chosen or an X or Wayland display is named; otherwise it says so and exits.
has_display() {
    case "$(uname -s)" in Darwin | MINGW* | MSYS* | CYGWIN*) return 0 ;; esac
    [ -n "${QT_QPA_PLATFORM:-}" ] || [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]
}

# Without a desktop session (SSH, a server) the window cannot open; the command-line program
# shows the same simulated instrument instead. It keeps Work/ and DataLog/ where it always does
# (beside the program in a build tree); the downloaded file goes to a temporary folder that is
# removed afterwards.
DEMO_DIR=
cli_demo() {
    local cli="$BUILD/bin/tarnwick-cli"
    DEMO_DIR=$(mktemp -d)
    trap 'rm -rf "$DEMO_DIR"' EXIT
    echo "No desktop session: showing the simulator through tarnwick-cli instead." >&2
    echo
    echo "== The instrument's identity and clock (tarnwick-cli --simulator identity)"
    "$cli" --simulator identity
    echo
    echo "== Its settings (tarnwick-cli --simulator read-settings)"
    "$cli" --simulator read-settings
    echo
    echo "== Downloading its data memory (tarnwick-cli --simulator download -o FILE)"
    "$cli" --simulator download -o "$DEMO_DIR/simulator.DataLog"
    echo
    echo "== The sessions in that file (tarnwick-cli sessions FILE)"
    "$cli" sessions "$DEMO_DIR/simulator.DataLog"
    echo
    echo "More: $cli --help"
}

cmd=${1:-help}
shift || true
case "$cmd" in
    deps) deps ;;
    build) deps; build ;;
    run)
        deps
        build
        if ! has_display; then
            cli_demo
            exit 0
        fi
        exec "$BUILD/bin/tarnwick" --simulator "$@"
        ;;
    test)
        deps
        if [ "${1:-}" = "--sanitize" ]; then
            shift
            exec "$ROOT/scripts/test-sanitize.sh" "$@"
        fi
        build
        start_test_server
        (cd "$BUILD" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$JOBS" "$@")
        ;;
    fuzz)
        deps
        exec "$ROOT/scripts/fuzz.sh" "$@"
        ;;
    package)
        deps
        exec "$ROOT/scripts/package.sh" "$@"
        ;;
    test-windows)
        deps
        exec "$ROOT/scripts/test-windows.sh" "$@"
        ;;
    qt-mingw)
        deps
        exec "$ROOT/scripts/build-qt-mingw.sh" "$@"
        ;;
    build-windows)
        deps
        exec "$ROOT/scripts/build-windows.sh" "$@"
        ;;
    installer)
        deps
        exec "$ROOT/scripts/build-installer.sh" "$@"
        ;;
    test-windows-gui)
        deps
        exec "$ROOT/scripts/test-windows-gui.sh" "$@"
        ;;
    bench)
        deps
        exec "$ROOT/scripts/bench.sh" "$@"
        ;;
    *)
        sed -n '2,17p' "$0"
        exit 2
        ;;
esac
