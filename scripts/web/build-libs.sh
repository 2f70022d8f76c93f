#!/bin/sh
# Builds the libraries of the browser build (SDL2 with its image, font and sound libraries,
# zlib, libpng, libjpeg-turbo, FreeType, HarfBuzz, SQLite, pugixml) from Debian source
# packages with Debian's emscripten, adds the header-only libraries (nlohmann-json, toml++,
# CLI11) from their Debian packages, and installs it all into a prefix cached outside the
# clone:
#
#   ${MIMBLET_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/mimblet-web}/<key>
#
# The key is a short hash of the source package versions, the toolchain's package versions,
# this script and the check a new prefix must pass (check-libs.cpp, run under node), so a
# prefix is reused until one of them changes; a run that finds its prefix only prints it.
# The prefix path is the last line printed. MIMBLET_WEB_JOBS sets the number of parallel
# compiles (default: all cores).
#
# Every library is compiled straight from its sources by one generated Makefile instead of
# through its own build system: their configure steps probe the compiler hundreds of times,
# and each probe is a full emcc link, which made SDL2's CMake configure alone take minutes.
# The configuration headers emscripten needs are either shipped in the sources (SDL2) or
# written below. The build is single-threaded (no pthreads), so the page needs no
# cross-origin isolation; C++ is compiled with -fexceptions because the game throws.
set -eu

HERE=$(cd "$(dirname "$0")" && pwd)
SCRIPT=$HERE/$(basename "$0")
# The check a prefix must pass before it is kept (see the end); it is part of the key.
CHECK_SOURCES="$HERE/check-libs.cpp $HERE/check-libs-node.js"
CHECK_FONT=/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf
CACHE=${MIMBLET_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/mimblet-web}
JOBS=${MIMBLET_WEB_JOBS:-$(nproc 2>/dev/null || echo 2)}
SUITE=bookworm
SOURCES="libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer zlib libpng1.6 libjpeg-turbo freetype harfbuzz sqlite3 pugixml"
# Header-only: their headers do not depend on the processor, so the Debian packages' own are
# used (the mirror does not always carry their sources).
HEADER_PACKAGES="nlohmann-json3-dev libtomlplusplus-dev libcli11-dev"
TOOLCHAIN_PACKAGES="emscripten binaryen"

log() { echo "build-libs: $*" >&2; }
as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
apt_get() {
    # Other builds on the machine may hold the package lock for a while; wait for it.
    as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -q "$@"
}

# --- What is needed to build: the toolchain, the tools that unpack the sources and the
# --- native tclsh that writes the SQLite amalgamation, and a deb-src line for the suite.
need_install=""
for pair in emcc:emscripten node:nodejs tclsh:tcl dpkg-source:dpkg-dev make:make bzip2:bzip2 \
    xz:xz-utils cc:gcc pkg-config:pkg-config oggenc:vorbis-tools; do
    command -v "${pair%%:*}" >/dev/null 2>&1 || need_install="$need_install ${pair#*:}"
done
[ -f "$CHECK_FONT" ] || need_install="$need_install fonts-comic-neue"

# --- The key: exact source versions of the suite, the toolchain and this script.
# The security suite publishes binaries whose sources are not always beside them, so every
# source is taken from the release suite by name. One apt call answers for all of them,
# which keeps a run with the prefix already made under a second.
source_versions() {
    # shellcheck disable=SC2046
    apt-get source --print-uris -qq $(for src in $SOURCES; do printf '%s/%s ' "$src" "$SUITE"; done) 2>/dev/null |
        sed -n "s/^'[^']*' \([^ ]*\.dsc\) .*/\1/p"
    # shellcheck disable=SC2046
    apt-get download --print-uris -qq $(for pkg in $HEADER_PACKAGES; do printf '%s/%s ' "$pkg" "$SUITE"; done) 2>/dev/null |
        sed -n "s/^'[^']*' \([^ ]*\.deb\) .*/\1/p"
}
all_found() {
    for name in $SOURCES $HEADER_PACKAGES; do
        printf '%s\n' $versions | grep -q "^${name}_" || return 1
    done
}
# Asking apt takes seconds; its answer is kept in the cache until apt's package lists change.
lookup_versions() {
    stamp=$({ echo "$SUITE $SOURCES $HEADER_PACKAGES"; ls -l --time-style=+%s /var/lib/apt/lists/ 2>/dev/null; } |
        sha256sum | cut -c1-16)
    if [ -f "$CACHE/versions-$stamp" ]; then
        versions=$(cat "$CACHE/versions-$stamp")
        return
    fi
    versions=$(source_versions || true)
    if all_found; then
        mkdir -p "$CACHE"
        rm -f "$CACHE"/versions-*
        printf '%s\n' $versions >"$CACHE/versions-$stamp"
    fi
}
# The file apt fetches for NAME: its .dsc for a source package, its .deb for the others.
file_of() { printf '%s\n' $versions | grep "^$1_"; }
lookup_versions
if ! all_found; then
    if ! apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Package:'; then
        log "adding a deb-src line for $SUITE"
        as_root sh -c "cat >/etc/apt/sources.list.d/debian-src.sources" <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $SUITE
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    fi
    apt_get update
    lookup_versions
    all_found || { log "some of these source packages are missing in $SUITE: $SOURCES"; exit 1; }
