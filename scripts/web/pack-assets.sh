#!/bin/sh
# pack-assets.sh SOURCE DEST [SCALED]: the assets the page packs, copied from the desktop
# build's SOURCE into DEST: the 1x art alone (the 2x and 3x sets would triple the first
# visit, and the game draws from the densest set that is there), without the window icons
# (the page has its own). With SCALED, the 2x and 3x art goes there, at the same paths: the
# page fetches the set its screen wants once the game has started, and writes it into the
# packed folder at the next start. Each PNG is recompressed losslessly by optipng, keeping
# its colour type and bit depth so the game decodes the same pixels the same way; the art
# tool's files shrink by about 40 %. Only files that changed are copied and recompressed
# again. MIMBLET_JOBS optipngs run at once (default: all the cores).
set -eu
SOURCE=$(cd "$1" && pwd)
DEST=$2
SCALED=${3:-}
JOBS=${MIMBLET_JOBS:-$(nproc 2>/dev/null || echo 2)}
command -v optipng >/dev/null 2>&1 || { echo "pack-assets: optipng is missing (scripts/setup.sh installs it)" >&2; exit 1; }

# copy DEST: the files named in DEST/.files, from SOURCE, those that changed recompressed.
copy() {
    to=$1
    list=$to/.changed
    : >"$list"
    while IFS= read -r name; do
        if [ ! -f "$to/$name" ] || [ "$SOURCE/$name" -nt "$to/$name" ]; then
            mkdir -p "$to/$(dirname "$name")"
            cp "$SOURCE/$name" "$to/$name"
            case "$name" in *.png) printf '%s\n' "$to/$name" >>"$list" ;; esac
        fi
    done <"$to/.files"
    # What the desktop build no longer has goes from the pack too (the build writes the
    # scaled sets' list beside them).
    (cd "$to" && find . -type f ! -name '.*' ! -path ./list.json | sort) | comm -13 "$to/.files" - | while IFS= read -r name; do
        rm -f "$to/$name"
    done
    [ ! -s "$list" ] || tr '\n' '\0' <"$list" | xargs -0 -P "$JOBS" -n 4 optipng -quiet -o2 -nc -nb -strip all
    rm -f "$list"
    touch "$to/.stamp"
}

mkdir -p "$DEST"
(cd "$SOURCE" && find . -type f ! -name '*@2x.png' ! -name '*@3x.png' ! -path './icons/*' ! -name '.*' | sort) \
    >"$DEST/.files"
copy "$DEST"
if [ -n "$SCALED" ]; then
    mkdir -p "$SCALED"
    (cd "$SOURCE" && find . -type f \( -name '*@2x.png' -o -name '*@3x.png' \) ! -path './icons/*' | sort) \
        >"$SCALED/.files"
    copy "$SCALED"
fi
