#!/usr/bin/env bash
# Runs every fuzz target for SECONDS over its corpus:
#   fuzz/run.sh BUILD_DIR SECONDS
# BUILD_DIR is a clang build with -DAMBREVION_FUZZ=ON. Seeds come from the
# demo recording and the test data (assembled here, not stored twice); what
# a run adds to a corpus stays in BUILD_DIR/fuzz-corpus. A crash is kept in
# BUILD_DIR/fuzz-findings and makes the run fail: turn it into a test.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$1
seconds=${2:-60}
seeds=$build/fuzz-seeds
corpus=$build/fuzz-corpus
findings=$build/fuzz-findings
rm -rf "$seeds"
mkdir -p "$seeds" "$corpus" "$findings"

demo=$here/src/demo/games/demo
data=$here/tests/data
sep=$'\n====\n'

seed() { # seed TARGET NAME < content
  mkdir -p "$seeds/$1"
  cat > "$seeds/$1/$2"
}

for f in "$demo/game.dat" "$data/reports/overflow_game.dat"; do
  seed game_log "$(basename "$(dirname "$f")")-$(basename "$f")" < "$f"
  seed game_table "$(basename "$(dirname "$f")")-$(basename "$f")" < "$f"
  { cat "$data/reports/demo_feed.txt"; printf '%s' "$sep"; cat "$f"; } \
    | seed play_by_play "$(basename "$(dirname "$f")")-$(basename "$f")"
done
# Two successive polls: neighbouring feeds of the recordings.
feeds=("$demo"/feeds/*.txt)
for i in 0 1 30 60 90 $((${#feeds[@]} - 2)); do
  { cat "${feeds[$i]}"; printf '%s' "$sep"; cat "${feeds[$((i + 1))]}"; } | seed live_feed "demo-$i"
done
{ cat "$data/feed/0000.txt"; printf '%s' "$sep"; cat "$data/feed/0050.txt"; } | seed live_feed data-0-50
for text in "12" " 12" "12:30" "3.5x" "-7 pts" "+4" ".5" "3." "1.2.3" $'\t9' $'\xc2\xa065280' \
  "65280 " "nan" "1e300" "00000000000000000000000000000001.5"; do
  printf '%s' "$text" | seed numbers "$(printf '%s' "$text" | md5sum | cut -c1-8)"
done
printf '20191108100410\r\n' | seed settings_file code
printf ' 20191108100410 \r\nmore\r\n' | seed settings_file blanks
printf '' | seed settings_file empty
{ printf '20191108100410:1:2\r\n12345678901234:1\r\n'; printf '%s' "$sep"; printf '1.0b\r\n2.0\r\nNotes\r\n'; } \
  | seed server_files users-version
{ cat "$demo/game.dat"; printf '%s' "$sep"; printf '0\tfeeds/0000.txt\t1\n30\tfeeds/0001.txt\t3\n';
  printf '%s' "$sep"; cat "${feeds[0]}"; printf '%s' "$sep"; cat "${feeds[1]}"; } | seed recording demo
code=20191108100410
printf 'GET /webcast/%s.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n' $code | seed http_server feed
printf 'HEAD /webcast/%s.dat HTTP/1.0\r\n\r\n' $code | seed http_server log-head
printf 'GET /webcast/users.txt HTTP/1.1\r\nHost: x\r\n\r\nGET /versions/zuzevodure.txt HTTP/1.1\r\nHost: x\r\n\r\n' \
  | seed http_server pipelined
printf 'GET /a HTTP/1.1\r\nHost: x\r\nContent-Length: 0x10\r\n\r\n' | seed http_server bad-length
printf 'GET /webcast/%s_home.bmp HTTP/1.1\r\nIf-Modified-Since: Fri, 08 Nov 2019 10:04:10 GMT\r\n\r\n' $code \
  | seed http_server conditional
if command -v convert > /dev/null; then
  mkdir -p "$seeds/pictures"
  convert -size 8x6 xc:red "$seeds/pictures/red.bmp"
  convert -size 5x5 gradient:blue-yellow "$seeds/pictures/gradient.png"
  convert -size 3x2 xc:green "$seeds/pictures/green.gif"
  convert -size 4x4 xc:white "$seeds/pictures/white.jpg"
fi

failed=0
for exe in "$build"/fuzz/fuzz_*; do
  [ -f "$exe" ] && [ -x "$exe" ] || continue
  target=$(basename "$exe")
  target=${target#fuzz_}
  mkdir -p "$corpus/$target" "$seeds/$target"
  echo "== $target: ${seconds}s"
  if ! "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=262144 \
    -dict="$here/fuzz/feed.dict" -artifact_prefix="$findings/$target-" -print_final_stats=1 \
    "$corpus/$target" "$seeds/$target" 2> "$build/fuzz-$target.log"; then
    echo "!! $target found a fault; see $build/fuzz-$target.log and $findings"
    tail -n 30 "$build/fuzz-$target.log"
    failed=1
  else
    grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$build/fuzz-$target.log" | tr '\n' ' '
    echo
  fi
done
exit $failed
