#!/bin/sh
# A throwaway one-node Ceph cluster with the RADOS Gateway, for the tests of the server's
# S3 back end: one monitor, one OSD that keeps everything in memory, and the gateway, all on
# 127.0.0.1, everything under one fresh temporary folder.
#
#   object-store.sh start STATE   starts it and writes its S3 settings into the file STATE
#   object-store.sh stop STATE    stops it and removes its folder and STATE
#
# STATE holds shell assignments: dir, endpoint, region, access_key, secret_key. Stopping is
# safe to repeat and also cleans up after a start that failed half-way.
set -eu

usage() {
    echo "usage: $0 start|stop STATE" >&2
    exit 2
}
[ $# -eq 2 ] || usage
action=$1
state=$2

# True when something listens on the TCP port of 127.0.0.1 or of every address.
port_in_use() {
    hex=$(printf '%04X' "$1")
    awk -v p=":$hex" 'NR > 1 && $4 == "0A" && substr($2, length($2) - 4) == p { found = 1 }
        END { exit !found }' /proc/net/tcp /proc/net/tcp6 2>/dev/null
}

# A port nobody listens on, from the range the kernel does not hand out on its own.
free_port() {
    tries=0
    while [ $tries -lt 200 ]; do
        port=$(( $(od -An -N2 -tu2 /dev/urandom) % 20000 + 12000 ))
        if ! port_in_use "$port"; then
            echo "$port"
            return 0
        fi
        tries=$((tries + 1))
    done
    echo "object-store: no free port" >&2
    return 1
}

# True when the process PID is the one listening on the port, so a gateway left over by
# another run cannot be taken for ours.
listens_on() {
    pid=$1
    hex=$(printf '%04X' "$2")
    for inode in $(awk -v p=":$hex" 'NR > 1 && $4 == "0A" && substr($2, length($2) - 4) == p \
                   { print $10 }' /proc/net/tcp /proc/net/tcp6 2>/dev/null); do
        ls -l "/proc/$pid/fd" 2>/dev/null | grep -q "socket:\[$inode\]" && return 0
    done
    return 1
}

# Everything the cluster holds is thrown away, so there is nothing to stop cleanly for: the
# daemons are killed at once (a clean stop takes each of them about two seconds), and the
# folder goes once they are gone.
stop() {
    [ -f "$state" ] || return 0
    dir=$(sed -n 's/^dir=//p' "$state")
    if [ -n "$dir" ] && [ -d "$dir" ]; then
        pids=""
        for d in client.rgw osd.0 mon.a; do
            [ -f "$dir/run/$d.pid" ] && pids="$pids $(cat "$dir/run/$d.pid")"
        done
        for pid in $pids; do
            kill -9 "$pid" 2>/dev/null || true
        done
        n=0
        for pid in $pids; do
            while kill -0 "$pid" 2>/dev/null && [ $n -lt 100 ]; do
                sleep 0.05
                n=$((n + 1))
            done
        done
        rm -rf "$dir"
    fi
    rm -f "$state"
}

start() {
    dir=$(mktemp -d -t mimblet-object-store.XXXXXX)
    # Written first, so that a stop after any failure below finds the folder to remove.
    echo "dir=$dir" > "$state"
    mkdir -p "$dir/run" "$dir/log" "$dir/mon" "$dir/osd"
    mon_port=$(free_port)
    rgw_port=$(free_port)
    while [ "$rgw_port" = "$mon_port" ]; do rgw_port=$(free_port); done
    fsid=$(cat /proc/sys/kernel/random/uuid)
    conf="$dir/ceph.conf"
    cat > "$conf" <<EOF
[global]
fsid = $fsid
mon host = v2:127.0.0.1:$mon_port
public addr = 127.0.0.1
ms bind msgr1 = false
ms bind msgr2 = true
auth cluster required = none
auth service required = none
auth client required = none
# The gateway insists on a secure messenger mode unless told crc is enough.
ms mon client mode = crc
ms client mode = crc
osd objectstore = memstore
memstore device bytes = 1073741824
osd pool default size = 1
osd pool default min size = 1
mon allow pool size one = true
osd crush chooseleaf type = 0
osd pool default pg num = 8
osd pool default pgp num = 8
osd pool default pg autoscale mode = off
mon warn on pool no redundancy = false
mon warn on insecure global id reclaim allowed = false
# Pools are created one proposal at a time; the default interval makes the user take 11 s.
paxos propose interval = 0.05
run dir = $dir/run
admin socket = $dir/run/\$name.asok
pid file = $dir/run/\$name.pid
log file = $dir/log/\$name.log
keyring = $dir/keyring
[mon.a]
mon data = $dir/mon
[osd.0]
osd data = $dir/osd
[client.rgw]
rgw frontends = beast endpoint=127.0.0.1:$rgw_port
rgw data = $dir/rgw
rgw enable lc threads = false
rgw enable gc threads = true
EOF
    ceph-authtool --create-keyring "$dir/keyring" --gen-key -n mon. --cap mon 'allow *' >/dev/null
    monmaptool --create --fsid "$fsid" --addv a "[v2:127.0.0.1:$mon_port]" "$dir/monmap" >/dev/null
    # The daemons write to their logs in the folder; their own output goes there too, so none
    # keeps the caller's pipes open after this script ends.
    out="$dir/log/daemons.out"
    ceph-mon -c "$conf" -i a --mkfs --monmap "$dir/monmap" --keyring "$dir/keyring" >>"$out" 2>&1
    ceph-mon -c "$conf" -i a >>"$out" 2>&1 </dev/null

    osd_uuid=$(cat /proc/sys/kernel/random/uuid)
    osd_id=$(ceph -c "$conf" --connect-timeout 20 osd new "$osd_uuid")
    [ "$osd_id" = 0 ] || { echo "object-store: unexpected OSD id $osd_id" >&2; return 1; }
    ceph-osd -c "$conf" -i 0 --mkfs --osd-uuid "$osd_uuid" >>"$out" 2>&1
    ceph-osd -c "$conf" -i 0 >>"$out" 2>&1 </dev/null

    mkdir -p "$dir/rgw"
    radosgw -c "$conf" -n client.rgw >>"$out" 2>&1 </dev/null
    access_key=MIMBLETTESTACCESS01
    secret_key=$(od -An -N20 -tx1 /dev/urandom | tr -d ' \n')
    radosgw-admin -c "$conf" user create --uid mimblet-test --display-name "Mimblet tests" \
        --access-key "$access_key" --secret-key "$secret_key" >/dev/null

    # Ready when our gateway is the one listening on its port and answers there.
    n=0
    until [ -f "$dir/run/client.rgw.pid" ] && listens_on "$(cat "$dir/run/client.rgw.pid")" "$rgw_port"; do
        n=$((n + 1))
        if [ $n -gt 600 ]; then
            echo "object-store: the gateway did not start; its log:" >&2
            tail -n 20 "$dir/log/client.rgw.log" >&2 || true
            return 1
        fi
        sleep 0.1
    done
    cat > "$state" <<EOF
dir=$dir
endpoint=http://127.0.0.1:$rgw_port
region=us-east-1
access_key=$access_key
secret_key=$secret_key
EOF
}

case $action in
start)
    if ! start; then
        stop
        exit 1
    fi
    ;;
stop) stop ;;
*) usage ;;
esac
