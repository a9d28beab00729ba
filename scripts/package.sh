#!/usr/bin/env bash
# Builds the Debian package of Tarnwick Interface and checks what is in it.
#
#   scripts/package.sh               Release build in build-package (prefix /usr), cpack, check
#   scripts/package.sh --check DEB   check an existing package only
#
# The check fails (exit status 1) on a missing or unexpected file, a bad control field, a
# library the programs need that the package does not depend on, an RPATH, a desktop file that
# desktop-file-validate rejects, a manual page with groff warnings, a malformed udev rule, or
# programs that do not start.
#
# Environment: TW_PACKAGE_DIR (build folder, default build-package), TW_JOBS (parallel jobs),
# TW_WERROR (ON/OFF, default OFF: GCC 12 gives false -Warray-bounds/-Wrestrict warnings in
# its own headers when optimising, and they should not stop a package).
# Needs the Debian packages cmake, ninja-build, g++, dpkg-dev, desktop-file-utils,
# shared-mime-info, man-db, groff-base and binutils.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${TW_PACKAGE_DIR:-$ROOT/build-package}
JOBS=${TW_JOBS:-$(nproc)}

# The package's layout: every file it must hold, and the only folders it may put files in.
REQUIRED_FILES=(
    ./usr/bin/tarnwick
    ./usr/bin/tarnwick-cli
    ./usr/share/applications/tarnwick.desktop
    ./usr/share/icons/hicolor/scalable/apps/tarnwick.svg
    ./usr/share/mime/packages/tarnwick-datalog.xml
    ./usr/lib/udev/rules.d/70-tarnwick-interface-box.rules
    ./usr/share/man/man1/tarnwick.1.gz
    ./usr/share/man/man1/tarnwick-cli.1.gz
    ./usr/share/doc/tarnwick/README.md
    ./usr/share/doc/tarnwick/INSTALL.md
)
ALLOWED_PREFIXES=(
    ./usr/bin/
    ./usr/share/applications/
    ./usr/share/icons/hicolor/
    ./usr/share/mime/packages/
    ./usr/lib/udev/rules.d/
    ./usr/share/man/man1/
    ./usr/share/doc/tarnwick/
)
PROGRAMS=(tarnwick tarnwick-cli)
PRODUCT="QEL(R) Tx Reader / ID Tag Writer"

errors=0
bad() {
    echo "FAIL: $*" >&2
    errors=$((errors + 1))
}
ok() { echo "ok:   $*"; }

need_tools() {
    local tool pkg missing=0
    while read -r tool pkg; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "package.sh: '$tool' is missing (Debian package $pkg)" >&2
            missing=1
        fi
    done
    [ "$missing" = 0 ] || exit 1
}

build_package() {
    need_tools <<'EOF'
cmake cmake
ninja ninja-build
cpack cmake
dpkg-shlibdeps dpkg-dev
dpkg-buildflags dpkg-dev
EOF
    local start=$SECONDS
    # Debian's build flags (-O2, hardening, relro/now), without debug information: the
    # package's programs are stripped anyway.
    local cxxflags ldflags
    cxxflags="$(dpkg-buildflags --get CXXFLAGS | sed 's/\(^\| \)-g\( \|$\)/ /') "
    cxxflags+=$(dpkg-buildflags --get CPPFLAGS)
    ldflags=$(dpkg-buildflags --get LDFLAGS)
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_CXX_FLAGS_RELEASE="-DNDEBUG" \
        -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" \
        -DCMAKE_INSTALL_PREFIX=/usr -DTW_WERROR="${TW_WERROR:-OFF}" \
        -DTW_WITH_QT=ON -DTW_WITH_CLI=ON -DTW_WITH_TESTS=OFF -DTW_WITH_BENCH=OFF >/dev/null
    cmake --build "$BUILD" -j "$JOBS"
    echo "== built in $((SECONDS - start)) s"
    rm -f "$BUILD"/tarnwick_*.deb
    (cd "$BUILD" && cpack -G DEB >/dev/null)
    echo "== packaged in $((SECONDS - start)) s"
}

# Value of one control field.
field() { dpkg-deb --field "$DEB" "$1"; }