elif [ -n "$need_install" ]; then
    apt_get update
fi
if [ -n "$need_install" ]; then
    log "installing$need_install"
    # shellcheck disable=SC2086
    apt_get install -y --no-install-recommends $need_install
fi
toolchain=$(dpkg-query -W -f '${db:Status-Abbrev} ${Package} ${Version}\n' $TOOLCHAIN_PACKAGES 'clang-[0-9]*' 'lld-[0-9]*' 2>/dev/null |
    sed -n 's/^ii *//p' | sort)
# shellcheck disable=SC2086
KEY=$({ printf '%s\n' $versions; printf '%s\n' "$toolchain"; cat "$SCRIPT" $CHECK_SOURCES; } | sha256sum | cut -c1-12)
PREFIX=$CACHE/$KEY

if [ -f "$PREFIX/.complete" ]; then
    echo "$PREFIX"
    exit 0
fi

mkdir -p "$CACHE"
# Two builds at once would fight over the same work folder; the second waits and then finds
# the prefix made.
exec 9>"$CACHE/.lock"
flock 9
if [ -f "$PREFIX/.complete" ]; then
    echo "$PREFIX"
    exit 0
fi

started=$(date +%s)
DOWNLOADS=$CACHE/sources
WORK=$CACHE/work-$KEY
STAGE=$CACHE/$KEY.partial
rm -rf "$WORK" "$STAGE"
mkdir -p "$DOWNLOADS" "$WORK" "$STAGE/include" "$STAGE/lib/pkgconfig"

# --- Sources: downloaded once per version (kept across keys), unpacked with Debian's patches.
cd "$DOWNLOADS"
missing_sources=""
for src in $SOURCES; do
    [ -f "$(file_of "$src")" ] || missing_sources="$missing_sources $src/$SUITE"
done
missing_debs=""
for pkg in $HEADER_PACKAGES; do
    [ -f "$(file_of "$pkg")" ] || missing_debs="$missing_debs $pkg/$SUITE"
done
# The download folder is not readable by apt's own user when it is root's; fetch as root
# without the warning apt prints about it.
# shellcheck disable=SC2086
[ -z "$missing_sources" ] || apt-get source -qq -o APT::Sandbox::User=root --download-only $missing_sources >/dev/null
# shellcheck disable=SC2086
[ -z "$missing_debs" ] || apt-get download -qq -o APT::Sandbox::User=root $missing_debs >/dev/null
cd "$WORK"
for src in $SOURCES; do
    dpkg-source -q --no-check -x "$DOWNLOADS/$(file_of "$src")" "$WORK/$src" >/dev/null 2>&1 &
done
for pkg in $HEADER_PACKAGES; do
    dpkg-deb -x "$DOWNLOADS/$(file_of "$pkg")" "$WORK/$pkg" &
done
wait
for name in $SOURCES $HEADER_PACKAGES; do
    [ -d "$WORK/$name" ] || { log "could not unpack $name"; exit 1; }
done
# The upstream version of a package: no epoch, Debian revision or repacking suffix.
version_of() { file_of "$1" | sed 's/^[^_]*_//; s/_.*$//; s/\.dsc$//; s/^[0-9]*://; s/[-+~].*$//; s/\.dfsg$//'; }

# --- Headers and configuration headers.
P=$STAGE
I=$P/include
CFG=$WORK/config
mkdir -p "$CFG" "$I/SDL2" "$I/freetype2" "$I/harfbuzz"

