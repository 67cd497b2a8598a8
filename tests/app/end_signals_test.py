# SPDX-License-Identifier: GPL-3.0-or-later
"""The real program ended by the signals that the end of a login or of a
terminal sends: SIGTERM, SIGHUP and SIGINT each end the run in order, with
exit code 0, also while a box is open.

usage: end_signals_test.py --program PROGRAM [CASE]... (on an X display; --list prints the cases)"""
import signal
import unittest

import cases
import xwindow

ABOUT = "A propos"
TITLE = "Pravolin"  # the refusal box's caption, the title of the program file as built
SIGNALS = (signal.SIGTERM, signal.SIGHUP, signal.SIGINT)


class EndedBySignal(unittest.TestCase):
    def started(self):
        process = xwindow.start(cases.options.program)
        self.addCleanup(xwindow.end, process)
        window = xwindow.find_window(process)
        xwindow.focus(window)
        return process, window

    def assert_ends_with_code_0(self, process, number):
        process.send_signal(number)
        self.assertEqual(xwindow.wait_exit(process, timeout=3), 0)
        # Its window goes with it.
        xwindow.wait_for(lambda: xwindow.gone(process, xwindow.CAPTION), 5, "the window to go")

    def test_each_signal_ends_it_with_code_0(self):
        for number in SIGNALS:
            with self.subTest(signal=number.name):
                process, _ = self.started()
                self.assert_ends_with_code_0(process, number)

    def test_each_signal_ends_it_while_the_about_box_is_open(self):
        for number in SIGNALS:
            with self.subTest(signal=number.name):
                process, _ = self.started()
                xwindow.keys("F1")
                xwindow.find_window(process, caption=ABOUT)
                self.assert_ends_with_code_0(process, number)

    def test_a_signal_ends_it_while_a_message_box_is_open(self):
        process, window = self.started()
        # The About box through its tool button, closed again, then a refusal.
        x, y = xwindow.geometry(window)[:2]
        xwindow.click(x + 144 + 12, y + 4 + 12)
        xwindow.find_window(process, caption=ABOUT)
        xwindow.keys("Return")
        xwindow.wait_for(lambda: xwindow.gone(process, ABOUT), 5, "the About box to close")
        xwindow.click(x + 288 + 28, y + 48 + 10)
        xwindow.keys("ctrl+a")
        xwindow.type_text("x")
        xwindow.keys("F9")
        xwindow.find_window(process, caption=TITLE)
        self.assert_ends_with_code_0(process, signal.SIGTERM)


if __name__ == "__main__":
    cases.main("program")
