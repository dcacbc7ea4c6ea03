#!/bin/sh
# Installs the build into a fresh prefix and runs the program from there, with a home of its own.
# Usage: installed_program.sh <build folder> <version> <application id>
set -eu
build=$1
version=$2
app_id=$3

scratch=$(mktemp -d)
prefix=$scratch/prefix
program=$prefix/bin/rembrix
pid=""
cleanup() {
    if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; fi
    rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A home, XDG folders and a working folder that nothing but this run has seen.
isolate() {
    mkdir -p "$scratch/home" "$scratch/runtime" "$scratch/cwd"
    chmod 700 "$scratch/runtime"
    export HOME="$scratch/home"
    export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
    export XDG_CACHE_HOME="$HOME/.cache" XDG_STATE_HOME="$HOME/.local/state"
    export XDG_RUNTIME_DIR="$scratch/runtime"
    unset XDG_DOCUMENTS_DIR
    cd "$scratch/cwd"
}

check_installed_files() {
    share=$prefix/share
    [ -x "$program" ] || fail "no program at $program"
    ! readelf -d "$program" | grep -q -E 'R(UN)?PATH' || fail "the program carries a run path"
    [ -f "$share/applications/$app_id.desktop" ] || fail "no desktop entry"
    [ -f "$share/metainfo/$app_id.metainfo.xml" ] || fail "no metainfo"
    [ -f "$share/icons/hicolor/scalable/apps/$app_id.svg" ] || fail "no scalable icon"
    grep -qx "Icon=$app_id" "$share/applications/$app_id.desktop" || fail "desktop entry names another icon"
    for size in 16 32 48 64 128 256; do
        png=$share/icons/hicolor/${size}x$size/apps/$app_id.png
        file "$png" | grep -q "PNG image data, $size x $size," || fail "$png: $(file "$png")"
    done
    appstreamcli validate-tree --no-net "$prefix" >"$scratch/tree" 2>&1 \
        || fail "appstreamcli rejects the installed tree: $(cat "$scratch/tree")"
}

# --version and --help answer on a terminal without a display and leave the home untouched.
check_answers() {
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --version) \
        || fail "--version failed"
    [ "$out" = "Rembrix $version" ] || fail "--version printed '$out'"
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --help) || fail "--help failed"
    for option in --help --version Usage:; do
        printf '%s\n' "$out" | grep -q -e "$option" || fail "--help does not mention $option: $out"
    done
    [ -z "$(ls -A "$HOME")" ] || fail "answering touched the home: $(ls -A "$HOME")"
    if QT_QPA_PLATFORM=offscreen "$program" --no-such-option 2>"$scratch/err"; then
        fail "an unknown option was accepted"
    fi
    grep -q no-such-option "$scratch/err" || fail "the unknown option is not named: $(cat "$scratch/err")"
    if env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" cards.txt 2>"$scratch/err"; then
        fail "a stray argument was accepted"
    fi
    grep -q cards.txt "$scratch/err" || fail "the stray argument is not named: $(cat "$scratch/err")"
}

alive() { kill -0 "$pid" 2>/dev/null; }

# A real start: the library appears in the documents folder and the program keeps running.
check_start() {
    library=$HOME/Documents/default.rembrix
    QT_QPA_PLATFORM=offscreen "$program" >"$scratch/log" 2>&1 &
    pid=$!
    waited=0
    # Generous: a sanitized build starts many times slower than a release build.
    while [ ! -f "$library" ] && [ "$waited" -lt 180 ] && alive; do
        sleep 1
        waited=$((waited + 1))
    done
    alive || fail "the program ended on its own: $(cat "$scratch/log")"
    [ -f "$library" ] || fail "no $library after ${waited}s: $(cat "$scratch/log")"
    sleep 2
    alive || fail "the program ended on its own: $(cat "$scratch/log")"
    kill -TERM "$pid"
    wait "$pid" || true
    pid=""
}

cmake --install "$build" --prefix "$prefix" >/dev/null
isolate
check_installed_files
check_answers
check_start
echo "installed program: ok"
