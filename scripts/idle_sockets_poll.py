#!/usr/bin/env python3
"""How long a viewer's poll waits while idle sockets hold the built-in server.

Starts ambrevion-webcast-server on a free port of 127.0.0.1, opens IDLE
connections that never send a byte, then times one GET of the live feed on
a new connection (the viewer's poll), and prints the seconds to the whole
answer. Everything ends by itself (the poll gives up after --give-up s).

Usage: scripts/idle_sockets_poll.py [--build DIR] [--server PATH] [--idle 1000]
"""
import argparse
import os
import resource
import socket
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
CODE = "20191108100410"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def poll(port, give_up):
    started = time.monotonic()
    s = socket.create_connection(("127.0.0.1", port), timeout=give_up)
    s.sendall(("GET /webcast/%s.txt HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"
               % CODE).encode())
    received = b""
    while True:
        data = s.recv(65536)
        if not data:
            break
        received += data
    s.close()
    return time.monotonic() - started, received.split(b"\r\n", 1)[0].decode(errors="replace")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    parser.add_argument("--server", default=None)
    parser.add_argument("--idle", type=int, default=1000)
    parser.add_argument("--give-up", type=float, default=300)
    args = parser.parse_args()
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    want = args.idle + 256
    if soft < want:
        resource.setrlimit(resource.RLIMIT_NOFILE, (min(want, hard), hard))
    server = args.server or os.path.join(args.build, "ambrevion-webcast-server")
    port = free_port()
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    process = subprocess.Popen([server, "--port", str(port)], env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + 10
        while True:
            try:
                seconds, status = poll(port, 10)
                break
            except OSError:
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.05)
        print("no idle sockets: %.3f s (%s)" % (seconds, status))
        idle = []
        for _ in range(args.idle):
            s = socket.socket()
            s.setblocking(False)
            s.connect_ex(("127.0.0.1", port))
            idle.append(s)
        time.sleep(0.5)  # the handshakes complete
        try:
            seconds, status = poll(port, args.give_up)
            print("%d idle sockets: %.3f s (%s)" % (args.idle, seconds, status))
        except OSError as error:
            print("%d idle sockets: no answer within %.0f s (%s)" % (args.idle, args.give_up, error))
        for s in idle:
            s.close()
    finally:
        process.terminate()
        process.wait(10)


if __name__ == "__main__":
    sys.exit(main())
