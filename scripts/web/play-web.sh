#!/bin/sh
# ./scripts/play --web [--listen ADDRESS:PORT]: builds the browser version and serves it,
# with the feed and uploads, from the companion server. The address defaults to the one the
# shipped settings name; --listen 0.0.0.0:8765 lets a phone on the same network open it.
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD="${MIMBLET_BUILD_DIR:-$ROOT/build}"
LISTEN=$(sed -n 's|^upload_url *= *"https\{0,1\}://\([^/"]*\)/.*|\1|p' "$ROOT/mimblet.toml")
while [ $# -gt 0 ]; do
    case "$1" in
        --listen) LISTEN="$2"; shift 2 ;;
        --listen=*) LISTEN="${1#--listen=}"; shift ;;
        *) echo "play --web: unknown option $1 (only --listen ADDRESS:PORT)" >&2; exit 2 ;;
    esac
done
WEB=$("$ROOT/scripts/web/build-web.sh" | tail -n 1)

KEY=$(sed -n 's/^api_key *= *"\([^"]*\)".*/\1/p' "$ROOT/mimblet.toml")
umask 077
printf 'listen = "%s"\ndata = "%s"\napi-key = "%s"\nplay = "%s"\n' "$LISTEN" "$BUILD/server-data" \
    "$KEY" "$WEB" >"$BUILD/server-web.toml"
umask 022
"$BUILD/mimblet-server" --config "$BUILD/server-web.toml" >"$BUILD/server-web.log" 2>&1 &
SERVER_PID=$!
trap 'kill "$SERVER_PID" 2>/dev/null || true' EXIT INT TERM
# The server says where it listens once it has bound (port 0 becomes the one it got).
for _ in $(seq 1 50); do
    ADDRESS=$(sed -n 's/^listening on //p' "$BUILD/server-web.log")
    [ -n "$ADDRESS" ] && break
    kill -0 "$SERVER_PID" 2>/dev/null || { cat "$BUILD/server-web.log" >&2; exit 1; }
    sleep 0.1
done
[ -n "$ADDRESS" ] || { echo "play --web: the companion server did not start" >&2; exit 1; }
echo "Mimblet for the browser: http://$ADDRESS/play/"
wait "$SERVER_PID"
