// SPDX-License-Identifier: GPL-3.0-or-later
// The display the program opens its windows on, checked before the
// application is made: Qt, when it cannot open its display, ends the program
// with an English message and an abort. And what the program writes on X11
// itself: an empty caption.
#pragma once

#include <string>

class QWidget;
struct xcb_connection_t;

// The program opens its windows on X11: in a Wayland session through
// XWayland, since Wayland lets no program place its own window and the main
// window opens centred. A platform named by the -platform argument or
// QT_QPA_PLATFORM (wayland, for a window of Wayland's own, placed by the
// compositor) is left as named. Sets QT_QPA_PLATFORM for Qt before the
// application is made; returns argc, for the application's constructor.
int& ChoosePlatform(int& argc, char** argv);

// What keeps the program from opening its X11 display, as one French line
// (UTF-8), or an empty text when it opens. Checked only where Qt would try
// X11 alone: another platform named by the -platform argument or
// QT_QPA_PLATFORM, or a list of platforms to fall back on, is left to Qt. The
// display is the -display argument, else DISPLAY. A display that takes the
// connection and does not answer it within seconds does not open either. In a
// Wayland session the line also tells how to open the window on Wayland
// itself.
//
// The check's connection stays open until Close (or the check's end): an X
// server whose last client leaves resets, and for that moment refuses the
// next connection, which would be Qt's.
class TDisplayCheck {
public:
  TDisplayCheck(int argc, char** argv);
  ~TDisplayCheck() { Close(); }
  TDisplayCheck(const TDisplayCheck&) = delete;
  TDisplayCheck& operator=(const TDisplayCheck&) = delete;

  const std::string& Failure() const { return FFailure; }
  // Once Qt holds its own connection.
  void Close();

private:
  std::string FFailure;
  xcb_connection_t* Connection = nullptr;
};

// Gives a top-level window whose title is empty an empty caption on X11: Qt
// would name it after the application instead. Does nothing on another
// platform or before the window's native window exists.
void ShowEmptyCaption(const QWidget* window);
