# shellcheck shell=bash
# Sourced by the measurement scripts: the programs and tools they need, a
# temporary folder, the processes to end on exit, and a free local port.
# Set `viewer` and `server` before sourcing.

for program in "${viewer:?}" "${server:?}"; do
  [ -x "$program" ] || { echo "missing $program (build it first)" >&2; exit 1; }
done
for tool in Xvfb xdotool; do
  command -v "$tool" > /dev/null || { echo "$tool is needed (scripts/dev.sh installs it)" >&2; exit 1; }
done
# shellcheck disable=SC2034 # for the scripts that serve through nginx
nginx=$(PATH=$PATH:/usr/sbin command -v nginx || true)

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  wait 2> /dev/null || true # the viewers write their files while they close
  rm -rf "$work"
}
trap cleanup EXIT

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}

# A display of our own: Xvfb writes its number once it is ready. Sets
# `display`.
start_display() {
  Xvfb -displayfd 1 -screen 0 "${1:-1280x800x24}" -nolisten tcp > "$work/display" 2> "$work/xvfb.log" &
  pids+=($!)
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.2
  done
  display=$(head -n1 "$work/display")
  [ -n "$display" ] || { echo "Xvfb did not start" >&2; exit 1; }
}

# Waits until something listens on 127.0.0.1:PORT (at most 10 s): a viewer
# started before its server finds the connection refused and stops there.
wait_for_port() {
  for _ in $(seq 100); do
    (exec 3<> "/dev/tcp/127.0.0.1/$1") 2> /dev/null && return 0
    sleep 0.1
  done
  echo "nothing listens on port $1" >&2
  exit 1
}
