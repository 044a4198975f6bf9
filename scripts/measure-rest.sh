#!/usr/bin/env bash
# What the viewer costs while nothing happens: it follows the built-in demo
# server's game after its end (the feed no longer changes) under Xvfb, shown
# at its live end (the End key), for MINUTES, and prints
#   - its CPU seconds over those minutes (utime + stime of /proc/PID/stat),
#   - the bytes the server sent it on the first connect and on a restart in
#     the same working folder (counted by a byte-counting relay between the
#     two), each over the first CONNECT_SECONDS after the start,
#   - the bytes sent over the quiet minutes and the connections opened.
# With --through-nginx the game is published into a folder
# (ambrevion-webcast-server --publish) and served by nginx with the README's
# server block (scripts/readme-nginx-conf.sh), gzip and all, in place of the
# built-in server; nginx comes from Debian (apt-get install nginx-light).
# Not part of CI; a measurement on a shared machine, so rough.
#
# Usage: scripts/measure-rest.sh [--through-nginx] [MINUTES] [BUILD_DIR]
#   MINUTES (default 2) may be fractional; BUILD_DIR defaults to build/.
#   CONNECT_SECONDS (environment, default 20).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
through_nginx=false
if [ "${1:-}" = --through-nginx ]; then
  through_nginx=true
  shift
fi
minutes=${1:-2}
build=${2:-$here/build}
connect_seconds=${CONNECT_SECONDS:-20}
viewer=$build/ambrevion
server=$build/ambrevion-webcast-server
# shellcheck source=scripts/measure-common.sh
. "$here/scripts/measure-common.sh"
if $through_nginx && [ -z "$nginx" ]; then
  echo "nginx is needed for --through-nginx (apt-get install nginx-light)" >&2
  exit 1
fi

# The server replays the demo game as fast as it can: a few seconds later
# the game is over and its feed stands still. Through nginx the whole game is
# published before nginx starts.
server_port=$(free_port)
if $through_nginx; then
  QT_QPA_PLATFORM=offscreen "$server" --publish "$work/site" --pace 10000 \
    --code 20191108100410 > "$work/server.log" 2>&1
  mkdir -p "$work/nginx"
  "$here/scripts/readme-nginx-conf.sh" "$work/site" "$server_port" "$work/nginx" > "$work/nginx/nginx.conf"
  "$nginx" -p "$work/nginx" -c "$work/nginx/nginx.conf" -e "$work/nginx/error.log" &
  pids+=($!)
else
  QT_QPA_PLATFORM=offscreen "$server" --port "$server_port" --pace 10000 > "$work/server.log" 2>&1 &
  pids+=($!)
fi
wait_for_port "$server_port"

# The relay counts what the server sends; `phase` names the count.
relay_port=$(free_port)
cat > "$work/relay.py" << 'EOF'
import socket, sys, threading
listen_port, target_port, counts = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
lock = threading.Lock()
total = {"down": 0, "connections": 0}

def save():
    with open(counts, "w") as f:
        f.write("%d %d\n" % (total["down"], total["connections"]))

def pipe(src, dst, down):
    try:
        while True:
            data = src.recv(65536)
            if not data:
                break
            if down:
                with lock:
                    total["down"] += len(data)
                    save()
            dst.sendall(data)
    except OSError:
        pass
    for s in (src, dst):
        try:
            s.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass

listener = socket.socket()
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
listener.bind(("127.0.0.1", listen_port))
listener.listen(64)
save()
while True:
    client, _ = listener.accept()
    upstream = socket.create_connection(("127.0.0.1", target_port))
    with lock:
        total["connections"] += 1
        save()
    threading.Thread(target=pipe, args=(client, upstream, False), daemon=True).start()
    threading.Thread(target=pipe, args=(upstream, client, True), daemon=True).start()
EOF
python3 "$work/relay.py" "$relay_port" "$server_port" "$work/counts" &
pids+=($!)

start_display 1280x800x24
sleep 3 # the replay reaches the end of the game

counts() { cat "$work/counts"; }
clock_ticks=$(getconf CLK_TCK)
cpu_seconds() { # utime + stime of a process
  awk -v hz="$clock_ticks" '{ sub(/^.*\) /, ""); printf "%.2f", ($12 + $13) / hz }' "/proc/$1/stat"
}

mkdir -p "$work/viewer"
start_viewer() {
  DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$viewer" --server "http://127.0.0.1:$relay_port/" \
    --team 20191108100410 --workdir "$work/viewer" > "$work/viewer.log" 2>&1 &
  viewer_pid=$!
  pids+=("$viewer_pid")
}
stop_viewer() {
  kill -TERM "$viewer_pid"
  wait "$viewer_pid" 2> /dev/null || true
}

read -r before _ < <(counts)
start_viewer
sleep "$connect_seconds"
read -r connected connections_at_connect < <(counts)
# The viewer replays a game from its first event after connecting: End (Go
# to Live) shows the end of the game, where it rests.
window=$(DISPLAY=":$display" xdotool search --name 'Palocrest' | head -n1)
[ -n "$window" ] || { echo "the viewer's window did not show" >&2; exit 1; }
DISPLAY=":$display" xdotool windowfocus --sync "$window" key End
sleep 5 # the last event's ball flies
cpu_start=$(cpu_seconds "$viewer_pid")
quiet_seconds=$(awk -v m="$minutes" 'BEGIN { printf "%d", m * 60 }')
sleep "$quiet_seconds"
cpu_end=$(cpu_seconds "$viewer_pid")
read -r after_quiet connections_after_quiet < <(counts)
stop_viewer

read -r before_restart _ < <(counts)
start_viewer
sleep "$connect_seconds"
read -r restarted _ < <(counts)
stop_viewer

echo "viewer: $viewer"
if $through_nginx; then
  echo "server: $("$nginx" -v 2>&1 | sed 's/.*: //') with the README's server block"
else
  echo "server: $server"
fi
echo "quiet run: $quiet_seconds s at the live end, after a connect of $connect_seconds s (game over, feed unchanged)"
awk -v a="$cpu_start" -v b="$cpu_end" -v s="$quiet_seconds" \
  'BEGIN { printf "CPU seconds over the quiet run: %.2f (%.2f %% of one core)\n", b - a, (b - a) * 100 / s }'
echo "bytes down on connect: $((connected - before))"
echo "bytes down over the quiet run: $((after_quiet - connected))"
echo "connections opened over the quiet run: $((connections_after_quiet - connections_at_connect))"
echo "bytes down on restart: $((restarted - before_restart))"
