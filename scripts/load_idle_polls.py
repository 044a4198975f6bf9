#!/usr/bin/env python3
"""What an idle poll costs, and how many idle viewers one core serves.

Publishes the demo game into a temporary folder (ambrevion-webcast-server
--publish), serves it with nginx (a generated configuration, one process,
127.0.0.1 only) and with the built-in server, and then, for each server:

  * bytes on the wire of one poll of the live feed: a full answer (without
    and with gzip) and an idle poll (If-None-Match / If-Modified-Since,
    answered 304), request and answer together;
  * idle polls per second of the server's CPU time, from a bounded loop of
    conditional polls on kept-alive connections, and from it the idle viewers
    one core serves at one poll per 10 s;
  * the same for full answers (200 with the body, asked as the viewer asks,
    gzip accepted), so that the idle polls' gain shows;

and then two ratios: the built-in server's idle polls per CPU second over
its full answers per CPU second, and over nginx's idle polls per CPU second.

Usage: scripts/load_idle_polls.py [--build DIR] [--seconds N] [--connections N]
Prints a Markdown table and the ratios. Everything runs on 127.0.0.1 and
ends by itself. nginx comes from Debian (apt-get install nginx-light or
nginx); without it only the built-in server is measured.
"""
import argparse
import os
import selectors
import shutil
import socket
import subprocess
import sys
import tempfile
import time

CODE = "20191108100410"
POLL_INTERVAL_S = 10


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for_port(port, process, seconds=10):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if process.poll() is not None:
            raise RuntimeError("the server ended at once")
        try:
            socket.create_connection(("127.0.0.1", port), timeout=0.2).close()
            return
        except OSError:
            time.sleep(0.05)
    raise RuntimeError("the server did not listen on port %d" % port)


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def request(port, path, gzip=True, etag=None, last_modified=None):
    # The headers the viewer's transfer sends (Qt 6.4 adds the last two).
    lines = ["GET /%s HTTP/1.1" % path, "Host: 127.0.0.1:%d" % port,
             "User-Agent: Ambrevion/1.0b"]
    if gzip:
        lines.append("Accept-Encoding: gzip")
    lines += ["Connection: Keep-Alive", "Accept-Language: en,*"]
    if etag:
        lines.append("If-None-Match: " + etag)
    elif last_modified:
        lines.append("If-Modified-Since: " + last_modified)
    return ("\r\n".join(lines) + "\r\n\r\n").encode("latin-1")


class Reader:
    """Reads whole HTTP/1.1 answers off a kept-alive socket."""

    def __init__(self, sock):
        self.sock = sock
        self.buffer = b""

    def _fill(self):
        data = self.sock.recv(65536)
        if not data:
            raise RuntimeError("connection closed")
        self.buffer += data

    def answer(self):
        """(status, headers, raw bytes of the whole answer)"""
        while b"\r\n\r\n" not in self.buffer:
            self._fill()
        head, _, rest = self.buffer.partition(b"\r\n\r\n")
        lines = head.decode("latin-1").split("\r\n")
        status = int(lines[0].split()[1])
        headers = {}
        for line in lines[1:]:
            name, _, value = line.partition(":")
            headers[name.strip().lower()] = value.strip()
        consumed = len(head) + 4
        if status == 304 or status < 200:
            body_len = 0
        elif "content-length" in headers:
            body_len = int(headers["content-length"])
        elif headers.get("transfer-encoding", "").lower() == "chunked":
            body_len = self._chunked_length(consumed)
        else:
            raise RuntimeError("answer without a length")
        while len(self.buffer) < consumed + body_len:
            self._fill()
        raw = self.buffer[:consumed + body_len]
        self.buffer = self.buffer[consumed + body_len:]
        return status, headers, raw

    def _chunked_length(self, start):
        at = start
        while True:
            while b"\r\n" not in self.buffer[at:]:
                self._fill()
            end = self.buffer.index(b"\r\n", at)
            size = int(self.buffer[at:end].split(b";")[0], 16)
            at = end + 2 + size + 2
            while len(self.buffer) < at:
                self._fill()
            if size == 0:
                return at - start


