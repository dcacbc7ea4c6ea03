#!/bin/sh
# Builds the .deb with CPack and checks what it holds and what it asks for.
# Usage: debian_package.sh <build folder> <version> <application id> <install-deps script>
set -eu
build=$1
version=$2
app_id=$3
install_deps=$4

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/log" 2>&1 \
    || fail "cpack failed: $(cat "$scratch/log")"
deb=$scratch/rembrix_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $deb: $(ls "$scratch")"

check_contents() {
    dpkg-deb -c "$deb" | awk '{ print $NF }' >"$scratch/contents"
    icons=./usr/share/icons/hicolor
    for path in ./usr/bin/rembrix ./usr/share/applications/$app_id.desktop \
        ./usr/share/metainfo/$app_id.metainfo.xml $icons/scalable/apps/$app_id.svg \
        $icons/16x16/apps/$app_id.png $icons/32x32/apps/$app_id.png $icons/48x48/apps/$app_id.png \
        $icons/64x64/apps/$app_id.png $icons/128x128/apps/$app_id.png \
        $icons/256x256/apps/$app_id.png; do
        grep -qxF "$path" "$scratch/contents" || fail "$path is not in the package"
    done
    stray=$(grep -v '^\./usr/' "$scratch/contents" | grep -vx '\./' || true)
    [ -z "$stray" ] || fail "files outside /usr: $stray"
}

check_fields() {
    [ "$(dpkg-deb -f "$deb" Package)" = rembrix ] || fail "package name"
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version $(dpkg-deb -f "$deb" Version)"
    [ "$(dpkg-deb -f "$deb" Section)" = education ] || fail "section $(dpkg-deb -f "$deb" Section)"
    [ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no maintainer"
    description=$(dpkg-deb -f "$deb" Description)
    [ "$(printf '%s\n' "$description" | wc -l)" -ge 2 ] || fail "no long description: $description"
    # A CMake list slipped into the text shows up as semicolons.
    case $description in *";"*) fail "description holds a CMake list: $description" ;; esac
}

# The linked Qt libraries and libzip (Anki packages), found by dpkg-shlibdeps, and every
# run-time Qt package the program is run with (the first list of install-deps), which no
# linker can see.
check_depends() {
    dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//' >"$scratch/depends"
    runtime=$(sed -n '/^packages="/,/"$/p' "$install_deps" | sed 's/^packages=//' | tr -d '"' \
        | tr ' ' '\n' | grep -E '^(qml6-module-|qt6-qpa-plugins$)' || true)
    [ -n "$runtime" ] || fail "no run-time Qt packages found in $install_deps"
    for package in libqt6core6 libqt6gui6 libqt6qml6 libqt6quick6 libqt6svg6 libzip4 $runtime; do
        grep -qx "$package" "$scratch/depends" || fail "Depends lacks $package: $(cat "$scratch/depends")"
    done
}

check_contents
check_fields
check_depends
echo "package $(basename "$deb"): ok"