cp zlib/zlib.h zlib/zconf.h "$I/"

cp libpng1.6/scripts/pnglibconf.h.prebuilt "$I/pnglibconf.h"
cp libpng1.6/png.h libpng1.6/pngconf.h "$I/"

jpeg_version=$(version_of libjpeg-turbo)
jpeg_number=$(echo "$jpeg_version" | awk -F. '{ printf "%d%03d%03d", $1, $2, $3 }')
subst_cmake() {
    # Fills a CMake template: @NAME@ from the NAME=VALUE list given, #cmakedefine for the
    # names in DEFINED (all others are left undefined).
    file=$1
    shift
    script=$CFG/subst.sed
    : >"$script"
    for kv in "$@"; do
        printf 's|@%s@|%s|g\n' "${kv%%=*}" "${kv#*=}" >>"$script"
    done
    for name in $DEFINED; do
        printf 's|^#cmakedefine[[:space:]]*%s\\b|#define %s|\n' "$name" "$name" >>"$script"
    done
    printf 's|^#cmakedefine[[:space:]]*\\([A-Za-z0-9_]*\\).*|/* #undef \\1 */|\n' >>"$script"
    sed -f "$script" "$file"
}
DEFINED="C_ARITH_CODING_SUPPORTED D_ARITH_CODING_SUPPORTED MEM_SRCDST_SUPPORTED HAVE_BUILTIN_CTZL"
subst_cmake libjpeg-turbo/jconfig.h.in JPEG_LIB_VERSION=62 VERSION="$jpeg_version" \
    LIBJPEG_TURBO_VERSION_NUMBER="$jpeg_number" BITS_IN_JSAMPLE=8 >"$I/jconfig.h"
subst_cmake libjpeg-turbo/jconfigint.h.in BUILD=mimblet-web \
    INLINE='__inline__ __attribute__((always_inline))' THREAD_LOCAL= \
    CMAKE_PROJECT_NAME=libjpeg-turbo VERSION="$jpeg_version" SIZE_T=4 >"$CFG/jconfigint.h"
subst_cmake libjpeg-turbo/jversion.h.in COPYRIGHT_YEAR=1991-2023 >"$CFG/jversion.h"
cp libjpeg-turbo/jpeglib.h libjpeg-turbo/jmorecfg.h libjpeg-turbo/jerror.h libjpeg-turbo/turbojpeg.h "$I/"

