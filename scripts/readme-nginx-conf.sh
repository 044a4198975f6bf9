#!/usr/bin/env bash
# Writes an nginx configuration around the README's server block (the
# ```nginx block of "Publishing a game"), taken as it stands but for its
# listen and root lines: one process in the foreground, 127.0.0.1:PORT,
# ROOT as the published folder, its files under PREFIX. For the
# measurements that serve a published game the way the README says.
#
# Usage: scripts/readme-nginx-conf.sh ROOT PORT PREFIX [ACCESS_LOG]
#   prints the configuration; ACCESS_LOG (default: none) logs each request.
#   Run it with: nginx -p PREFIX -c PREFIX/nginx.conf -e PREFIX/error.log
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
root=$1
port=$2
prefix=$3
access_log=${4:-off}

block=$(awk '/^```nginx$/ { inside = 1; next } inside && /^```$/ { exit } inside' "$here/README.md")
server=$(printf '%s\n' "$block" |
  sed -e "s|^\\( *\\)listen [^;]*;|\\1listen 127.0.0.1:$port;|" \
    -e "s|^\\( *\\)root [^;]*;|\\1root $root;|" |
  sed -e 's/^./    &/')
for line in "listen 127.0.0.1:$port;" "root $root;"; do
  grep -qF "$line" <<< "$server" || {
    echo "the README's nginx block has no line to make '$line'" >&2
    exit 1
  }
done

cat << EOF
daemon off;
master_process off;
worker_processes 1;
pid $prefix/nginx.pid;
error_log $prefix/error.log;
events { worker_connections 256; }
http {
    access_log $access_log;
    client_body_temp_path $prefix/tmp_body;
    proxy_temp_path $prefix/tmp_proxy;
    fastcgi_temp_path $prefix/tmp_fastcgi;
    uwsgi_temp_path $prefix/tmp_uwsgi;
    scgi_temp_path $prefix/tmp_scgi;
$server
}
EOF
