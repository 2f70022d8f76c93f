#!/bin/sh
# Installs what the build needs (Debian 12 packages, only those missing), then configures and
# builds the tree into ./build. Sourced by the play and test commands; extra CMake options can
# be passed in MIMBLET_CMAKE_ARGS, MIMBLET_BUILD_TARGETS names what to build (everything when
# empty) and MIMBLET_JOBS how many compilers run at once (all the cores when empty). The
# build is quiet: its output goes to build/build.log and is shown only when it fails.
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD="${MIMBLET_BUILD_DIR:-$ROOT/build}"

# What building the game, its art, its sounds and its tests needs. The installed game needs
# none of the art and sound tools; its package lists only the libraries it runs on.
PACKAGES="build-essential cmake pkg-config git
libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
libturbojpeg0-dev libsqlite3-dev libcurl4-openssl-dev libssl-dev openssl zlib1g-dev
libpugixml-dev libtomlplusplus-dev libcli11-dev nlohmann-json3-dev
libcairo2-dev libpng-dev libcpp-httplib-dev libboost-dev libgtest-dev libgmock-dev libbenchmark-dev
sox libsox-fmt-all abcmidi fluidsynth fluid-soundfont-gm vorbis-tools
fonts-comic-neue fonts-texgyre fonts-cherrybomb fonts-klee fonts-open-sans fonttools
libharfbuzz-dev libfribidi-dev libfontconfig-dev libicu-dev libfreetype-dev
fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji
python3-pil optipng
gettext clang-format
ceph-mon ceph-osd ceph-mgr radosgw ceph-common"

# What the install checks of the test command run (the desktop entry, AppStream and manual
# page validators), and the desktop's opener of addresses that the game starts.
DESKTOP_PACKAGES="desktop-file-utils appstream man-db xdg-utils"

missing=""
for p in $PACKAGES $DESKTOP_PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    echo "setup: installing$missing"
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get update -q
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends $missing
fi

# The play and test commands configure the tree the same way (warnings are errors in both),
# so what one has built the other does not build again.
JOBS=${MIMBLET_JOBS:-$(nproc 2>/dev/null || echo 2)}
mkdir -p "$BUILD"
LOG="$BUILD/build.log"
quietly() {
    if ! "$@" >>"$LOG" 2>&1; then
        cat "$LOG" >&2
        echo "setup: the build failed (the whole log is in $LOG)" >&2
        exit 1
    fi
}
: >"$LOG"
echo "setup: building into $BUILD (the log is $LOG)"
# shellcheck disable=SC2086
quietly cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIMBLET_WERROR=ON ${MIMBLET_CMAKE_ARGS:-}
targets=""
for t in ${MIMBLET_BUILD_TARGETS:-}; do targets="$targets --target $t"; done
# shellcheck disable=SC2086
quietly cmake --build "$BUILD" -j "$JOBS" $targets
