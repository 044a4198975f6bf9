#!/usr/bin/env bash
# Several followed games at rest against one, side by side in one run:
#   scripts/measure-games.sh [GAMES] [SECONDS]
# The built-in server (build/ambrevion-webcast-server) serves the demo game
# under GAMES codes at a pace that ends it at once, so every poll after the
# first answers 304. Two viewers run under one private X server: one follows
# the first code, the other all GAMES (default 20). Both are sent to the live
# end of their game on show (End), left SETTLE seconds (default 60: every
# game connected and polling), then measured over SECONDS (default 120):
# CPU seconds per minute (user + system, /proc/PID/stat) and resident
# memory at the end (VmRSS). Needs xvfb and xdotool.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
games=${1:-20}
seconds=${2:-120}
settle=${SETTLE:-60}
viewer=${AMBREVION_BIN:-$here/build/ambrevion}
server=${AMBREVION_SERVER_BIN:-$here/build/ambrevion-webcast-server}
# shellcheck source=scripts/measure-common.sh
. "$here/scripts/measure-common.sh"

first=20191108100410
codes=("$first")
also=()
for ((i = 1; i < games; i++)); do
  code=$(printf '201911081005%02d' "$i")
  codes+=("$code")
  also+=(--also "$code:0")
done

port=$(free_port)
"$server" --port "$port" --pace 10000 "${also[@]}" >/dev/null 2>&1 &
pids+=($!)
wait_for_port "$port"

display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb

teams=()
for c in "${codes[@]}"; do teams+=(--team "$c"); done
mkdir -p "$work/one" "$work/all"
"$viewer" --server "http://127.0.0.1:$port/" --team "$first" --workdir "$work/one" >"$work/one.log" 2>&1 &
one=$!
pids+=("$one")
"$viewer" --server "http://127.0.0.1:$port/" "${teams[@]}" --workdir "$work/all" >"$work/all.log" 2>&1 &
all=$!
pids+=("$all")

# Each viewer replays its game from the first event after connecting: End
# goes to the live end of the game on show, where a finished game rests.
sleep 15
for w in $(xdotool search --name 'Palocrest' 2>/dev/null); do
  xdotool windowfocus --sync "$w" key End 2>/dev/null || true
done
sleep "$settle"

# CPU in nanoseconds: the run time of every thread (/proc/PID/task/*/schedstat),
# finer than the 10 ms ticks of /proc/PID/stat.
cpu() { cat /proc/"$1"/task/*/schedstat | awk '{ s += $1 } END { printf "%.0f\n", s }'; }
rss() { awk '/VmRSS/ { print $2 }' "/proc/$1/status"; }
threads() { awk '/Threads/ { print $2 }' "/proc/$1/status"; }
one0=$(cpu $one)
all0=$(cpu $all)
sleep "$seconds"
one1=$(cpu $one)
all1=$(cpu $all)
echo "run time (ns): one game $one0 -> $one1, all $all0 -> $all1" >&2
# A viewer that died measures as no CPU at all: say so instead.
for v in one all; do
  if ! kill -0 "${!v}" 2>/dev/null || grep -q '^State:.*Z' "/proc/${!v}/status" 2>/dev/null; then
    echo "the viewer of '$v' ended during the run; its output:" >&2
    tail -20 "$work/$v.log" >&2
    exit 1
  fi
done
oneRss=$(rss $one)
allRss=$(rss $all)
echo "threads: one game $(threads $one), $games games $(threads $all)"

python3 - "$games" "$seconds" "$one0" "$one1" "$all0" "$all1" "$oneRss" "$allRss" <<'EOF'
import sys
games, seconds = int(sys.argv[1]), float(sys.argv[2])
one0, one1, all0, all1, one_rss, all_rss = map(float, sys.argv[3:])
one = (one1 - one0) / 1e9 * 60 / seconds
many = (all1 - all0) / 1e9 * 60 / seconds
print(f"one game:   {one:.4f} CPU s/min, {one_rss / 1024:.1f} MiB resident")
print(f"{games} games: {many:.4f} CPU s/min, {all_rss / 1024:.1f} MiB resident")
print(f"ratio:      CPU {many / one if one else float('inf'):.2f}x (bound 1.5x), "
      f"memory {all_rss / one_rss:.2f}x (bound 1.3x)")
EOF