def poll_bytes(port, path):
    """Bytes of a full poll without and with gzip, and of an idle poll."""
    sock = socket.create_connection(("127.0.0.1", port))
    reader = Reader(sock)
    figures = {}
    for gzip in (False, True):
        req = request(port, path, gzip=gzip)
        sock.sendall(req)
        status, headers, raw = reader.answer()
        assert status == 200, status
        figures["full_gzip" if gzip else "full"] = len(req) + len(raw)
        figures["encoding"] = headers.get("content-encoding", "identity")
    etag, last_modified = headers.get("etag"), headers.get("last-modified")
    req = request(port, path, etag=etag, last_modified=last_modified)
    sock.sendall(req)
    status, _, raw = reader.answer()
    assert status == 304, "idle poll answered %d" % status
    figures["idle"] = len(req) + len(raw)
    sock.close()
    return figures, etag, last_modified


def load(port, pid, req, expected_status, seconds, connections):
    """Answers to req per second of the server's CPU time, over a bounded
    loop on kept-alive connections, each sending its next request when the
    answer is in."""
    sel = selectors.DefaultSelector()
    readers = []
    for _ in range(connections):
        sock = socket.create_connection(("127.0.0.1", port))
        sock.setblocking(True)
        reader = Reader(sock)
        readers.append(reader)
        sel.register(sock, selectors.EVENT_READ, reader)
    done = 0
    cpu0 = cpu_seconds(pid)
    wall0 = time.monotonic()
    for reader in readers:
        reader.sock.sendall(req)
    reconnects = 0
    while time.monotonic() - wall0 < seconds:
        for key, _ in sel.select(timeout=1):
            reader = key.data
            try:
                status, _, _ = reader.answer()
            except (RuntimeError, ConnectionError):
                # The server ends kept-alive connections after so many
                # requests (nginx: keepalive_requests); a viewer reconnects.
                sel.unregister(reader.sock)
                reader.sock.close()
                reader.sock = socket.create_connection(("127.0.0.1", port))
                reader.buffer = b""
                sel.register(reader.sock, selectors.EVENT_READ, reader)
                reader.sock.sendall(req)
                reconnects += 1
                continue
            if status != expected_status:
                raise RuntimeError("expected %d, answered %d" % (expected_status, status))
            done += 1
            reader.sock.sendall(req)
    wall = time.monotonic() - wall0
    cpu = cpu_seconds(pid) - cpu0
    for reader in readers:
        reader.sock.close()
    return {"done": done, "wall": wall, "cpu": cpu, "reconnects": reconnects,
            "per_cpu": done / cpu if cpu > 0 else float("inf")}


NGINX_CONF = """daemon off;
master_process off;
worker_processes 1;
pid {prefix}/nginx.pid;
error_log {prefix}/error.log;
events {{ worker_connections 256; }}
http {{
    access_log off;
    client_body_temp_path {prefix}/tmp_body;
    proxy_temp_path {prefix}/tmp_proxy;
    fastcgi_temp_path {prefix}/tmp_fastcgi;
    uwsgi_temp_path {prefix}/tmp_uwsgi;
    scgi_temp_path {prefix}/tmp_scgi;
    types {{ text/plain txt dat; image/bmp bmp; text/html html; }}
    gzip on;
    gzip_types text/plain;
    server {{
        listen 127.0.0.1:{port};
        root {root};
        location /webcast/ {{
            add_header Cache-Control "no-cache";
        }}
    }}
}}
"""


