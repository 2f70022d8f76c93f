#!/bin/sh
# pack-assets.sh SOURCE DEST: the assets the page packs, copied from the desktop build's
# SOURCE into DEST: the 1x art alone (the 2x and 3x sets would triple the first visit, and
# the game draws from the densest set that is there), without the window icons (the page has
# its own). Each PNG is recompressed losslessly by optipng, keeping its colour type and bit
# depth so the game decodes the same pixels the same way; the art tool's files shrink by
# about 40 %. Only files that changed are copied and recompressed again. MIMBLET_JOBS
# optipngs run at once (default: all the cores).
set -eu
SOURCE=$1
DEST=$2
JOBS=${MIMBLET_JOBS:-$(nproc 2>/dev/null || echo 2)}
command -v optipng >/dev/null 2>&1 || { echo "pack-assets: optipng is missing (scripts/setup.sh installs it)" >&2; exit 1; }
mkdir -p "$DEST"
LIST=$DEST/.changed
: >"$LIST"
cd "$SOURCE"
find . -type f ! -name '*@2x.png' ! -name '*@3x.png' ! -path './icons/*' ! -name '.*' | sort >"$DEST/.files"
while IFS= read -r name; do
    if [ ! -f "$DEST/$name" ] || [ "$name" -nt "$DEST/$name" ]; then
        mkdir -p "$DEST/$(dirname "$name")"
        cp "$name" "$DEST/$name"
        case "$name" in *.png) printf '%s\n' "$DEST/$name" >>"$LIST" ;; esac
    fi
done <"$DEST/.files"
# What the desktop build no longer has goes from the pack too.
(cd "$DEST" && find . -type f ! -name '.*' | sort) | comm -13 "$DEST/.files" - | while IFS= read -r name; do
    rm -f "$DEST/$name"
done
[ ! -s "$LIST" ] || tr '\n' '\0' <"$LIST" | xargs -0 -P "$JOBS" -n 4 optipng -quiet -o2 -nc -nb -strip all
rm -f "$LIST"
touch "$DEST/.stamp"
