// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Placement.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

#include "ui/WindowManager.h"

namespace {

// Places a window by its rule for a frame, and again each time the window
// manager tells the window's frame or changes it, until something else moves
// the window: the user, most likely, whose place it keeps. The window is
// placed by its client area, which the window manager leaves where it is
// asked to put it whatever frame it draws round it.
class TFramePlacer final : public QObject {
  // How long a window waits at most, before it maps, for the window manager
  // to answer which frame it will draw: it answers in a millisecond or two as
  // a rule, some tens of milliseconds for the first window, longer on a busy
  // machine; one that does not answer by then has stopped answering. The
  // window is then placed by the frame told later.
  static constexpr std::chrono::milliseconds AnswerTimeout{1000};

public:
  TFramePlacer(QWidget* window, QMargins expected, TPlaceRule rule)
      : QObject(window), Window(window), Rule(std::move(rule)) {
    PlaceFor(expected);
    window->installEventFilter(this);
  }

  // Activates the window now, or, held back, once it shows: asked for
  // before, the activation would have it restored at once.
  void Activate() {
    if (HeldBack)
      ActivateWhenShown = true;
    else
      Window->activateWindow();
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    QWindow* handle = Window->windowHandle();
    if (watched == Window) {
      switch (event->type()) {
        case QEvent::Show:
          // Shown again as the window manager restores it: see Hide.
          if (event->spontaneous()) break;
          // The native window is made, not mapped yet. A frame told while
          // the window manager maps the window waits until the window shows:
          // a manager may settle a window by what it found as it began
          // mapping it and pass over a request meanwhile.
          ListenForFrameExtents(Window, this, [this](QMargins frame) {
            // No frame answered is no frame known yet: Mutter 48 answers so
            // for every window it has still to frame.
            if (frame.isNull() && AnsweredNone && !Exposed) return;
            Told = true;
            if (HeldBack) {
              PlaceFor(frame, true);
              ShowHeldBack();
            } else if (Exposed) {
              PlaceFor(frame, true);
            } else {
              Frame = frame;
            }
          });
          // The frame the manager answers now, before it maps the window, so
          // that the window shows where it stays; the frame it tells as it
          // frames the window still has the last word.
          if (const std::optional<QMargins> answered = AskFrameExtents(Window, AnswerTimeout)) {
            AnsweredNone = answered->isNull();
            if (!AnsweredNone) PlaceFor(*answered);
          }
          // A manager that answers no frame before it maps a window (Mutter
          // 48) tells it just as it shows the window, too late to show it
          // where it stays: a window of its own (not a box, which it shows
          // over its owner) maps minimised, framed but not shown, and shows
          // once placed by its frame, or once the manager has been waited for
          // as long as for an answer.
          if (AnsweredNone && Window->windowType() != Qt::Dialog) {
            MapMinimised(Window);
            HeldBack = true;
            QTimer::singleShot(AnswerTimeout, this, &TFramePlacer::ShowHeldBack);
          }
          handle->installEventFilter(this);
          break;
        case QEvent::ShowToParent:
          // The map request is on its way: the place goes right after it.
          if (!Exposed) AskToStayWhereItStands(Window);
          break;
        case QEvent::Move:
          // Until the window stands where its own frame puts it, a move is
          // the window manager's framing it; after that, someone's moving it.
          if (Window->geometry() == Asked)
            Settled = Known;
          else if (Settled)
            deleteLater();
          else
            PutBackIfMaximised();
          break;
        case QEvent::WindowStateChange:
          PutBackIfMaximised();
          break;
        case QEvent::Hide:
          // Hidden by the program, the window is done with. A window manager
          // hides one by minimising it, and Mutter 48 while it has its frame
          // made (_NET_WM_STATE_HIDDEN before it maps it), then tells that frame.
          if (!event->spontaneous()) deleteLater();
          break;
        default:
          break;
      }
    } else if (watched == handle && event->type() == QEvent::Expose && handle->isExposed()) {
      handle->removeEventFilter(this);
      Exposed = true;
      // By the frame told meanwhile; where the window manager tells no
      // frame, by the frame it drew, as Qt measures it now that the window
      // shows; none without a window manager.
      if (Told)
        PlaceFor(Frame, true);
      else if (!FramesAreTold(Window))
        PlaceFor(handle->frameMargins(), true);
    }
    return false;
  }

private:
  // Mutter maximises a window that maps over most of the work area (its
  // auto-maximize), and Mutter 48 then passes over a request for another
  // place. Before the window stands where its own frame puts it that is the
  // window manager's framing it, as a move is: a window maximised elsewhere
  // than it was asked to stand is put back and placed. One maximised where
  // it was asked to stand, its frame covering the whole work area (xfwm4
  // maximises such a window as it maps it), stays so: put back, it would
  // stand in the same place, after a race with the manager's maximising.
  void PutBackIfMaximised() {
    if (Settled || !Window->isMaximized() || Window->geometry() == Asked) return;
    if (Asked.marginsAdded(Frame) == Window->screen()->availableGeometry()) return;
    Window->setWindowState(Window->windowState() & ~Qt::WindowMaximized);
    PlaceFor(Frame, Known);
  }

  void ShowHeldBack() {
    if (!HeldBack) return;
    HeldBack = false;
    ShowMappedMinimised(Window);
    if (ActivateWhenShown) Window->activateWindow();
  }

  // Places the window for a frame: the window's own, or the one expected.
  void PlaceFor(QMargins frame, bool own = false) {
    const TWindowPlace place = Rule(frame);
    const QRect client(place.Frame + QPoint(frame.left(), frame.top()), place.Client);
    Frame = frame;
    Asked = client;
    Known = own;
    Settled = false;
    if (Window->geometry() == client) return;
    Window->setGeometry(client);
    // A notice of the window's place sent before the last request and read
    // after it moves the widget back but leaves it the size asked: Qt then
    // takes the request for a move alone, and asks for it with the size it
    // last heard of (fluxbox gave the window back the expected frame's size).
    // Where Qt's window holds other than what was asked, the program asks.
    const QWindow* handle = Window->windowHandle();
    if (Window->isVisible() && handle && handle->geometry() != client) AskForPlaceAndSize(Window, client);
  }

  QWidget* Window;
  TPlaceRule Rule;
  QMargins Frame;             // the frame last placed by, or told to place by
  QRect Asked;                // the client area's place then asked for
  bool Known = false;         // asked for by the window's own frame
  bool Settled = false;       // the window stands there, so asked
  bool Told = false;          // the window manager told the frame
  bool Exposed = false;       // the window has shown
  bool AnsweredNone = false;  // the window manager answered the frame request with no frame
  bool HeldBack = false;      // mapped minimised until placed by its frame
  bool ActivateWhenShown = false;  // activated while held back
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

void ActivateOnceShown(QWidget* window) {
  for (QObject* child : window->children()) {
    if (auto* placer = dynamic_cast<TFramePlacer*>(child)) {
      placer->Activate();
      return;
    }
  }
  window->activateWindow();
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
