# SPDX-License-Identifier: GPL-3.0-or-later
"""The real program under a window manager (openbox) on a screen smaller than
its window: it opens as large as the screen allows, its frame centred where it
fits and at the screen's edge where it does not, title bar on the screen, with
the scroll bars that reach the rest of the layout, whose context menu is
French.

usage: xvfb_small_screen_test.py --program PROGRAM --capture CAPTURE-TOOL --out OUTPUT-DIR [CASE]...
(on a display smaller than 904x639 in one direction at least, under openbox,
with a session bus; --list prints the cases)"""
import os
import unittest

import pyatspi

import accessible
import cases
import xwindow

CLIENT = (902, 614)  # the client area where the screen is large enough
LAYOUT = (897, 602)  # what the controls cover


class OnASmallScreen(unittest.TestCase):
    def setUp(self):
        self.process = xwindow.start_read(cases.options.program)
        self.addCleanup(xwindow.end, self.process)
        self.window = xwindow.find_window(self.process)
        self.screen = xwindow.screen_size()
        left, right, top, bottom = xwindow.frame_extents(self.window)
        outer = (CLIENT[0] + left + right, CLIENT[1] + top + bottom)
        self.assertTrue(outer[0] > self.screen[0] or outer[1] > self.screen[1], "the screen is large enough")
        # The formula's place, and the largest size that fits where the outer size does not.
        self.expected = xwindow.centred(outer, self.screen) + tuple(min(o, s) for o, s in zip(outer, self.screen))

    def test_it_opens_in_the_screen_with_its_title_bar_and_its_scroll_bars(self):
        frame = xwindow.wait_for(lambda: (f := xwindow.frame_geometry(self.window)) == self.expected and f, 10,
                                 "the window placed in the screen: %r" % (self.expected,))
        self.assertGreaterEqual(frame[1], 0)  # the title bar can be reached to drag the window
        app = xwindow.wait_for(accessible.application, 20, "the program on the accessibility bus")
        width, height = xwindow.geometry(self.window)[2:]
        bars = xwindow.wait_for(lambda: [b for b in accessible.by_role(app, pyatspi.ROLE_SCROLL_BAR)
                                         if accessible.showing(b)], 5, "the scroll bars")
        # The lower window scrolls vertically, and the vertical bar leaves less than the layout's width.
        self.assertLess(height, LAYOUT[1])
        self.assertEqual(len(bars), 2)
        xwindow.move_pointer(self.screen[0] - 1, self.screen[1] - 1)
        name = "pravolin-openbox-%dx%d.png" % self.screen
        xwindow.capture(cases.options.capture, os.path.join(cases.options.out, name), (0, 0) + self.screen)

    def test_a_scroll_bars_context_menu_is_in_french(self):
        app = xwindow.wait_for(accessible.application, 20, "the program on the accessibility bus")
        bars = xwindow.wait_for(lambda: [b for b in accessible.by_role(app, pyatspi.ROLE_SCROLL_BAR)
                                         if accessible.showing(b)], 5, "the scroll bars")
        x, y, width, height = bars[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        menus = accessible.popup_menus()
        self.addCleanup(menus.close)
        xwindow.click(x + width // 2, y + height // 2, 3)
        menus.wait(lambda seen: seen, 5, "the scroll bar's menu")
        items = {name for name in menus.taken[0] if name}
        self.assertIn("Défiler jusqu'ici", items)
        self.assertFalse({"Scroll here", "Top", "Bottom", "Left edge", "Right edge"} & items, items)
        xwindow.keys("Escape")


if __name__ == "__main__":
    cases.main("program", "capture", "out")
