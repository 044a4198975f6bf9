#!/usr/bin/env bash
# Screenshot of the viewer's window under a private X server (Xvfb):
#   scripts/screenshot.sh OUT.png [SECONDS] [-- program arguments...]
# e.g. scripts/screenshot.sh docs/screenshot.png 20 -- --demo
# Environment: AMBREVION_BIN (default build/ambrevion), QT_SCALE_FACTOR passes
# through, SCREEN (default 1280x800x24).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=${1:?usage: screenshot.sh OUT.png [SECONDS] [-- args...]}
shift
wait_s=5
if [ $# -gt 0 ] && [ "$1" != "--" ]; then wait_s=$1; shift; fi
[ "${1:-}" = "--" ] && shift
bin=${AMBREVION_BIN:-$here/build/ambrevion}
screen=${SCREEN:-1280x800x24}

# A free display number.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done

Xvfb ":$display" -screen 0 "$screen" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done

DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$bin" "$@" &
app=$!
sleep "$wait_s"
kill -0 "$app" 2>/dev/null || { echo "the program ended before the screenshot" >&2; exit 1; }
mkdir -p "$(dirname "$out")"
# The window's own area: without a window manager it sits at the top left.
DISPLAY=":$display" import -window root -trim "$out" 2>/dev/null \
  || DISPLAY=":$display" xwd -root -silent | convert xwd:- -trim "$out"
echo "$out"
