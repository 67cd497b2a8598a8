# SPDX-License-Identifier: GPL-3.0-or-later
"""The real program where no X display can be opened: one French line on
standard error, nothing on standard output, and exit code 1. A display that
takes the connection and never answers it (a server resetting when it took
it) is one that does not open, told after the program's patience.

usage: no_display_test.py --program PROGRAM [CASE]... (--list prints the cases)"""
import os
import socket
import subprocess
import time
import unittest

import cases


def free_display():
    """A display number no X server of this machine listens on."""
    number = 4321
    while os.path.exists("/tmp/.X11-unix/X%d" % number) or os.path.exists("/tmp/.X%d-lock" % number):
        number += 1
    return ":%d" % number


# How long the program waits for a display to answer its connection.
PATIENCE = 10


def silent_display():
    """A display that takes connections and never answers them, as a listening
    socket nobody reads from: the socket and its display name."""
    number = 4321
    while True:
        server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            # In the abstract namespace, where libxcb looks first; the file
            # system's name stays free.
            server.bind("\0/tmp/.X11-unix/X%d" % number)
        except OSError:
            server.close()
            number += 1
            continue
        if os.path.exists("/tmp/.X11-unix/X%d" % number):
            server.close()
            number += 1
            continue
        server.listen(8)
        return server, ":%d" % number


class WithoutADisplay(unittest.TestCase):
    def run_program(self, display):
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE", "WAYLAND_DISPLAY")}
        if display is not None:
            env["DISPLAY"] = display
        return subprocess.run([cases.options.program], env=env, capture_output=True, timeout=30)

    def check(self, display, line):
        done = self.run_program(display)
        self.assertEqual(done.returncode, 1, done.stderr)
        self.assertEqual(done.stdout, b"")
        self.assertEqual(done.stderr.decode("utf-8"), line + "\n")

    def test_an_unreachable_display(self):
        display = free_display()
        self.check(display, "Impossible d'ouvrir l'affichage « %s »." % display)

    def test_a_display_that_never_answers(self):
        server, display = silent_display()
        self.addCleanup(server.close)
        started = time.monotonic()
        self.check(display, "Impossible d'ouvrir l'affichage « %s »." % display)
        self.assertGreaterEqual(time.monotonic() - started, PATIENCE * 0.9)

    def test_no_display_named(self):
        for display in (None, ""):
            with self.subTest(display=display):
                self.check(display, "Impossible d'ouvrir l'affichage : la variable DISPLAY n'est pas définie.")


if __name__ == "__main__":
    cases.main("program")
