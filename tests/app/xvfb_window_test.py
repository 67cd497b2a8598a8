"""The real program on an X display: its window opens centred, with its
caption and its client size, and Enter on the close button, which holds the
focus at start-up, ends it with exit code 0.

usage: xvfb_window_test.py --program PROGRAM --capture CAPTURE-TOOL --out OUTPUT-DIR [CASE]...
(on a 1024x768 display; --list prints the cases)"""
import os
import unittest

import cases
import xwindow


class StartedProgram(unittest.TestCase):
    def setUp(self):
        self.process = xwindow.start(cases.options.program)
        self.addCleanup(xwindow.end, self.process)
        self.window = xwindow.find_window(self.process)

    def test_opens_centred_with_its_caption_and_client_size(self):
        self.assertEqual(xwindow.caption(self.window), xwindow.CAPTION)
        rect = xwindow.wait_for(lambda: (g := xwindow.geometry(self.window))[2:] == (902, 614) and g, 10,
                                "the window's size")
        # Centred by its outer size 910 x 641 on the 1024 x 768 screen.
        self.assertEqual(rect[:2], (57, 63))
        xwindow.focus(self.window)
        xwindow.capture(cases.options.capture, os.path.join(cases.options.out, "pravolin-start.png"), rect)

    def test_enter_on_the_close_button_ends_it_with_code_0(self):
        xwindow.focus(self.window)
        xwindow.keys("Return")
        self.assertEqual(xwindow.wait_exit(self.process), 0)


if __name__ == "__main__":
    cases.main("program", "capture", "out")