cp -r freetype/include/ft2build.h freetype/include/freetype "$I/freetype2/"
# Only the font drivers the game's OpenType (CFF) and TrueType faces need, and the smooth
# renderer.
cat >"$CFG/mimblet-ftmodule.h" <<'EOF'
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Driver_ClassRec, cff_driver_class )
FT_USE_MODULE( FT_Module_Class, psaux_module_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, pshinter_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
EOF

cp harfbuzz/src/hb.h harfbuzz/src/hb-*.h "$I/harfbuzz/"

cp libsdl2/include/*.h "$I/SDL2/"
cp libsdl2-image/SDL_image.h libsdl2-ttf/SDL_ttf.h libsdl2-mixer/include/SDL_mixer.h "$I/SDL2/"

cp pugixml/src/pugixml.hpp pugixml/src/pugiconfig.hpp "$I/"

cp -r nlohmann-json3-dev/usr/include/nlohmann libtomlplusplus-dev/usr/include/toml++ \
    libcli11-dev/usr/include/CLI "$I/"

# --- The Makefile: one rule per object, one archive per library, all in one make so every
# --- core stays busy until the last library is done.
MK=$WORK/Makefile
OBJ=$WORK/obj
# USE_SDL=0 keeps emcc's own SDL 1.3 headers off the include path.
CFLAGS_ALL="-O2 -w -sUSE_SDL=0"
{
    echo "EMCC := emcc"
    echo "EMXX := em++"
    echo "EMAR := emar"
    echo "all:"
} >"$MK"

# library NAME FLAGS SOURCES...: compiles each source with FLAGS into lib/libNAME.a.
library() {
    name=$1
    flags=$2
    shift 2
    objs=""
    for src in "$@"; do
        case "$src" in
            *.c) compiler='$(EMCC)' ;;
            *) compiler='$(EMXX)'; flags_extra="-fexceptions" ;;
        esac
        o=$OBJ/$name/$(echo "$src" | sed "s|^$WORK/||; s|/|_|g").o
        objs="$objs $o"
        printf '%s: %s\n\t@mkdir -p $(@D)\n\t%s %s %s %s -c $< -o $@\n' \
            "$o" "$src" "$compiler" "$CFLAGS_ALL" "$flags" "${flags_extra:-}" >>"$MK"
        flags_extra=""
    done
    printf '%s:%s\n\trm -f $@\n\t$(EMAR) rcs $@ $^\nall: %s\n' "$P/lib/lib$name.a" "$objs" "$P/lib/lib$name.a" >>"$MK"
}
W=$WORK

library z "-DHAVE_UNISTD_H" \
    $(for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do echo "$W/zlib/$f.c"; done)

library png16 "-I$I -DPNG_ARM_NEON_OPT=0" \
    $(for f in png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset pngtrans pngwio pngwrite pngwtran pngwutil; do echo "$W/libpng1.6/$f.c"; done)

jpeg_core="jcapimin jcapistd jccoefct jccolor jcdctmgr jchuff jcicc jcinit jcmainct jcmarker
    jcmaster jcomapi jcparam jcphuff jcprepct jcsample jctrans jdapimin jdapistd jdatadst jdatasrc
    jdcoefct jdcolor jddctmgr jdhuff jdicc jdinput jdmainct jdmarker jdmaster jdmerge jdphuff
    jdpostct jdsample jdtrans jerror jfdctflt jfdctfst jfdctint jidctflt jidctfst jidctint
    jidctred jquant1 jquant2 jutils jmemmgr jmemnobs jaricom jcarith jdarith jsimd_none"
JPEG_FLAGS="-I$CFG -I$W/libjpeg-turbo -I$I -DBMP_SUPPORTED -DPPM_SUPPORTED"
library jpeg "$JPEG_FLAGS" $(for f in $jpeg_core; do echo "$W/libjpeg-turbo/$f.c"; done)
# libturbojpeg carries the codec too, as its own static build does; the same objects are
# archived twice rather than compiled twice.
library turbojpeg "$JPEG_FLAGS" \
    $(for f in turbojpeg transupp jdatadst-tj jdatasrc-tj rdbmp rdppm wrbmp wrppm; do echo "$W/libjpeg-turbo/$f.c"; done)
printf '%s: %s\n' "$P/lib/libturbojpeg.a" "$(for f in $jpeg_core; do printf ' %s' "$OBJ/jpeg/libjpeg-turbo_$f.c.o"; done)" >>"$MK"

FT=$W/freetype/src
library freetype "-DFT2_BUILD_LIBRARY -I$I/freetype2 -I$CFG -I$I -DFT_CONFIG_OPTION_SYSTEM_ZLIB -DFT_CONFIG_MODULES_H='<mimblet-ftmodule.h>'" \
    $FT/base/ftsystem.c $FT/base/ftinit.c $FT/base/ftdebug.c $FT/base/ftbase.c \
    $FT/base/ftbbox.c $FT/base/ftbitmap.c $FT/base/ftglyph.c $FT/base/ftmm.c $FT/base/ftstroke.c \
    $FT/base/ftsynth.c $FT/autofit/autofit.c $FT/truetype/truetype.c $FT/cff/cff.c \
    $FT/psaux/psaux.c $FT/psnames/psnames.c $FT/pshinter/pshinter.c $FT/sfnt/sfnt.c \
    $FT/smooth/smooth.c $FT/gzip/ftgzip.c

# HarfBuzz's own single-file build lists its sources; compiling them one by one spreads the
# work over the cores.
HB=$W/harfbuzz/src
library harfbuzz "-I$I/freetype2 -I$I -DHAVE_FREETYPE=1 -DHAVE_FT_GET_VAR_BLEND_COORDINATES=1 -DHAVE_FT_SET_VAR_BLEND_COORDINATES=1 -DHAVE_FT_DONE_MM_VAR=1 -DHAVE_FT_GET_TRANSFORM=1 -DHB_NO_MT -fno-rtti" \
    $(sed -n 's/^#include "\(.*\.cc\)"$/\1/p' "$HB/harfbuzz.cc" | sed "s|^|$HB/|")

SDL=$W/libsdl2/src
# The emscripten back ends of every subsystem, the generic core, and the software and GLES2
# renderers. Threads use SDL's generic (threadless) implementation. Back ends for other
# systems are compiled out by the emscripten configuration header, so whole folders are
# listed where that is safe.
sdl_sources=$(
    for d in "" atomic audio cpuinfo dynapi events file haptic joystick power render sensor stdlib \
        thread timer video locale misc render/software render/opengles2 video/yuv2rgb \
        audio/emscripten audio/disk audio/dummy video/emscripten video/dummy loadso/dlopen \
        power/emscripten joystick/emscripten filesystem/emscripten timer/unix haptic/dummy \
        main/dummy locale/emscripten misc/emscripten sensor/dummy thread/generic; do
        ls "$SDL/$d"/*.c
    done | sed 's|//|/|g')
library SDL2 "-I$W/libsdl2/include" $sdl_sources

library SDL2_image "-I$I/SDL2 -I$I -DLOAD_BMP -DLOAD_PNG -DLOAD_JPG -DSAVE_PNG -DSAVE_JPG" \
    $(ls "$W/libsdl2-image"/IMG*.c)

library SDL2_ttf "-I$I/SDL2 -I$I/freetype2 -I$I/harfbuzz -I$I -DTTF_USE_HARFBUZZ=1" "$W/libsdl2-ttf/SDL_ttf.c"

MIX=$W/libsdl2-mixer
library SDL2_mixer "-I$I/SDL2 -I$MIX/include -I$MIX/src -I$MIX/src/codecs -DMUSIC_WAV -DMUSIC_OGG -DOGG_USE_STB" \
    $(ls "$MIX"/src/*.c "$MIX"/src/codecs/*.c)

library pugixml "-I$I" "$W/pugixml/src/pugixml.cpp"

# SQLite's Debian source is its full tree: the amalgamation is generated natively first.
SQ=$W/sqlite3-build
printf '%s:\n\tmkdir -p %s && cd %s && CC=cc %s --disable-tcl --disable-readline >configure.log 2>&1 && $(MAKE) sqlite3.c >make.log 2>&1\n\tcp %s/sqlite3.h %s/sqlite3ext.h %s/\n' \
    "$SQ/sqlite3.c" "$SQ" "$SQ" "$W/sqlite3/configure" "$SQ" "$SQ" "$I" >>"$MK"
library sqlite3 "-DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_ENABLE_JSON1" "$SQ/sqlite3.c"

log "building into $PREFIX with $JOBS jobs"
make -f "$MK" -j "$JOBS" -s all >"$WORK/build.log" 2>&1 || {
    tail -n 40 "$WORK/build.log" >&2
    log "the build failed; the whole log is $WORK/build.log"
    exit 1
}
ln -sf libpng16.a "$P/lib/libpng.a"

# --- pkg-config files. None of these libraries installs a usable one from a build like
# --- this, so all are written here; they point at their own folder so the prefix can move.
pc() {
    # pc NAME VERSION REQUIRES CFLAGS LIBS
    cat >"$P/lib/pkgconfig/$1.pc" <<EOF
prefix=\${pcfiledir}/../..
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $1
Description: $1 for the browser build
Version: $2
Requires: $3
Cflags: $4
Libs: $5
EOF
}
pc zlib "$(version_of zlib)" "" "-I\${includedir}" "-L\${libdir} -lz"
pc libpng16 "$(version_of libpng1.6)" "zlib" "-I\${includedir}" "-L\${libdir} -lpng16"
pc libpng "$(version_of libpng1.6)" "libpng16" "" ""
pc libjpeg "$jpeg_version" "" "-I\${includedir}" "-L\${libdir} -ljpeg"
pc libturbojpeg "$jpeg_version" "" "-I\${includedir}" "-L\${libdir} -lturbojpeg"
pc freetype2 "24.3.18" "zlib" "-I\${includedir}/freetype2" "-L\${libdir} -lfreetype"
pc harfbuzz "$(version_of harfbuzz)" "freetype2" "-I\${includedir}/harfbuzz" "-L\${libdir} -lharfbuzz"
pc sdl2 "$(version_of libsdl2)" "" "-I\${includedir}/SDL2" "-L\${libdir} -lSDL2"
pc SDL2_image "$(version_of libsdl2-image)" "sdl2 libpng16 libjpeg" "-I\${includedir}/SDL2" "-L\${libdir} -lSDL2_image"
pc SDL2_ttf "$(version_of libsdl2-ttf)" "sdl2 freetype2 harfbuzz" "-I\${includedir}/SDL2" "-L\${libdir} -lSDL2_ttf"
# emcc turns -lSDL2_mixer into its own download-only port: the archive is named by its path.
pc SDL2_mixer "$(version_of libsdl2-mixer)" "sdl2" "-I\${includedir}/SDL2" "\${libdir}/libSDL2_mixer.a"
pc sqlite3 "$(version_of sqlite3)" "" "-I\${includedir}" "-L\${libdir} -lsqlite3"
pc pugixml "$(version_of pugixml)" "" "-I\${includedir}" "-L\${libdir} -lpugixml"
pc tomlplusplus "$(version_of libtomlplusplus-dev)" "" "-I\${includedir}" ""

# CMake packages of the header-only libraries, under the names the build asks for.
cmake_package() {
    # cmake_package PACKAGE TARGET VERSION
    mkdir -p "$P/share/cmake/$1"
    cat >"$P/share/cmake/$1/$1Config.cmake" <<EOF
# Header-only, from its Debian package; the headers are in the prefix's include folder.
if(NOT TARGET $2)
    add_library($2 INTERFACE IMPORTED)
    set_target_properties($2 PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "\${CMAKE_CURRENT_LIST_DIR}/../../../include")
endif()
EOF
    cat >"$P/share/cmake/$1/$1ConfigVersion.cmake" <<EOF
set(PACKAGE_VERSION "$3")
if(PACKAGE_FIND_VERSION VERSION_GREATER PACKAGE_VERSION)
    set(PACKAGE_VERSION_COMPATIBLE FALSE)
else()
    set(PACKAGE_VERSION_COMPATIBLE TRUE)
endif()
EOF
}
cmake_package nlohmann_json nlohmann_json::nlohmann_json "$(version_of nlohmann-json3-dev)"
cmake_package CLI11 CLI11::CLI11 "$(version_of libcli11-dev)"
cmake_package tomlplusplus tomlplusplus::tomlplusplus "$(version_of libtomlplusplus-dev)"

# Link flags every program needs with this SDL2: the JavaScript helpers the emscripten port
# would otherwise add. Kept as a file because a literal '$' does not survive shells and ninja.
printf '["$autoResumeAudioContext","$dynCall"]\n' >"$P/lib/sdl2-library-funcs.json"
printf '%s\n' $versions "$toolchain" >"$P/versions.txt"

# --- The check: one program linked against the whole prefix, run under node, uses every
# --- library once (see check-libs.cpp); a prefix that fails it is not kept.
log "checking the libraries"
CHECK=$WORK/check
mkdir -p "$CHECK"
head -c 8820 /dev/zero | oggenc -Q -r -B 16 -C 1 -R 22050 -o "$CHECK/silence.ogg" -
# Synchronous start: emscripten's loader would otherwise fetch() the wasm file, which
# node's own fetch cannot do for a path.
# shellcheck disable=SC2046
if ! em++ -std=c++20 -O0 -fexceptions -sUSE_SDL=0 -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 \
    -sWASM_ASYNC_COMPILATION=0 "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@$P/lib/sdl2-library-funcs.json" \
    --pre-js "$HERE/check-libs-node.js" "$HERE/check-libs.cpp" \
    $(PKG_CONFIG_LIBDIR=$P/lib/pkgconfig pkg-config --cflags --libs \
        sdl2 SDL2_image SDL2_ttf SDL2_mixer sqlite3 pugixml libturbojpeg zlib harfbuzz tomlplusplus) \
    -o "$CHECK/check-libs.js" >"$CHECK/link.log" 2>&1; then
    tail -n 20 "$CHECK/link.log" >&2
    log "the check did not link; the whole log is $CHECK/link.log"
    exit 1
fi
if ! node "$CHECK/check-libs.js" "$CHECK_FONT" "$CHECK/silence.ogg" >"$CHECK/check.log" 2>&1; then
    cat "$CHECK/check.log" >&2
    log "the libraries failed their check; the build is left in $WORK"
    exit 1
fi

touch "$P/.complete"
rm -rf "$PREFIX"
mv "$STAGE" "$PREFIX"
# Work folders (this one, and those failed builds left for reading) are not needed again.
rm -rf "$CACHE"/work-* "$CACHE"/*.partial
log "built in $(($(date +%s) - started)) s"
echo "$PREFIX"