check_control() {
    local arch version
    arch=$(dpkg --print-architecture)
    version=$(sed -n 's/^project(Tarnwick VERSION \([0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt")
    [ "$(field Package)" = tarnwick ] || bad "Package is '$(field Package)', not tarnwick"
    [ "$(field Maintainer)" = "Vek Orvane.solutions" ] ||
        bad "Maintainer is '$(field Maintainer)'"
    [ -z "$version" ] || [ "$(field Version)" = "$version" ] ||
        bad "Version is '$(field Version)', the project's is $version"
    [ "$(field Architecture)" = "$arch" ] || bad "Architecture is '$(field Architecture)'"
    DEPENDS=$(field Depends)
    [ -n "$DEPENDS" ] || bad "no Depends field (dpkg-shlibdeps did not run?)"
    # One package name a line: alternatives split, versions and architectures dropped.
    DEPENDS_NAMES=$(tr ',|' '\n' <<<"$DEPENDS" | sed 's/(.*//; s/:.*//; s/[[:space:]]//g')
    grep -qxF qt6-qpa-plugins <<<"$DEPENDS_NAMES" || bad "Depends lacks qt6-qpa-plugins"
    ok "control: $(field Package) $(field Version) $(field Architecture)"
    ok "depends: $DEPENDS"

    local control
    control=$(mktemp -d)
    dpkg-deb --control "$DEB" "$control"
    for script in postinst postrm; do
        if [ ! -x "$control/$script" ]; then
            bad "maintainer script $script missing or not executable"
        elif ! sh -n "$control/$script"; then
            bad "maintainer script $script has a syntax error"
        fi
    done
    grep -q "udevadm control --reload-rules" "$control/postinst" 2>/dev/null ||
        bad "postinst does not reload the udev rules"
    rm -rf "$control"
}

check_contents() {
    local listing path prefix allowed
    listing=$(dpkg-deb --contents "$DEB")
    for path in "${REQUIRED_FILES[@]}"; do
        grep -qE "[[:space:]]${path//./\\.}( |$)" <<<"$listing" || bad "package lacks $path"
    done
    # Files (not folders) outside the allowed folders.
    while read -r path; do
        allowed=0
        for prefix in "${ALLOWED_PREFIXES[@]}"; do
            [[ $path == "$prefix"* ]] && allowed=1
        done
        [ "$allowed" = 1 ] || bad "unexpected file in the package: $path"
    done < <(awk '$1 !~ /^d/ {print $6}' <<<"$listing")
    # Programs: executable and owned by root.
    for program in "${PROGRAMS[@]}"; do
        grep -qE "^-rwxr-xr-x root/root .* \./usr/bin/$program$" <<<"$listing" ||
            bad "/usr/bin/$program is not -rwxr-xr-x root/root"
    done
    ok "contents: $(awk '$1 !~ /^d/' <<<"$listing" | wc -l) files"
}

# Each library a program names (DT_NEEDED) must come from a package the .deb depends on, or
# from a package such a dependency is built on (libc6, libgcc-s1, libstdc++6 are always named).
check_libraries() {
    local program bin needed lib resolved owners candidate linked
    for program in "${PROGRAMS[@]}"; do
        bin=$ROOT_DIR/usr/bin/$program
        if grep -qE '\((RPATH|RUNPATH)\)' <<<"$(readelf -d "$bin")"; then
            bad "$program carries an RPATH/RUNPATH"
        fi
        # ldd's answer is read once: a reader that stops early (awk's exit, grep -q) would end
        # the pipe with SIGPIPE, which pipefail turns into a failure of the whole check.
        linked=$(ldd "$bin")
        if grep -q "not found" <<<"$linked"; then
            bad "$program: $(grep "not found" <<<"$linked" | tr -s ' \t' ' ')"
            continue
        fi
        needed=$(readelf -d "$bin" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
        for lib in $needed; do
            # "libx.so.1 => /path/libx.so.1 (addr)", or "/lib64/ld-linux-x86-64.so.2 (addr)".
            resolved=$(awk -v l="$lib" '
                $1 == l && $2 == "=>" {print $3; exit}
                $1 ~ "/" && (n = split($1, p, "/")) > 0 && p[n] == l {print $1; exit}' \
                <<<"$linked")
            if [ -z "$resolved" ]; then
                bad "$program needs $lib, which ldd does not resolve"
                continue
            fi
            owners=""
            # dpkg knows a library by the path its package installed, before or after /usr.
            for candidate in "$resolved" "$(readlink -f "$resolved")" "/usr$resolved" \
                "${resolved#/usr}"; do
                owners=$(dpkg -S "$candidate" 2>/dev/null | grep -v '^diversion' | head -n1 |
                    sed 's/: .*//; s/:[a-z0-9_-]*//g; s/, /\n/g') || true
                [ -z "$owners" ] || break
            done
            if [ -z "$owners" ]; then
                bad "$program needs $lib ($resolved), which no Debian package provides"
            elif ! grep -qxFf <(printf '%s\n' "$owners") <<<"$DEPENDS_NAMES"; then
                bad "$program needs $lib from $(echo "$owners" | paste -sd' '), which Depends" \
                    "does not name"
            fi
        done
        ok "$program: every library resolves and its package is in Depends"
    done
}

check_programs() {
    local version home out
    version=$(field Version)
    home=$(mktemp -d)
    for program in "${PROGRAMS[@]}"; do
        out=$(HOME=$home "$ROOT_DIR/usr/bin/$program" --version 2>&1 | head -n1) || true
        [ "$out" = "$program (Tarnwick Interface) $version" ] ||
            bad "$program --version says '$out'"
    done
    if HOME=$home "$ROOT_DIR/usr/bin/tarnwick-cli" --simulator identity >/dev/null 2>&1; then
        ok "tarnwick-cli talks to the simulator"
    else
        bad "tarnwick-cli --simulator identity failed"
    fi
    # The window program must come up and keep running (offscreen: no display needed).
    local rc=0
    HOME=$home QT_QPA_PLATFORM=offscreen timeout 5 "$ROOT_DIR/usr/bin/tarnwick" --simulator \
        >/dev/null 2>"$home/stderr" || rc=$?
    if [ "$rc" = 124 ]; then
        ok "tarnwick starts (still running after 5 s)"
    else
        bad "tarnwick --simulator ended with status $rc: $(head -c 400 "$home/stderr")"
    fi
    rm -rf "$home"
}

check_desktop_entry() {
    local desktop=$ROOT_DIR/usr/share/applications/tarnwick.desktop exec icon
    [ -f "$desktop" ] || return 0  # reported as missing above
    if desktop-file-validate "$desktop"; then
        ok "desktop-file-validate tarnwick.desktop"
    else
        bad "desktop-file-validate rejects tarnwick.desktop"
    fi
    exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
    [ -x "$ROOT_DIR/usr/bin/$exec" ] || bad "the menu entry starts '$exec', which is not in /usr/bin"
    icon=$(sed -n 's/^Icon=//p' "$desktop")
    [ -f "$ROOT_DIR/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] ||
        bad "the menu entry's icon '$icon' is not in the hicolor theme"
    if command -v rsvg-convert >/dev/null 2>&1; then
        rsvg-convert -w 48 -h 48 "$ROOT_DIR/usr/share/icons/hicolor/scalable/apps/$icon.svg" \
            >/dev/null || bad "the icon $icon.svg does not render"
    fi
}

# The DataLog file type: shared-mime-info takes the definition, knows the type by the name
# and by the marker at the start, and the menu entry offers to open it.
check_mime_type() {
    local xml=$ROOT_DIR/usr/share/mime/packages/tarnwick-datalog.xml db
    [ -f "$xml" ] || return 0  # reported as missing above
    db=$(mktemp -d)
    mkdir -p "$db/packages"
    cp "$xml" "$db/packages/"
    if ! update-mime-database "$db" >/dev/null 2>&1 ||
        [ ! -f "$db/application/x-tarnwick-datalog.xml" ]; then
        bad "update-mime-database does not take tarnwick-datalog.xml"
    elif ! grep -qi ':application/x-tarnwick-datalog:\*\.datalog' "$db/globs2"; then
        bad "the DataLog type has no *.DataLog name pattern"
    elif ! grep -qa 'application/x-tarnwick-datalog' "$db/magic"; then
        bad "the DataLog type has no marker (magic)"
    else
        ok "shared-mime-info type application/x-tarnwick-datalog"
    fi
    rm -rf "$db"
    grep -q '^MimeType=.*application/x-tarnwick-datalog;' \
        "$ROOT_DIR/usr/share/applications/tarnwick.desktop" ||
        bad "the menu entry does not offer to open DataLog files"
}

check_manual_pages() {
    local page warnings
    for page in "$ROOT_DIR"/usr/share/man/man1/*.1.gz; do
        [ -f "$page" ] || continue
        warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
            man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
        if [ -n "$warnings" ]; then
            bad "$(basename "$page"): $warnings"
        elif ! grep -q '^\.SH NAME' <<<"$(zcat "$page")"; then
            bad "$(basename "$page") has no NAME section"
        else
            ok "manual page $(basename "$page")"
        fi
    done
}

# Every logical line of the udev rule is a comment, a label or comma-separated KEY op "value"
# pairs; the rule names the box's product string and tags it for the logged-in user.
check_udev_rule() {
    local rule=$ROOT_DIR/usr/lib/udev/rules.d/70-tarnwick-interface-box.rules
    [ -f "$rule" ] || return 0
    local pair='[A-Z_]+(\{[^}]+\})?[[:space:]]*(==|!=|\+=|-=|:=|=)[[:space:]]*"[^"]*"'
    local line lineno=0 malformed=0
    while IFS= read -r line; do
        lineno=$((lineno + 1))
        [[ $line =~ ^[[:space:]]*(#|$) ]] && continue
        if ! [[ $line =~ ^[[:space:]]*$pair([[:space:]]*,[[:space:]]*$pair)*[[:space:]]*$ ]]; then
            bad "udev rule line $lineno is malformed: $line"
            malformed=1
        fi
    done < <(sed -e ':a' -e '/\\$/N; s/\\\n//; ta' "$rule")
    grep -qF "ATTR{product}==\"$PRODUCT\"" "$rule" ||
        bad "the udev rule does not match the USB device's product string"
    grep -qF "ATTRS{product}==\"$PRODUCT\"" "$rule" ||
        bad "the udev rule does not match the box's tty"
    grep -qF 'TAG+="uaccess"' "$rule" || bad "the udev rule does not tag the box uaccess"
    if udevadm verify --help >/dev/null 2>&1; then
        udevadm verify "$rule" >/dev/null || bad "udevadm verify rejects the udev rule"
    fi
    [ "$malformed" = 1 ] || ok "udev rule"
}

# An installed program (in a folder it cannot write) keeps its data in the XDG folders and
# reads the per-user settings file. Needs a private mount namespace (root or user namespaces).
check_installed_layout() {
    local tmp
    tmp=$(mktemp -d)
    mkdir -p "$tmp/bin" "$tmp/config/tarnwick"
    cp "$ROOT_DIR/usr/bin/tarnwick-cli" "$tmp/bin/"
    printf '[Settings]\nDebug=1\n' >"$tmp/config/tarnwick/tarnwick.ini"
    local flags
    if unshare -m true 2>/dev/null; then
        flags=(-m)
    elif unshare -m -r true 2>/dev/null; then
        flags=(-m -r)
    else
        echo "skip: installed layout (no private mount namespace here)"
        rm -rf "$tmp"
        return 0
    fi
    # shellcheck disable=SC2016  # expanded by the inner shell
    if unshare "${flags[@]}" sh -c '
            mount --bind "$1/bin" "$1/bin" && mount -o remount,bind,ro "$1/bin" &&
            HOME="$1/home" XDG_CONFIG_HOME="$1/config" XDG_DATA_HOME="$1/data" \
                "$1/bin/tarnwick-cli" --simulator read-settings >"$1/out" 2>"$1/err"' \
        sh "$tmp"; then
        [ -s "$tmp/data/tarnwick/Work/eeprom.dump" ] ||
            bad "installed layout: no Work/eeprom.dump under \$XDG_DATA_HOME/tarnwick"
        [ -d "$tmp/data/tarnwick/DataLog" ] ||
            bad "installed layout: no DataLog under \$XDG_DATA_HOME/tarnwick"
        [ ! -e "$tmp/bin/Work" ] || bad "installed layout: Work created beside the program"
        # Debug=1 sends the link's lines to stderr; the defaults would leave it empty.
        [ -s "$tmp/err" ] ||
            bad "installed layout: the per-user settings file (Debug=1) was not read"
        ok "installed layout: settings from \$XDG_CONFIG_HOME, Work and DataLog in \$XDG_DATA_HOME"
    else
        bad "installed layout: tarnwick-cli failed: $(cat "$tmp/err" 2>/dev/null)"
    fi
    rm -rf "$tmp"
}

check_package() {
    need_tools <<'EOF'
dpkg-deb dpkg
desktop-file-validate desktop-file-utils
update-mime-database shared-mime-info
man man-db
groff groff-base
readelf binutils
EOF
    DEB=$1
    [ -f "$DEB" ] || {
        echo "package.sh: no package file '$DEB'" >&2
        exit 1
    }
    echo "== checking $DEB"
    ROOT_DIR=$(mktemp -d)
    trap 'rm -rf "$ROOT_DIR"' EXIT
    dpkg -x "$DEB" "$ROOT_DIR"

    check_control
    check_contents
    check_libraries
    check_programs
    check_desktop_entry
    check_mime_type
    check_manual_pages
    check_udev_rule
    check_installed_layout

    if [ "$errors" -gt 0 ]; then
        echo "== $DEB: $errors problem(s)" >&2
        exit 1
    fi
    echo "== $DEB is good"
}

case "${1:-}" in
    --check)
        [ $# -eq 2 ] || {
            echo "Usage: scripts/package.sh [--check FILE.deb]" >&2
            exit 2
        }
        check_package "$2"
        ;;
    "")
        build_package
        debs=("$BUILD"/tarnwick_*.deb)
        if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
            echo "package.sh: cpack made no single tarnwick_*.deb in $BUILD" >&2
            exit 1
        fi
        check_package "${debs[0]}"
        ;;
    *)
        echo "Usage: scripts/package.sh [--check FILE.deb]" >&2
        exit 2
        ;;
esac
