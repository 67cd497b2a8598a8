# SPDX-License-Identifier: GPL-3.0-or-later
"""The real program where no X display can be opened: one French line on
standard error, nothing on standard output, and exit code 1.

usage: no_display_test.py --program PROGRAM [CASE]... (--list prints the cases)"""
import os
import subprocess
import unittest

import cases


def free_display():
    """A display number no X server of this machine listens on."""
    number = 4321
    while os.path.exists("/tmp/.X11-unix/X%d" % number) or os.path.exists("/tmp/.X%d-lock" % number):
        number += 1
    return ":%d" % number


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

    def test_no_display_named(self):
        for display in (None, ""):
            with self.subTest(display=display):
                self.check(display, "Impossible d'ouvrir l'affichage : la variable DISPLAY n'est pas définie.")


if __name__ == "__main__":
    cases.main("program")
