#!/usr/bin/env bash
# The viewer beside a browser page that does the least a web scoreboard
# does: the demo game is published into a folder on its own schedule
# (ambrevion-webcast-server --publish at pace 1: a new live feed every 10 s)
# and served by nginx with the README's server block; the viewer follows it
# under Xvfb at its live end (the End key), and headless Chromium loads a
# small page from the same server that fetches the live feed every 10 s and
# renders a score table from its first lines. Both run side by side for
# MINUTES, and the script prints the CPU seconds of each (utime + stime from
# /proc, summed over each one's process tree, so all of Chromium's
# processes count), their ratio, and the polls each made (nginx's access log).
# Not part of CI; a measurement on a shared machine, so rough.
#
# Needs Xvfb and xdotool (scripts/dev.sh installs them), and nginx and
# chromium from Debian: apt-get install nginx-light chromium
#
# Usage: scripts/measure-vs-browser.sh [MINUTES] [BUILD_DIR]
#   MINUTES (default 4, at most 18: the game's feed changes for 20 minutes)
#   may be fractional; BUILD_DIR defaults to build/.
#   CONNECT_SECONDS (environment, default 20): the viewer's connect before
#   the End key and the measured minutes.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
minutes=${1:-4}
build=${2:-$here/build}
connect_seconds=${CONNECT_SECONDS:-20}
code=20191108100410
viewer=$build/ambrevion
server=$build/ambrevion-webcast-server
# shellcheck source=scripts/measure-common.sh
. "$here/scripts/measure-common.sh"
chromium=$(command -v chromium || true)
if [ -z "$nginx" ] || [ -z "$chromium" ]; then
  echo "nginx and chromium are needed (apt-get install nginx-light chromium)" >&2
  exit 1
fi

# The game as recorded: four events every 10 s for about 20 minutes.
QT_QPA_PLATFORM=offscreen "$server" --publish "$work/site" --pace 1 --code "$code" \
  > "$work/publish.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  [ -s "$work/site/webcast/$code.txt" ] && break
  sleep 0.2
done
[ -s "$work/site/webcast/$code.txt" ] || { echo "the game was not published" >&2; exit 1; }

# The browser's page: the score and the players' points, from the feed's
# first lines (home team, visiting team, their scores, then name, fouls,
# points for each of the ten players on the floor).
cat > "$work/site/scores.html" << EOF
<!doctype html>
<meta charset="utf-8">
<title>scores</title>
<table id="scores"></table>
<script>
async function poll() {
  const answer = await fetch("/webcast/$code.txt", { cache: "no-cache" });
  if (!answer.ok) return;
  const lines = (await answer.text()).split(/\r?\n/);
  const rows = [[lines[0], lines[2]], [lines[1], lines[3]]];
  for (let i = 4; i + 2 < 34; i += 3) rows.push([lines[i], lines[i + 2]]);
  document.getElementById("scores").innerHTML = rows
    .map(([name, points]) => "<tr><td>" + name + "</td><td>" + points + "</td></tr>").join("");
  document.title = lines[2] + "-" + lines[3];
}
poll();
setInterval(poll, 10000);
</script>
EOF

port=$(free_port)
mkdir -p "$work/nginx"
"$here/scripts/readme-nginx-conf.sh" "$work/site" "$port" "$work/nginx" "$work/nginx/access.log" \
  > "$work/nginx/nginx.conf"
"$nginx" -p "$work/nginx" -c "$work/nginx/nginx.conf" -e "$work/nginx/error.log" &
pids+=($!)

start_display 1280x800x24

mkdir -p "$work/viewer"
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$viewer" --server "http://127.0.0.1:$port/" \
  --team "$code" --workdir "$work/viewer" > "$work/viewer.log" 2>&1 &
viewer_pid=$!
pids+=("$viewer_pid")
# --no-sandbox: Chromium's sandbox refuses to run as root. The other flags
# only keep its own background traffic off.
env -u DISPLAY "$chromium" --headless=new --no-sandbox --user-data-dir="$work/chromium" \
  --no-first-run --no-default-browser-check --disable-background-networking \
  --disable-component-update --disable-sync "http://127.0.0.1:$port/scores.html" \
  > "$work/chromium.log" 2>&1 &
chromium_pid=$!
pids+=("$chromium_pid")

