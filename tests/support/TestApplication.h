// SPDX-License-Identifier: GPL-3.0-or-later
// The application both test mains run the tests under: the program's own,
// offscreen, on one screen of 1024 x 768 pixels at 96 per inch, the size of
// the X server the tests of the real program run on. Its windows have a
// frame of 2 pixels all round, drawn by nobody, as a window manager's. The
// environment's PRAVOLIN_OFFSCREEN_SCREEN may name another screen file, for
// a run at QT_SCALE_FACTOR on a screen as many times larger.
#pragma once

#include <memory>

class TApplication;

std::unique_ptr<TApplication> MakeTestApplication(int& argc, char** argv);
