#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A TCP forwarder on the loopback for the print tests: what a print server
reached over a slow or awkward network looks like to the program.

It listens on a free port, which it prints on its first line, and passes
each connection on to TARGET as it comes, with Nagle's algorithm left on on
both sides (a small write waits for the last one's acknowledgement, as with
a common port forwarder). Each direction may be slowed down: at most
--up-rate / --down-rate bytes a second (read no faster, with little room for
what is not passed on yet, so the sender's writes wait as on a slow link), --latency seconds late, and the scheduler's
answers cut into two pieces --pause seconds apart. With --buffer, it takes
whatever comes at once, as an SSH tunnel or a proxy does, and only passes it
on at the rate: the sender sees everything taken, then nothing for as long as
the slow link takes. With --hold-after-chunk-size, it holds what follows
the size line of each chunk the program sends for that many seconds, as an
SSH tunnel does that passes the size on in a packet of its own and the data
in the next.

usage: forwarder.py TARGET-PORT [--up-rate B] [--down-rate B] [--latency S] [--pause S] [--buffer]
                    [--hold-after-chunk-size S]
"""
import argparse
import queue
import re
import signal
import os
import socket
import threading
import time

# Pieces of a throttled stream, so that it flows evenly rather than in bursts.
TICK = 0.02
# The size line of a chunk of a chunked HTTP body, at a piece's start or after a line.
CHUNK_SIZE = re.compile(rb"(?:^|\r\n)[0-9A-Fa-f]+\r\n")


class Direction:
    """One way of one connection: read, delay, cut, throttle, write."""

    def __init__(self, source, target, rate, latency, pause, buffer=False, hold=0.0):
        self.source, self.target = source, target
        self.rate, self.latency, self.pause, self.hold = rate, latency, pause, hold
        # A throttled direction reads only as fast as it writes, unless it buffers.
        self.paced = rate and not buffer
        self.queue = queue.Queue(maxsize=2 if self.paced else 0)

    def read(self):
        size = max(1, int(self.rate * TICK)) if self.paced else 65536
        try:
            while True:
                data = self.source.recv(size)
                if not data:
                    break
                self.queue.put((time.monotonic() + self.latency, data))
        except OSError:
            pass
        self.queue.put((time.monotonic() + self.latency, b""))

    def send(self, data):
        if not self.rate:
            self.target.sendall(data)
            return
        step = max(1, int(self.rate * TICK))
        for start in range(0, len(data), step):
            piece = data[start:start + step]
            self.target.sendall(piece)
            time.sleep(len(piece) / self.rate)

    def write(self):
        try:
            while True:
                due, data = self.queue.get()
                time.sleep(max(0.0, due - time.monotonic()))
                if not data:
                    break
                if self.hold:
                    start = 0
                    for size in CHUNK_SIZE.finditer(data):
                        self.send(data[start:size.end()])
                        time.sleep(self.hold)
                        start = size.end()
                    self.send(data[start:])
                elif self.pause and len(data) > 1:
                    self.send(data[:len(data) // 2])
                    time.sleep(self.pause)
                    self.send(data[len(data) // 2:])
                else:
                    self.send(data)
        except OSError:
            pass
        try:
            self.target.shutdown(socket.SHUT_WR)
        except OSError:
            pass

    def start(self):
        threads = [threading.Thread(target=f, daemon=True) for f in (self.read, self.write)]
        for thread in threads:
            thread.start()
        return threads


def serve(client, options):
    try:
        server = socket.create_connection(("127.0.0.1", options.target))
    except OSError:
        client.close()
        return
    up = Direction(client, server, options.up_rate, options.latency, 0, options.buffer, options.hold_after_chunk_size)
    down = Direction(server, client, options.down_rate, options.latency, options.pause, options.buffer)
    for thread in up.start() + down.start():
        thread.join()
    client.close()
    server.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("target", type=int)
    parser.add_argument("--up-rate", type=int, default=0)
    parser.add_argument("--down-rate", type=int, default=0)
    parser.add_argument("--latency", type=float, default=0.0)
    parser.add_argument("--pause", type=float, default=0.0)
    parser.add_argument("--buffer", action="store_true")
    parser.add_argument("--hold-after-chunk-size", type=float, default=0.0)
    options = parser.parse_args()
    signal.signal(signal.SIGTERM, lambda *_: os._exit(0))
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    if options.up_rate and not options.buffer:
        # What the forwarder takes in is what it has passed on, give or take
        # a few kilobytes: the client's kernel sees the link's own pace.
        listener.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    print(listener.getsockname()[1], flush=True)
    while True:
        client, _ = listener.accept()
        threading.Thread(target=serve, args=(client, options), daemon=True).start()


if __name__ == "__main__":
    main()
