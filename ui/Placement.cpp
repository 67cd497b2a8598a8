// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Placement.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>

#include "ui/WindowManager.h"

namespace {

// Places a window by its rule for a frame, and again each time the window
// manager tells the window's frame or changes it, until something else moves
// the window: the user, most likely, whose place it keeps. The window is
// placed by its client area, which the window manager leaves where it is
// asked to put it whatever frame it draws round it.
class TFramePlacer final : public QObject {
public:
  TFramePlacer(QWidget* window, QMargins expected, TPlaceRule rule)
      : QObject(window), Window(window), Rule(std::move(rule)) {
    PlaceFor(expected);
    window->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    QWindow* handle = Window->windowHandle();
    if (watched == Window) {
      switch (event->type()) {
        case QEvent::Show:
          // The native window is made, not mapped yet.
          ListenForFrameExtents(Window, this, [this](QMargins frame) {
            Told = true;
            PlaceFor(frame);
          });
          RequestFrameExtents(Window);
          handle->installEventFilter(this);
          break;
        case QEvent::Move:
          if (Window->geometry() == Asked)
            Settled = true;
          else if (Settled)
            deleteLater();
          break;
        case QEvent::Hide:
          deleteLater();
          break;
        default:
          break;
      }
    } else if (watched == handle && event->type() == QEvent::Expose && handle->isExposed()) {
      handle->removeEventFilter(this);
      // Where the window manager tells no frame, the frame it drew, as Qt
      // measures it now that the window shows; none without a window manager.
      if (!Told && !FramesAreTold(Window)) PlaceFor(handle->frameMargins());
    }
    return false;
  }

private:
  void PlaceFor(QMargins frame) {
    const TWindowPlace place = Rule(frame);
    const QRect client(place.Frame + QPoint(frame.left(), frame.top()), place.Client);
    Asked = client;
    Settled = false;
    if (Window->geometry() != client) Window->setGeometry(client);
  }

  QWidget* Window;
  TPlaceRule Rule;
  QRect Asked;           // the client area's place last asked for
  bool Settled = false;  // the window stands there
  bool Told = false;     // the window manager told the frame
};

}  // namespace

QPoint ScreenCenterPosition(QSize screen, QSize window) {
  return {std::max(0, (screen.width() - window.width()) / 2), std::max(0, (screen.height() - window.height()) / 2)};
}

QScreen* ProgramScreen() {
  if (const QWidget* active = QApplication::activeWindow()) return active->screen();
  return QGuiApplication::primaryScreen();
}

void PlaceByFrame(QWidget* window, QMargins expected, TPlaceRule rule) {
  new TFramePlacer(window, expected, std::move(rule));
}

void CenterOnScreen(QWidget* window) {
  const QRect screen = ProgramScreen()->geometry();
  const QWidget* active = QApplication::activeWindow();
  const QMargins expected = active && active->windowHandle() ? active->windowHandle()->frameMargins() : QMargins();
  const QSize client = window->size();
  PlaceByFrame(window, expected, [screen, client](QMargins frame) {
    return TWindowPlace{screen.topLeft() + ScreenCenterPosition(screen.size(), client.grownBy(frame)), client};
  });
}
