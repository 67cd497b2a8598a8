// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program's windows open. A window manager tells the frame it draws
// round a window only once asked, as the window is shown, or once it has
// framed it, so a window is placed by the frame it is expected to get before
// it shows, and again by each frame the window manager tells, until the
// window is moved by someone else. Where no frame is told, by the frame
// measured once the window shows; without a window manager a window has no
// frame at all.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QSize>

#include <functional>

class QScreen;
class QWidget;

// Centred: half the free width and height, each raised to 0 when negative.
QPoint ScreenCenterPosition(QSize screen, QSize window);

// The screen that shows the program's active window, or the primary screen
// when none of its windows is active.
QScreen* ProgramScreen();

// A top-level window's place: its frame's top-left corner on the desktop and
// the size of its client area.
struct TWindowPlace {
  QPoint Frame;
  QSize Client;
  bool operator==(const TWindowPlace&) const = default;
};

// Where a window goes for a frame of the given margins.
using TPlaceRule = std::function<TWindowPlace(QMargins frame)>;

// Places a window that has never been shown by `rule`: at once for the frame
// `expected`, and again for each frame of its own that becomes known.
void PlaceByFrame(QWidget* window, QMargins expected, TPlaceRule rule);

// Activates a window that has just been shown, at once or, where its
// placement holds it back minimised until it is placed by its frame
// (PlaceByFrame), once it shows: the window manager would restore it at once.
void ActivateOnceShown(QWidget* window);

// Places a window that has never been shown, at its size, with its frame in
// the middle of ProgramScreen(). Its frame is expected to be that of the
// program's active window, which the same window manager drew.
void CenterOnScreen(QWidget* window);
