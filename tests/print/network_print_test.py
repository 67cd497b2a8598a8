# SPDX-License-Identifier: GPL-3.0-or-later
"""The real program printing over the networks users have, on an X display
and read as a screen reader does: a private CUPS scheduler reached over TCP
through the tests' forwarder (tests/support/forwarder.py), which leaves
Nagle's algorithm on and may cut the answers, throttle each direction and
add latency; or over a loopback shaped by the kernel (in-netns.sh), where
the test runs as root. For each path: the job's end state at the scheduler,
the box the program shows (if any), and, all along the exchange, a screen
reader's read of the entry fields and a key typed into one of them, each
answered within 100 ms of the same window's slowest answer before the print,
but for a rare sample. Each case prints what it measured.

usage: network_print_test.py --program PROGRAM --python PYTHON [CASE]...
(on an X display with a session bus; --list prints the cases)"""
import os
import subprocess
import sys
import time
import unittest

import pyatspi

import accessible
import cases
import private_cups
import xwindow

SUPPORT = os.path.dirname(os.path.abspath(private_cups.__file__))
FIELD = "Hauteur de la traverse A"
FIELD_PLACE = (40, 120, 57, 21)
# What the window answers within during the print, beyond its slowest answer
# before it (on a busy machine, the machine's share): a screen reader's read,
# a key's handling. A window blocked by the exchange is late at every request
# it meets, for hundreds of milliseconds; the machine may still hold the
# program back once in a while during the print alone, so one sample in fifty
# may be late, never by a second.
ANSWERED_WITHIN = 0.100
LATE_SHARE = 1 / 50
NEVER_LATER = 1.0
# The samples of the window before the print.
IDLE_SAMPLES = 20
# After its job has arrived, the program still has the scheduler's answer to read.
AFTER_ARRIVAL = 1.0
TIMED_OUT = "Erreur système 110 : Connection timed out."


