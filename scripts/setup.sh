#!/bin/sh
# Installs what the build needs (Debian 12 packages, only those missing), then configures and
# builds the tree into ./build. Sourced by the play and test commands; extra CMake options can
# be passed in MIMBLET_CMAKE_ARGS.
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD="${MIMBLET_BUILD_DIR:-$ROOT/build}"

PACKAGES="build-essential cmake pkg-config git
libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
libturbojpeg0-dev libsqlite3-dev libcurl4-openssl-dev libssl-dev
libpugixml-dev libtomlplusplus-dev libcli11-dev nlohmann-json3-dev
libcairo2-dev libpng-dev libcpp-httplib-dev libboost-dev libgtest-dev libgmock-dev libbenchmark-dev
sox libsox-fmt-all abcmidi fluidsynth fluid-soundfont-gm vorbis-tools
fonts-comic-neue fonts-texgyre fonts-cherrybomb fonts-klee fonts-open-sans fonttools
libharfbuzz-dev libfribidi-dev libfontconfig-dev libicu-dev libfreetype-dev
fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji
ceph-mon ceph-osd ceph-mgr radosgw ceph-common"

missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    echo "setup: installing$missing"
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get update -q
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends $missing
fi

JOBS=$(nproc 2>/dev/null || echo 2)
# shellcheck disable=SC2086
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${MIMBLET_CMAKE_ARGS:-}
cmake --build "$BUILD" -j "$JOBS"
