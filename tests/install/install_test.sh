#!/bin/sh
# install_test.sh prefix|deb BUILD_DIR SCRATCH
#   prefix: cmake --install into SCRATCH/root, the way a packager stages a tree
#   deb:    CPack's .deb of BUILD_DIR, unpacked into SCRATCH/root with dpkg -x
# Then checks what was installed and runs the installed game headless from there.
set -eu
mode=$1 build=$2 scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch"
fail() { echo "FAIL: $*" >&2; exit 1; }

case $mode in
prefix)
    cmake --install "$build" --prefix "$scratch/root/usr" >"$scratch/install.log" 2>&1 ||
        { cat "$scratch/install.log"; fail "cmake --install"; }
    ;;
deb)
    (cd "$build" && cpack -G DEB -B "$scratch/pkg" >"$scratch/cpack.log" 2>&1) ||
        { cat "$scratch/cpack.log"; fail "cpack"; }
    deb=$(ls "$scratch"/pkg/*.deb)
    dpkg-deb -c "$deb" >"$scratch/contents.txt"
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "Depends: $depends"
    # The libraries the programs load, and the opener of addresses...
    for needed in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0 libsdl2-image-2.0-0 \
        libsqlite3-0 libcurl4 xdg-utils; do
        echo "$depends" | grep -q "$needed" || fail "Depends lacks $needed: $depends"
    done
    # ...and nothing that only building needs: headers, the soundfont, the art's cairo.
    for unwanted in -dev fluid-soundfont libcairo fonttools fluidsynth sox; do
        case $depends in *"$unwanted"*) fail "Depends names $unwanted: $depends" ;; esac
    done
    dpkg -x "$deb" "$scratch/root"
    ;;
*) fail "unknown mode $mode" ;;
esac

root=$scratch/root/usr
for f in bin/mimblet bin/mimblet-server \
    share/mimblet/mimblet.toml share/mimblet/assets/atlas.json share/mimblet/assets/fonts/fonts.json \
    share/mimblet/server/moregames/componenta.xml \
    share/applications/org.mimblet.Mimblet.desktop share/metainfo/org.mimblet.Mimblet.metainfo.xml \
    share/icons/hicolor/16x16/apps/mimblet.png share/icons/hicolor/48x48/apps/mimblet.png \
    share/icons/hicolor/256x256/apps/mimblet.png \
    share/man/man6/mimblet.6 share/man/man8/mimblet-server.8 \
    share/doc/mimblet/copyright share/doc/mimblet/LICENSE.fluid-soundfont-gm \
    share/mimblet/assets/fonts/LICENSE.fonts-open-sans share/mimblet/assets/sounds/LICENSE.fluid-soundfont-gm; do
    [ -s "$root/$f" ] || fail "not installed: $f"
done
# Every font file shipped has its licence beside it (one per Debian package it came from).
[ "$(ls "$root/share/mimblet/assets/fonts" | grep -c '^LICENSE\.')" -ge 5 ] || fail "font licences missing"
# The build tree is not the package: no test program, no benchmark, no build tool.
for f in game_tests artgen soundgen appicon feedart; do
    [ -z "$(find "$scratch/root" -name "$f")" ] || fail "installed a build program: $f"
done

desktop-file-validate "$root/share/applications/org.mimblet.Mimblet.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/share/metainfo/org.mimblet.Mimblet.metainfo.xml" >"$scratch/appstream.log" 2>&1 ||
    { cat "$scratch/appstream.log"; fail "appstreamcli validate"; }
for page in man6/mimblet.6 man8/mimblet-server.8; do
    MANWIDTH=80 man -l -P cat "$root/share/man/$page" 2>"$scratch/man.err" >"$scratch/man.txt" || fail "man $page"
    grep -q '^NAME' "$scratch/man.txt" || fail "man $page shows no NAME section"
    [ ! -s "$scratch/man.err" ] || { cat "$scratch/man.err"; fail "man $page warns"; }
done

"$root/bin/mimblet" --version | grep -q '^mimblet [0-9]' || fail "mimblet --version"
"$root/bin/mimblet-server" --version | grep -q '^mimblet-server [0-9]' || fail "mimblet-server --version"

# The installed game, run headless: it must find its files in its own data folder, draw the
# home screen and write a screenshot.
mkdir -p "$scratch/data"
printf 'advance 1500\nstate\nscreenshot %s\nquit\n' "$scratch/home.png" |
    "$root/bin/mimblet" --headless --script - --data-dir "$scratch/data" --verbose \
        >"$scratch/run.out" 2>"$scratch/run.err" ||
    { cat "$scratch/run.err"; fail "the installed game did not run"; }
grep -q "game files from $root/share/mimblet/" "$scratch/run.err" ||
    { cat "$scratch/run.err"; fail "the installed game did not use its installed files"; }
grep -q '"page":0' "$scratch/run.out" || fail "no home screen in the state"
[ -s "$scratch/home.png" ] || fail "no screenshot"
[ -s "$scratch/data/Mimblet.sqlite" ] || fail "no local store in the data folder"
echo "ok: $mode"
