"""The real program on an X display: its window opens centred with the
described caption and client size, and Enter on the close button that holds
the focus ends it with exit code 0.

usage: xvfb_window_test.py PROGRAM CAPTURE-TOOL OUTPUT-DIR (on a 1024x768 display)"""
import os
import sys

import xwindow

program, capture_tool, out = sys.argv[1:4]
process = xwindow.start(program)
window = xwindow.find_window(process)
assert xwindow.caption(window) == xwindow.CAPTION, xwindow.caption(window)
rect = xwindow.wait_for(lambda: (g := xwindow.geometry(window))[2:] == (902, 614) and g, 10, "the window's size")
# Centred by its outer size 910 x 641 on the 1024 x 768 screen.
assert rect[:2] == (57, 63), rect
xwindow.focus(window)
xwindow.capture(capture_tool, os.path.join(out, "pravolin-start.png"), rect)
xwindow.keys("Return")
code = xwindow.wait_exit(process)
assert code == 0, code
print("1 passed, 0 failed")
