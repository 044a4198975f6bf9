#!/usr/bin/env bash
# Screenshot of the viewer's window under a private X server (Xvfb):
#   scripts/screenshot.sh OUT.png [SECONDS] [-- program arguments...]
# e.g. scripts/screenshot.sh docs/screenshot.png 20 -- --demo
# Environment: AMBREVION_BIN (default build/ambrevion), QT_SCALE_FACTOR passes
# through, SCREEN (default 1280x800x24), KEYS (keys typed into the window
# just before the shot, as xdotool names them, e.g. KEYS="Tab Tab"; KEYS_WAIT
# seconds between the keys and the shot, default 1). Needs
# xvfb, x11-apps (xwd), imagemagick, to find the window x11-utils (xwininfo)
# and for KEYS xdotool.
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
if [ -n "${KEYS:-}" ]; then
  win=$(DISPLAY=":$display" xdotool search --onlyvisible --pid "$app" | head -1)
  DISPLAY=":$display" xdotool windowfocus --sync "$win"
  # shellcheck disable=SC2086 # one key name per word
  DISPLAY=":$display" xdotool key --delay 150 $KEYS
  sleep "${KEYS_WAIT:-1}"
fi
mkdir -p "$(dirname "$out")"
# The window's own area: the largest top-level window (there is no window
# manager, so no frame), e.g. 1020x537+0+0.
geometry=""
command -v xwininfo >/dev/null && geometry=$(DISPLAY=":$display" xwininfo -root -children \
  | grep -oE '[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+' \
  | awk -Fx '{ split($2, r, "+"); a = $1 * r[1]; if (a > best) { best = a; g = $0 } } END { print g }')
if [ -n "$geometry" ]; then
  DISPLAY=":$display" xwd -root -silent | convert xwd:- -crop "$geometry" +repage "$out"
else # without x11-utils: cut the black screen around the window
  DISPLAY=":$display" xwd -root -silent | convert xwd:- -trim +repage "$out"
fi
echo "$out"
