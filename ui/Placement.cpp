// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Placement.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace {

void Apply(QWidget* window, const TWindowPlace& place) {
  window->resize(place.Client);
  // A top-level widget's position is its frame's.
  window->move(place.Frame);
}

// Places the window again by its own frame, at the first moment the window
// system shows it: by then the window manager has framed it.
class TFramePlacer final : public QObject {
public:
  TFramePlacer(QWidget* window, TPlaceRule rule) : QObject(window), Window(window), Rule(std::move(rule)) {
    window->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == Window && event->type() == QEvent::Show) {
      Window->removeEventFilter(this);
      Window->windowHandle()->installEventFilter(this);
    } else if (watched == Window->windowHandle() && event->type() == QEvent::Expose &&
               Window->windowHandle()->isExposed()) {
      Window->windowHandle()->removeEventFilter(this);
      const QWindow* handle = Window->windowHandle();
      const TWindowPlace place = Rule(handle->frameMargins());
      if (place != TWindowPlace{handle->framePosition(), Window->size()}) Apply(Window, place);
      deleteLater();
    }
    return false;
  }

private:
  QWidget* Window;
  TPlaceRule Rule;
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
  Apply(window, rule(expected));
  new TFramePlacer(window, std::move(rule));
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
