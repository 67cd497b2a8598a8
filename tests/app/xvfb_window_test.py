# SPDX-License-Identifier: GPL-3.0-or-later
"""The real program on an X display without a window manager: its window
opens centred, with its caption and its client size, active, the focus mark on
the close button, which Enter and Alt+F end it with at once; and a copy of the
program under another name keeps the program's window class and takes its
title from its own name.

usage: xvfb_window_test.py --program PROGRAM --capture CAPTURE-TOOL --out OUTPUT-DIR
                           --desktop DESKTOP-FILE [CASE]...
(on a 1024x768 display, with a session bus; --list prints the cases)"""
import os
import re
import shutil
import tempfile
import unittest

import pyatspi

import accessible
import cases
import xwindow


def startup_window_class(desktop_file):
    with open(desktop_file, encoding="utf-8") as entry:
        return re.search(r"^StartupWMClass=(.*)$", entry.read(), re.M).group(1)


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


class StartedAlone(unittest.TestCase):
    """With nobody to give the window the focus: the program takes it."""

    def test_the_close_button_shows_its_focus_mark_and_alt_f_ends_it_at_once(self):
        process = xwindow.start_read(cases.options.program)
        self.addCleanup(xwindow.end, process)
        window = xwindow.find_window(process)
        # Keys would go to the window under the pointer if the window had no focus.
        xwindow.move_pointer(0, 0)
        xwindow.wait_for(lambda: xwindow.input_focus() == int(window), 5, "the window's focus")
        app = xwindow.wait_for(accessible.application, 20, "the program on the accessibility bus")
        close = accessible.by_name(app, pyatspi.ROLE_PUSH_BUTTON)["Fermer"]
        xwindow.wait_for(lambda: accessible.focused(close), 5, "the focus on the close button")
        xwindow.keys("alt+f")
        self.assertEqual(xwindow.wait_exit(process, timeout=3), 0)

    def start_copy(self, name):
        """A copy of the program under another file name, started: its process and main window."""
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        copy = os.path.join(folder, name)
        shutil.copy(cases.options.program, copy)
        process = xwindow.start(copy)
        self.addCleanup(xwindow.end, process)
        return process, xwindow.find_window(process)

    @staticmethod
    def refuse_an_entry(window):
        """A letter in the upper width, then F9: the refusal box opens."""
        x, y = xwindow.geometry(window)[:2]
        xwindow.click(x + 288 + 28, y + 48 + 10)
        xwindow.keys("ctrl+a")
        xwindow.type_text("x")
        xwindow.keys("F9")

    def test_a_renamed_copy_keeps_the_window_class_and_takes_its_own_title(self):
        process, window = self.start_copy("pravolin-atelier")
        self.assertEqual(xwindow.window_class(window), ("pravolin", "Pravolin"))
        self.assertEqual(xwindow.window_class(window)[1], startup_window_class(cases.options.desktop))
        # The refusal box is captioned with the title, which comes from the file's name.
        self.refuse_an_entry(window)
        box = xwindow.find_window(process, caption="Pravolin-atelier")
        self.assertEqual(xwindow.window_class(box), ("pravolin", "Pravolin"))

    def test_a_copy_named_dot_pravolin_has_the_empty_title(self):
        process, window = self.start_copy(".pravolin")
        self.refuse_an_entry(window)
        # The refusal box: the program's one other visible window, captioned with the empty title.
        others = lambda: [w for w in xwindow.run("xdotool", "search", "--onlyvisible", "--pid", str(process.pid),
                                                 "", check=False).split()
                          if w != window and xwindow.geometry(w)[2:] != xwindow.screen_size()]
        box, = xwindow.wait_for(others, 10, "the refusal box")
        self.assertEqual((xwindow.prop(box, "_NET_WM_NAME"), xwindow.prop(box, "WM_NAME")), ("", ""))
        self.assertEqual(xwindow.caption(window), xwindow.CAPTION)


if __name__ == "__main__":
    cases.main("program", "capture", "out", "desktop")
