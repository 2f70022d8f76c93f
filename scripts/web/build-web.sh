#!/bin/sh
# Builds the browser version of the game into build-web/ (or $MIMBLET_WEB_BUILD_DIR): the
# libraries' prefix (scripts/web/build-libs.sh, cached outside the clone), the desktop build
# whose tools make the assets (scripts/setup.sh), then the game with emscripten, packing the
# desktop build's assets. Prints the folder to serve as its last line.
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD="${MIMBLET_BUILD_DIR:-$ROOT/build}"
WEB="${MIMBLET_WEB_BUILD_DIR:-$ROOT/build-web}"
JOBS=${MIMBLET_JOBS:-$(nproc 2>/dev/null || echo 2)}

[ -n "${MIMBLET_WEB_NO_SETUP:-}" ] || "$ROOT/scripts/setup.sh" >&2
# The prefix is the last line; a failed library build ends this one too.
PREFIX=$(MIMBLET_WEB_JOBS=${MIMBLET_WEB_JOBS:-$JOBS} "$ROOT/scripts/web/build-libs.sh")
PREFIX=$(printf '%s\n' "$PREFIX" | tail -n 1)
# A build folder made against another prefix (the sources or toolchain changed) starts over.
if [ -f "$WEB/CMakeCache.txt" ] && ! grep -q "^MIMBLET_WEB_PREFIX:.*=$PREFIX\$" "$WEB/CMakeCache.txt"; then
    rm -rf "$WEB"
fi
if [ ! -f "$WEB/build.ninja" ] && [ ! -f "$WEB/Makefile" ]; then
    GENERATOR=""
    command -v ninja >/dev/null 2>&1 && GENERATOR="-G Ninja"
    # shellcheck disable=SC2086
    cmake -S "$ROOT" -B "$WEB" $GENERATOR -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/web-toolchain.cmake" \
        -DMIMBLET_WEB_PREFIX="$PREFIX" -DMIMBLET_WEB_ASSETS="$BUILD/assets" \
        ${MIMBLET_CMAKE_ARGS:-} >&2
fi
cmake --build "$WEB" -j "$JOBS" >&2
echo "$WEB"
