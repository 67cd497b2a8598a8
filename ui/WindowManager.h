// SPDX-License-Identifier: GPL-3.0-or-later
// What the program and an X11 window manager tell each other about the
// program's windows: the frame the manager draws round a window, the marks
// that keep a box out of the task bar and without minimise or maximise
// buttons, and the user's reaching a window that a box blocks. On another
// platform (offscreen, Wayland) nothing is said and nothing is heard.
#pragma once

#include <QMargins>
#include <QRect>

#include <chrono>
#include <functional>
#include <optional>

class QDialog;
class QObject;
class QWidget;

// The window manager that frames the window on the program's X11 display
// tells which frame it draws round each window (_NET_FRAME_EXTENTS).
bool FramesAreTold(QWidget* window);

// Asks the window manager for the frame it will draw round the window, before
// it maps the window, and waits until the manager has read the request, up to
// `timeout`: the frame it answers, or nothing where it answers no such
// request or not in time (after which the program waits no more). The answer
// is also told, as each frame is (ListenForFrameExtents). Makes the native
// window.
std::optional<QMargins> AskFrameExtents(QWidget* window, std::chrono::milliseconds timeout);

// Calls `told` with the window's frame each time the window manager tells it,
// for as long as `listener` lives.
void ListenForFrameExtents(QWidget* window, QObject* listener, std::function<void(QMargins)> told);

// Asks the window manager, just after the window's map request, to keep the
// window where it stands. A manager that reads the request before it first
// shows the window takes that place for the program's own choice: Mutter then
// neither places the window by its own rules nor maximises it for covering
// most of the work area, which it does to a window it places itself.
void AskToStayWhereItStands(QWidget* window);

// Asks for the window's client area at `place` (logical pixels), whatever Qt
// holds: Qt asks only for what differs from its own idea of where the window
// stands, which the X server's notices keep, the late ones too.
void AskForPlaceAndSize(QWidget* window, QRect place);

// Has the window, before it first maps, map minimised (the initial state of
// its WM_HINTS), so that the window manager frames it without showing it.
void MapMinimised(QWidget* window);

// Shows a window mapped minimised as it would have shown, unminimised: a
// window mapped again asks its manager to restore it.
void ShowMappedMinimised(QWidget* window);

// Marks a box before it maps, as every showing needs: no task-bar or pager
// entry of its own, a title bar with its close box only, neither minimised,
// maximised nor resized from its frame. Makes the native window.
void MarkAsBox(QDialog* box);

// While it lives, the box it keeps comes back on top with the input each time
// the user reaches the window it belongs to: activates it, clicks it or
// restores it. A window manager that minimises the box alone leaves nothing
// else to bring it back by, the box's window being out of the task bar and
// the window it belongs to taking no input.
class TBoxKeeper {
public:
  TBoxKeeper(QDialog* box, QWidget* owner);
  ~TBoxKeeper();
  TBoxKeeper(const TBoxKeeper&) = delete;
  TBoxKeeper& operator=(const TBoxKeeper&) = delete;

private:
  QObject* Listener;
};
