#!/usr/bin/env bash
# The C libraries the Windows program needs that Debian ships for Linux only, cross-built here
# with MinGW-w64 from Debian's own source packages (the versions the Linux build uses):
#   libsodium  (access passwords)            static library
#   SQLite     (the fleet archive's default) static library
#   libpq      (the archive on a PostgreSQL server) libpq.dll, as PostgreSQL builds it for Windows
#
#   scripts/build-mingw-deps.sh           build (or reuse) and print the install folder
#   scripts/build-mingw-deps.sh --where   print the install folder; exit 1 when it is not built
#
# The result goes to ${XDG_CACHE_HOME:-~/.cache}/tarnwick/mingw-deps-<hash of this script and the
# versions>, with pkg-config files in lib/pkgconfig, and is reused while neither changes.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
JOBS=${TW_JOBS:-$(nproc)}
HOST=x86_64-w64-mingw32
CACHE=${XDG_CACHE_HOME:-$HOME/.cache}/tarnwick

version_of() { dpkg-query -W -f='${Version}' "$1"; }
VERSIONS="sodium=$(version_of libsodium-dev) sqlite=$(version_of libsqlite3-dev) pq=$(version_of libpq-dev)"
KEY=$( (cat "$ROOT/scripts/build-mingw-deps.sh"; echo "$VERSIONS") | sha256sum | cut -c1-12)
PREFIX=$CACHE/mingw-deps-$KEY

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

# Tools: libsodium's Debian source has no generated configure script; SQLite generates its
# amalgamation with Tcl.
PACKAGES=(g++-mingw-w64-x86-64-posix autoconf automake libtool tcl dpkg-dev make ccache)
"$ROOT/scripts/install-packages.sh" "${PACKAGES[@]}" >&2

# Source packages: a deb-src entry for the release the machine runs (the same one
# scripts/build-qt-mingw.sh writes).
if ! apt-get source --print-uris libsodium >/dev/null 2>&1; then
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

WORK=$CACHE/mingw-deps-work
mkdir -p "$WORK" "$PREFIX"
LOG=$WORK/build.log
: >"$LOG"

# Unpacks source package $1 at the version of the installed package $2 into $WORK/src-$1 and
# prints that folder. The tree is unpacked anew each time: a half-built tree is not reused.
unpack() {
    local package=$1 dev=$2 dir=$WORK/src-$1
    rm -rf "$dir" "$WORK/dl-$package"
    mkdir -p "$WORK/dl-$package"
    (cd "$WORK/dl-$package" &&
        apt-get source --download-only "$package=$(version_of "$dev")" &&
        dpkg-source -x "$(ls ./*.dsc | head -1)" "$dir") >>"$LOG" 2>&1 || {
        echo "build-mingw-deps: could not fetch the source of $package (see $LOG)" >&2
        exit 1
    }
    echo "$dir"
}

step() {
    echo "== $1" >&2
}

run() {
    "$@" >>"$LOG" 2>&1 || {
        echo "build-mingw-deps: failed: $* (last lines of $LOG:)" >&2
        tail -25 "$LOG" >&2
        exit 1
    }
}

export CC="ccache $HOST-gcc-posix" AR=$HOST-ar RANLIB=$HOST-ranlib STRIP=$HOST-strip
command -v ccache >/dev/null || export CC=$HOST-gcc-posix

step "libsodium $(version_of libsodium-dev)"
src=$(unpack libsodium libsodium-dev)
(cd "$src" && run autoreconf -fi && run ./configure --host=$HOST --prefix="$PREFIX" \
    --disable-shared --enable-static --disable-dependency-tracking && run make -j "$JOBS" && run make install)
# A static libsodium on Windows wants SODIUM_STATIC wherever its header is included.
sed -i 's/^Cflags: \(.*\)$/Cflags: \1 -DSODIUM_STATIC/' "$PREFIX/lib/pkgconfig/libsodium.pc"

step "SQLite $(version_of libsqlite3-dev)"
src=$(unpack sqlite3 libsqlite3-dev)
# The amalgamation (sqlite3.c) is generated with the build machine's own tools, then compiled
# for Windows on its own into a static library.
mkdir -p "$src/build-host" "$PREFIX/include" "$PREFIX/lib/pkgconfig"
(cd "$src/build-host" && run env CC=gcc ../configure --disable-tcl --disable-readline &&
    run make sqlite3.c)
(cd "$src/build-host" &&
    run $CC -O2 -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION=1 -DSQLITE_ENABLE_FTS5 \
        -c sqlite3.c -o sqlite3.o &&
    run $AR rcs "$PREFIX/lib/libsqlite3.a" sqlite3.o &&
    cp sqlite3.h sqlite3ext.h "$PREFIX/include/")
cat >"$PREFIX/lib/pkgconfig/sqlite3.pc" <<PC
prefix=$PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: SQLite
Description: SQL database engine
Version: $(sed -n 's/^#define SQLITE_VERSION *"\(.*\)"/\1/p' "$PREFIX/include/sqlite3.h")
Libs: -L\${libdir} -lsqlite3
Cflags: -I\${includedir}
PC

step "libpq $(version_of libpq-dev)"
src=$(unpack postgresql-15 libpq-dev)
(cd "$src" && run ./configure --host=$HOST --prefix="$PREFIX" --without-readline --without-zlib \
    --without-icu --without-openssl --without-ldap --without-gssapi &&
    run make -j "$JOBS" -C src/interfaces/libpq &&
    run make -C src/include install && run make -C src/interfaces/libpq install)

touch "$PREFIX/.complete"
echo "$PREFIX"
