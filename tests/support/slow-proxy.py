#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A go-between for a CUPS client and its scheduler, both on Unix sockets, for
the print tests (tests/support/PrivateCups.h).

It passes everything on as it comes, except a large request body: once a
request has sent more than --large bytes with no answer yet, the rest of it
goes on at --rate bytes a second, read no faster than that, so that the
client's writes wait as they would on a slow link. Small requests, the
scheduler's answers and the requests before and after stay quick.

With --buffer, the large body is taken in at once, as a tunnel or a proxy
does, and passed on at --rate all the same: the client sees everything
taken.

With --kill-before-answer PID, the answer to a large request never comes:
the scheduler (process PID) is killed the moment it starts answering, and the
client's connection is closed, as when the scheduler dies once the document
is in and before it has said so.

usage: slow-proxy.py LISTEN TARGET [--rate BYTES] [--large BYTES] [--buffer]
                     [--kill-before-answer PID]
"""
import argparse
import os
import queue
import signal
import socket
import sys
import threading
import time

# Pieces of the throttled body, so that it flows evenly rather than in bursts.
TICK = 0.02


class Link:
    """One client connection and the proxy's own connection to the scheduler."""

    def __init__(self, client, server, options):
        self.client = client
        self.server = server
        self.options = options
        self.unanswered = 0  # bytes sent since the scheduler last answered
        self.closed = threading.Event()

    def close(self):
        self.closed.set()
        for end in (self.client, self.server):
            try:
                end.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    def large(self):
        return self.unanswered > self.options.large

    def buffered_upward(self):
        """Client to scheduler: taken in at once, passed on throttled once
        the request is large."""
        held = queue.Queue()

        def take():
            try:
                while True:
                    data = self.client.recv(65536)
                    held.put(data)
                    if not data:
                        return
            except OSError:
                held.put(b"")
        threading.Thread(target=take, daemon=True).start()
        piece = max(1, int(self.options.rate * TICK))
        try:
            while True:
                data = held.get()
                if not data:
                    break
                while data:
                    if not self.large():
                        room = self.options.large + 1 - self.unanswered
                        part, data = data[:room], data[room:]
                    else:
                        part, data = data[:piece], data[piece:]
                        time.sleep(len(part) / self.options.rate)
                    self.server.sendall(part)
                    self.unanswered += len(part)
        except OSError:
            pass
        try:
            self.server.shutdown(socket.SHUT_WR)
        except OSError:
            pass

    def upward(self):
        """Client to scheduler: throttled once the request is large."""
        if self.options.buffer and self.options.rate:
            return self.buffered_upward()
        try:
            while True:
                if self.options.rate and self.large():
                    piece = max(1, int(self.options.rate * TICK))
                    started = time.monotonic()
                    data = self.client.recv(piece)
                    if not data:
                        break
                    self.server.sendall(data)
                    self.unanswered += len(data)
                    time.sleep(max(0.0, TICK * len(data) / piece - (time.monotonic() - started)))
                else:
                    # No further than the threshold, where slowing down starts.
                    room = self.options.large + 1 - self.unanswered if self.options.rate else 65536
                    data = self.client.recv(max(1, min(65536, room)))
                    if not data:
                        break
                    self.server.sendall(data)
                    self.unanswered += len(data)
        except OSError:
            pass
        try:
            self.server.shutdown(socket.SHUT_WR)
        except OSError:
            pass

    def downward(self):
        """Scheduler to client: its answers, as they come, or none."""
        try:
            while True:
                data = self.server.recv(65536)
                if not data:
                    break
                if self.options.kill_before_answer and self.large():
                    os.kill(self.options.kill_before_answer, signal.SIGKILL)
                    print("killed the scheduler before its answer to a large request", file=sys.stderr, flush=True)
                    break
                self.unanswered = 0
                try:
                    self.client.sendall(data)
                except OSError:
                    # What a tunnel took in, it delivers, even once the client has gone.
                    if not self.options.buffer:
                        raise
        except OSError:
            pass
        self.close()


def serve(client, options):
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        server.connect(options.target)
    except OSError:
        client.close()
        server.close()
        return
    link = Link(client, server, options)
    up = threading.Thread(target=link.upward, daemon=True)
    up.start()
    link.downward()
    up.join()
    client.close()
    server.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("listen")
    parser.add_argument("target")
    parser.add_argument("--rate", type=int, default=0, help="bytes a second for a large body, 0 for no limit")
    parser.add_argument("--large", type=int, default=16384)
    parser.add_argument("--buffer", action="store_true")
    parser.add_argument("--kill-before-answer", type=int, default=0, metavar="PID")
    options = parser.parse_args()

    # The test that started the proxy ends it with SIGTERM.
    signal.signal(signal.SIGTERM, lambda *_: os._exit(0))
    if os.path.exists(options.listen):
        os.unlink(options.listen)
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(options.listen)
    listener.listen(16)
    while True:
        client, _ = listener.accept()
        threading.Thread(target=serve, args=(client, options), daemon=True).start()


if __name__ == "__main__":
    main()
