#!/bin/sh
# ./scripts/play --web [--listen ADDRESS:PORT] [--tls-certificate FILE --tls-key FILE]: builds
# the browser version and serves it, with the feed and uploads, from the companion server.
# The address defaults to the one the shipped settings name; --listen 0.0.0.0:8765 lets a
# phone on the same network open it. With a certificate and its key the server speaks HTTPS,
# which a phone needs to keep the game for offline play (see the README).
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD="${MIMBLET_BUILD_DIR:-$ROOT/build}"
LISTEN=$(sed -n 's|^upload_url *= *"https\{0,1\}://\([^/"]*\)/.*|\1|p' "$ROOT/mimblet.toml")
CERTIFICATE=""
TLS_KEY=""
while [ $# -gt 0 ]; do
    case "$1" in
        --listen) LISTEN="$2"; shift 2 ;;
        --listen=*) LISTEN="${1#--listen=}"; shift ;;
        --tls-certificate) CERTIFICATE=$(realpath "$2"); shift 2 ;;
        --tls-key) TLS_KEY=$(realpath "$2"); shift 2 ;;
        *) echo "play --web: unknown option $1 (--listen ADDRESS:PORT, --tls-certificate FILE, --tls-key FILE)" >&2
           exit 2 ;;
    esac
done
SCHEME=http
[ -z "$CERTIFICATE" ] || SCHEME=https
WEB=$("$ROOT/scripts/web/build-web.sh")
WEB=$(printf '%s\n' "$WEB" | tail -n 1)

KEY=$(sed -n 's/^api_key *= *"\([^"]*\)".*/\1/p' "$ROOT/mimblet.toml")
umask 077
{
    printf 'listen = "%s"\ndata = "%s"\napi-key = "%s"\nplay = "%s"\n' "$LISTEN" "$BUILD/server-data" \
        "$KEY" "$WEB"
    [ -z "$CERTIFICATE$TLS_KEY" ] || printf 'tls-certificate = "%s"\ntls-key = "%s"\n' "$CERTIFICATE" "$TLS_KEY"
} >"$BUILD/server-web.toml"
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
echo "Mimblet for the browser: $SCHEME://$ADDRESS/play/"
wait "$SERVER_PID"
