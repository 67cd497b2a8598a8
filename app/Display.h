// SPDX-License-Identifier: GPL-3.0-or-later
// The display the program opens its windows on, checked before the
// application is made: Qt, when it cannot open its display, ends the program
// with an English message and an abort. And what the program writes on X11
// itself: an empty caption.
#pragma once

#include <string>

class QWidget;

// What keeps the program from opening its X11 display, as one French line
// (UTF-8), or an empty text when it opens. Checked only where Qt would try
// X11 alone: another platform named by the -platform argument or
// QT_QPA_PLATFORM, a list of platforms to fall back on, or a Wayland session
// is left to Qt. The display is the -display argument, else DISPLAY. Costs one
// connection, closed again.
std::string DisplayFailure(int argc, char** argv);

// Gives a top-level window whose title is empty an empty caption on X11: Qt
// would name it after the application instead. Does nothing on another
// platform or before the window's native window exists.
void ShowEmptyCaption(const QWidget* window);
