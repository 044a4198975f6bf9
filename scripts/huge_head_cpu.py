#!/usr/bin/env python3
"""The CPU a viewer's HTTP transfer spends on answers with huge heads.

Serves, on 127.0.0.1, an answer whose ETag is HEAD_MIB MiB long to every
request (keep-alive, whatever the request asks), and runs the measuring
program bench/head_cost against it: one GET per interval, as the viewer
polls its live feed, for the given time. Prints the program's line (polls,
outcomes, CPU seconds of all its threads, wall seconds).

Usage: scripts/huge_head_cpu.py [--build DIR] [--program PATH]
                                [--seconds 120] [--interval-ms 10000] [--head-mib 4]
                                [--head-ms MS]   (the transfer's bound on a head)
"""
import argparse
import os
import socket
import subprocess
import sys
import threading

HERE = os.path.dirname(os.path.abspath(__file__))


def serve(listener, answer):
    def one(conn):
        with conn:
            buffered = b""
            while True:
                end = buffered.find(b"\r\n\r\n")
                if end < 0:
                    try:
                        data = conn.recv(1 << 20)
                    except OSError:  # the client gave up on the head and reset
                        return
                    if not data:
                        return
                    buffered += data
                    continue
                buffered = buffered[end + 4:]
                try:
                    conn.sendall(answer)
                except OSError:
                    return

    while True:
        try:
            conn, _ = listener.accept()
        except OSError:
            return
        threading.Thread(target=one, args=(conn,), daemon=True).start()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    parser.add_argument("--program", default=None)
    parser.add_argument("--seconds", type=int, default=120)
    parser.add_argument("--interval-ms", type=int, default=10000)
    parser.add_argument("--head-mib", type=float, default=4)
    parser.add_argument("--head-ms", type=int, default=None)
    args = parser.parse_args()
    program = args.program or os.path.join(args.build, "bench", "head_cost")
    tag = b'"' + b"e" * int(args.head_mib * 1024 * 1024) + b'"'
    body = b"Fort Wayne Mad Ants\r\nLakeland Magic\r\n"
    answer = (b"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nETag: " + tag
              + b"\r\nContent-Length: " + str(len(body)).encode() + b"\r\n\r\n" + body)
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    threading.Thread(target=serve, args=(listener, answer), daemon=True).start()
    url = "http://127.0.0.1:%d/webcast/feed.txt" % listener.getsockname()[1]
    command = [program, url, str(args.seconds), str(args.interval_ms)]
    if args.head_ms is not None:
        command.append(str(args.head_ms))
    done = subprocess.run(command,
                          capture_output=True, text=True, timeout=args.seconds + 600)
    sys.stdout.write(done.stdout)
    sys.stderr.write(done.stderr)
    listener.close()
    return done.returncode


if __name__ == "__main__":
    sys.exit(main())