class NetworkPrint(unittest.TestCase):
    def print_over(self, forwarding=(), stopped=False):
        try:
            cups = private_cups.PrivateCups()
        except FileNotFoundError as missing:
            self.skipTest("no %s" % missing)
        self.addCleanup(cups.close)
        cups.add_printer("Atelier")
        port = cups.port
        if forwarding is not None:
            forwarder = subprocess.Popen([cases.options.python, os.path.join(SUPPORT, "forwarder.py"), str(cups.port),
                                          *forwarding], stdout=subprocess.PIPE, text=True)
            self.addCleanup(forwarder.wait)
            self.addCleanup(forwarder.terminate)
            port = int(forwarder.stdout.readline())
        env = dict(cups.env, CUPS_SERVER="127.0.0.1:%d" % port, LC_ALL="C.UTF-8")
        process = xwindow.start(cases.options.program, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", **env)
        self.addCleanup(xwindow.end, process)
        window = xwindow.find_window(process)
        xwindow.focus(window)
        origin = xwindow.geometry(window)
        app = xwindow.wait_for(accessible.application, 20, "the program on the accessibility bus")
        fields = list(accessible.by_name(app, pyatspi.ROLE_TEXT).values())
        field = accessible.by_name(app, pyatspi.ROLE_TEXT)[FIELD]
        xwindow.click(origin[0] + FIELD_PLACE[0] + 10, origin[1] + FIELD_PLACE[1] + 10)
        xwindow.wait_for(lambda: accessible.focused(field), 5, "the focus in " + FIELD)

        idle_reads, idle_presses = [], []
        for _ in range(IDLE_SAMPLES):
            read, press = self.sample(fields, field)
            idle_reads.append(read)
            idle_presses.append(press)

        xwindow.keys("ctrl+p")
        xwindow.find_window(process, 10, "Information")
        if stopped:
            cups.stop()
            self.addCleanup(cups.resume)
        xwindow.keys("Return")
        xwindow.wait_for(lambda: xwindow.gone("Information"), 10, "the question's end")

        reads, presses = [], []
        box, arrived_at = None, None
        started = time.monotonic()
        while time.monotonic() - started < 90:
            if not xwindow.gone("Pravolin"):
                box = [n.name for window in app if window.getRole() != pyatspi.ROLE_FRAME
                       for n in accessible.nodes(window) if n.getRole() == pyatspi.ROLE_LABEL and n.name]
                break
            if arrived_at is None and cups.arrived():
                arrived_at = time.monotonic()
            if arrived_at is not None and time.monotonic() - arrived_at > AFTER_ARRIVAL:
                break
            read, press = self.sample(fields, field)
            reads.append(read)
            presses.append(press)
        arrived = cups.arrived()
        jobs = cups.jobs() if not stopped else {}
        print("%s: %.1f s, jobs %s, printed %s, box %s, slowest read %.1f ms, slowest key %.1f ms (%d of each), "
              "before the print %.1f ms and %.1f ms" % (
                  self._testMethodName, time.monotonic() - started, jobs, arrived, box, 1000 * max(reads),
                  1000 * max(presses), len(reads), 1000 * max(idle_reads), 1000 * max(idle_presses)),
              file=sys.stderr)
        return arrived, box, (reads, idle_reads), (presses, idle_presses)

    @staticmethod
    def sample(fields, field):
        """The time a screen reader's read of the fields takes, and a key's in
        the field, to its handling (or a box that opened meanwhile and took it)."""
        begun = time.monotonic()
        for node in fields:
            node.name, accessible.text_of(node)
        read = time.monotonic() - begun
        before = accessible.text_of(field)
        xwindow.keys("BackSpace" if before.endswith("5") else "5")
        pressed = time.monotonic()
        xwindow.wait_for(lambda: accessible.text_of(field) != before or not xwindow.gone("Pravolin"), 5,
                         "the key in " + FIELD)
        return read, time.monotonic() - pressed

    def assertAnsweredAllAlong(self, measured, what):
        samples, idle = measured
        slowest_idle = max(idle)
        late = [t for t in samples if t >= slowest_idle + ANSWERED_WITHIN]
        self.assertLessEqual(len(late), max(1, int(len(samples) * LATE_SHARE)),
                             "%s late %d times of %d (slowest before the print %.3f s): %s"
                             % (what, len(late), len(samples), slowest_idle, late))
        self.assertLess(max(samples), slowest_idle + NEVER_LATER, what)

    def check_printed(self, forwarding):
        arrived, box, reads, presses = self.print_over(forwarding)
        self.assertEqual((len(arrived), box), (1, None))
        self.assertAnsweredAllAlong(reads, "the screen reader's read")
        self.assertAnsweredAllAlong(presses, "the key")

    def test_nagle_left_on(self):
        self.check_printed([])

    def test_answers_in_pieces_100_ms_apart(self):
        self.check_printed(["--pause", "0.1"])

    def test_link_at_160_kbits(self):
        # Shaped by the kernel where in-netns.sh could make a network of its own.
        shaped = os.environ.get("PRAVOLIN_SHAPED_LOOPBACK") == "160kbit"
        self.check_printed(None if shaped else ["--up-rate", "20000", "--down-rate", "20000"])

    def test_upload_at_4000_bytes_a_second(self):
        self.check_printed(["--up-rate", "4000"])

    def test_upload_at_2000_bytes_a_second(self):
        # The window's document takes over 30 s, the program's patience, to go
        # up, and the kernel holds part of it meanwhile.
        self.check_printed(["--up-rate", "2000"])

    def test_latency_of_300_ms(self):
        self.check_printed(["--latency", "0.3"])

    def test_stopped_scheduler(self):
        arrived, box, reads, presses = self.print_over([], stopped=True)
        self.assertEqual(arrived, [])
        self.assertIsNotNone(box)
        self.assertIn(TIMED_OUT, box)
        self.assertAnsweredAllAlong(reads, "the screen reader's read")
        self.assertAnsweredAllAlong(presses, "the key")


if __name__ == "__main__":
    cases.main("program", "python")
