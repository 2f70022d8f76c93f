# Cross-compiles the game for the browser with Debian's emscripten, against the libraries
# that scripts/web/build-libs.sh builds (its last line of output is the prefix):
#
#   cmake -S . -B build-web -DCMAKE_TOOLCHAIN_FILE=cmake/web-toolchain.cmake \
#         -DMIMBLET_WEB_PREFIX="$(scripts/web/build-libs.sh | tail -n 1)"
#
# emcmake is not used: it sets the emulator to a node option that newer node rejects.

if(NOT MIMBLET_WEB_PREFIX AND DEFINED ENV{MIMBLET_WEB_PREFIX})
    set(MIMBLET_WEB_PREFIX $ENV{MIMBLET_WEB_PREFIX})
endif()
if(NOT MIMBLET_WEB_PREFIX OR NOT EXISTS ${MIMBLET_WEB_PREFIX}/lib/pkgconfig)
    message(FATAL_ERROR "MIMBLET_WEB_PREFIX must name the prefix scripts/web/build-libs.sh printed")
endif()
# CMake reads this file again for every check it compiles; hand the prefix on to those too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MIMBLET_WEB_PREFIX)

# Plain node runs whatever the build runs on the target (tests, checks).
find_program(MIMBLET_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${MIMBLET_NODE})

include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# The prefix is searched before emscripten's own sysroot, and pkg-config sees only the
# prefix: the build machine's .pc files describe libraries for another processor.
list(PREPEND CMAKE_FIND_ROOT_PATH ${MIMBLET_WEB_PREFIX})
set(ENV{PKG_CONFIG_LIBDIR} ${MIMBLET_WEB_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# USE_SDL=0: without it emcc puts its SDL 1.3 headers on the include path ahead of the
# prefix's, and a plain #include "SDL.h" picks them up. Exceptions are off in emscripten
# unless asked for, and the game throws.
set(CMAKE_C_FLAGS_INIT "-sUSE_SDL=0")
set(CMAKE_CXX_FLAGS_INIT "-sUSE_SDL=0 -fexceptions")
# SDL2 built by hand needs the JavaScript helpers its emscripten port would add; they are
# named in a file because a literal '$' does not survive shells and ninja.
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-sUSE_SDL=0 -fexceptions -sALLOW_MEMORY_GROWTH=1 -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${MIMBLET_WEB_PREFIX}/lib/sdl2-library-funcs.json")

# emcc runs node for its JavaScript optimiser at -O1 and above; a node that is not Debian's
# does not search Debian's node modules (acorn), so the link is told where they are.
set(mimblet_node_path /usr/share/nodejs)
if(DEFINED ENV{NODE_PATH} AND NOT "$ENV{NODE_PATH}" STREQUAL "")
    string(PREPEND mimblet_node_path "$ENV{NODE_PATH}:")
endif()
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${mimblet_node_path})
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${mimblet_node_path})

# -O2 rather than CMake's -O3 for a release: it makes smaller wasm for about the same speed.
# (CMake appends its own -O3 to the _INIT flags, so the cache entries are set instead.)
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "Flags of a release build")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "Flags of a release build")