# The viewer replays the game from its first event after connecting: End
# (Go to Live) takes it to the live end, which it then follows.
sleep "$connect_seconds"
window=$(DISPLAY=":$display" xdotool search --name 'Palocrest' | head -n1)
[ -n "$window" ] || { echo "the viewer's window did not show" >&2; exit 1; }
DISPLAY=":$display" xdotool windowfocus --sync "$window" key End
sleep 5

cat > "$work/tree_cpu.py" << 'EOF'
"""CPU seconds of process trees over a time: tree_cpu.py SECONDS NAME=PID..."""
import os, sys, time

seconds = float(sys.argv[1])
roots = dict((name, int(pid)) for name, pid in (a.split("=") for a in sys.argv[2:]))
hz = os.sysconf("SC_CLK_TCK")


def processes():
    table = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            # ppid, utime + stime, start time (tells a reused pid apart)
            table[int(entry)] = (int(fields[1]), int(fields[11]) + int(fields[12]), fields[19])
    return table


first, last = {}, {}


def sample(at_start):
    table = processes()
    children = {}
    for pid, (ppid, _, _) in table.items():
        children.setdefault(ppid, []).append(pid)
    for name, root in roots.items():
        stack = [root]
        while stack:
            pid = stack.pop()
            if pid not in table:
                continue
            stack += children.get(pid, [])
            key = (name, pid, table[pid][2])
            # A process born within the time counts from zero; one that
            # ends counts up to its last sample, a second before at most.
            first.setdefault(key, table[pid][1] if at_start else 0)
            last[key] = table[pid][1]


sample(True)
start = time.monotonic()
while time.monotonic() - start < seconds:
    time.sleep(min(1.0, max(0.0, seconds - (time.monotonic() - start))))
    sample(False)
wall = time.monotonic() - start
for name in roots:
    keys = [k for k in last if k[0] == name]
    cpu = sum(last[k] - first[k] for k in keys) / hz
    print("%s %.2f %d %.1f" % (name, cpu, len(keys), wall))
EOF

log_lines_before=$(wc -l < "$work/nginx/access.log")
seconds=$(awk -v m="$minutes" 'BEGIN { printf "%d", m * 60 }')
python3 "$work/tree_cpu.py" "$seconds" viewer="$viewer_pid" chromium="$chromium_pid" > "$work/cpu"
log_lines_after=$(wc -l < "$work/nginx/access.log")
kill -0 "$viewer_pid" "$chromium_pid" || { echo "the viewer or Chromium ended early" >&2; exit 1; }

read -r _ viewer_cpu viewer_processes wall < <(grep '^viewer ' "$work/cpu")
read -r _ chromium_cpu chromium_processes _ < <(grep '^chromium ' "$work/cpu")
# The feed's polls in the measured time, by client and answer.
polls() { # USER_AGENT_WORD
  sed -n "$((log_lines_before + 1)),${log_lines_after}p" "$work/nginx/access.log" |
    awk -v feed="/webcast/$code.txt" -v agent="$1" '
      $7 == feed && index($0, agent) { n[$9]++ }
      END { printf "%d answered 200, %d answered 304", n[200], n[304] }'
}

echo "viewer: $viewer"
echo "browser: $("$chromium" --version 2> /dev/null), headless"
echo "server: $("$nginx" -v 2>&1 | sed 's/.*: //') with the README's server block; a new live feed every 10 s"
echo "measured: $wall s side by side, after a connect of $connect_seconds s and the End key"
awk -v c="$viewer_cpu" -v s="$wall" -v p="$viewer_processes" \
  'BEGIN { printf "viewer CPU seconds: %.2f (%.2f %% of one core, processes: %d)\n", c, c * 100 / s, p }'
awk -v c="$chromium_cpu" -v s="$wall" -v p="$chromium_processes" \
  'BEGIN { printf "Chromium CPU seconds: %.2f (%.2f %% of one core, processes: %d)\n", c, c * 100 / s, p }'
awk -v v="$viewer_cpu" -v c="$chromium_cpu" \
  'BEGIN { if (c > 0) printf "viewer / Chromium: %.3f\n", v / c; else print "viewer / Chromium: (Chromium took no CPU)" }'
echo "viewer's feed polls: $(polls Ambrevion)"
echo "Chromium's feed polls: $(polls Chrome)"