def main():
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(here, "build"))
    parser.add_argument("--seconds", type=float, default=20.0,
                        help="each load (idle, full) per server (default 20)")
    parser.add_argument("--connections", type=int, default=50,
                        help="kept-alive connections (default 50; the built-in server takes 64)")
    args = parser.parse_args()
    server_program = os.path.join(args.build, "ambrevion-webcast-server")
    if not os.access(server_program, os.X_OK):
        sys.exit("Build ambrevion-webcast-server first (cmake --build build --target "
                 "ambrevion-webcast-server)")
    nginx = shutil.which("nginx") or shutil.which("nginx", path="/usr/sbin:/usr/local/sbin")
    path = "webcast/%s.txt" % CODE

    results = []
    with tempfile.TemporaryDirectory() as tmp:
        site = os.path.join(tmp, "site")
        subprocess.run([server_program, "--publish", site, "--pace", "1000", "--code", CODE],
                       check=True, stdout=subprocess.DEVNULL)
        servers = []
        if nginx:
            port = free_port()
            prefix = os.path.join(tmp, "nginx")
            os.makedirs(prefix)
            with open(os.path.join(prefix, "nginx.conf"), "w") as f:
                f.write(NGINX_CONF.format(prefix=prefix, port=port, root=site))
            servers.append(("nginx", port, [nginx, "-p", prefix, "-c",
                                            os.path.join(prefix, "nginx.conf"),
                                            "-e", os.path.join(prefix, "error.log")]))
        else:
            print("nginx is not installed; measuring the built-in server only", file=sys.stderr)
        port = free_port()
        servers.append(("built-in server", port, [server_program, "--port", str(port),
                                                  "--pace", "1000", "--code", CODE]))
        for name, port, command in servers:
            process = subprocess.Popen(command, stdout=subprocess.DEVNULL)
            try:
                wait_for_port(port, process)
                if name == "built-in server":
                    time.sleep(2)  # the replay at pace 1000 reaches the end of the game
                figures, etag, lm = poll_bytes(port, path)
                idle = load(port, process.pid, request(port, path, etag=etag, last_modified=lm),
                            304, args.seconds, args.connections)
                full = load(port, process.pid, request(port, path), 200, args.seconds,
                            args.connections)
                results.append((name, figures, idle, full))
            finally:
                process.terminate()
                process.wait(10)

    print("| server | full poll, bytes | full poll with gzip, bytes | idle poll (304), bytes | "
          "idle / full | idle / full with gzip | full polls per CPU second | "
          "idle polls per CPU second | idle viewers per core at 1 poll / %d s |" % POLL_INTERVAL_S)
    print("|---|---|---|---|---|---|---|---|---|")
    for name, f, idle, full in results:
        gzipped = f["encoding"] == "gzip"
        print("| %s | %d | %s | %d | %.1f %% | %s | %.0f | %.0f | %.0f |" % (
            name, f["full"], f["full_gzip"] if gzipped else "(no gzip)", f["idle"],
            100.0 * f["idle"] / f["full"],
            "%.1f %%" % (100.0 * f["idle"] / f["full_gzip"]) if gzipped else "-",
            full["per_cpu"], idle["per_cpu"], idle["per_cpu"] * POLL_INTERVAL_S))
    print()
    print("%d kept-alive connections, %g s per load:" % (args.connections, args.seconds))
    for name, _, idle, full in results:
        for kind, run in (("idle", idle), ("full", full)):
            print("- %s, %s polls: %d in %.1f s wall, %.2f s server CPU, %d reconnections" % (
                name, kind, run["done"], run["wall"], run["cpu"], run["reconnects"]))
    by_name = {name: (idle, full) for name, _, idle, full in results}
    idle, full = by_name["built-in server"]
    print("built-in server, idle / full polls per CPU second: %.2f" % (
        idle["per_cpu"] / full["per_cpu"]))
    if "nginx" in by_name:
        print("built-in server / nginx, idle polls per CPU second: %.2f" % (
            idle["per_cpu"] / by_name["nginx"][0]["per_cpu"]))


if __name__ == "__main__":
    main()
