// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Hints.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include <algorithm>

#include "ui/Controls.h"

namespace {

// The hint stands this far below the pointer's hot spot, clear of the arrow.
constexpr int BelowPointer = 20;

class TEventLoopTimer final : public THintTimer {
public:
  explicit TEventLoopTimer(std::function<void()> runOut) {
    Timer.setSingleShot(true);
    QObject::connect(&Timer, &QTimer::timeout, std::move(runOut));
  }
  void Start(int milliseconds) override { Timer.start(milliseconds); }
  void Stop() override { Timer.stop(); }

private:
  QTimer Timer;
};

class TEventLoopClock final : public THintClock {
public:
  std::unique_ptr<THintTimer> MakeTimer(std::function<void()> runOut) override {
    return std::make_unique<TEventLoopTimer>(std::move(runOut));
  }
};

}  // namespace

THintClock& EventLoopClock() {
  static TEventLoopClock clock;
  return clock;
}

// The clock serves only here, to make the two timers; their callbacks capture this, and the
// controller owns the timers.
THintController::THintController(QObject* parent, THintTiming timing, THintClock& clock)
    : QObject(parent), Timing(timing) {
  PauseTimer = clock.MakeTimer([this] { Show(); });
  HideTimer = clock.MakeTimer([this] {
    Hide();
    // Set after the timed hiding, so that further moves over the same button don't bring its hint
    // back.
    Spent = true;
  });
}

// Defined here, where QLabel is a complete type, as the unique_ptr in Window needs to delete it.
THintController::~THintController() = default;

QLabel* THintController::ShownHint() const { return Window && Window->isVisible() ? Window.get() : nullptr; }

// Only watches: it returns false for every event, so each goes on to its receiver.
bool THintController::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    // Input arrives at the native window first: counting it there counts it once.
    case QEvent::MouseMove:
      if (watched->isWindowType()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        Pointer = mouse->globalPosition().toPoint();
        PointerAt(HintControlAt(static_cast<QWindow*>(watched), mouse->position().toPoint()));
      }
      break;
    case QEvent::Leave:
      if (watched->isWindowType()) PointerAt(nullptr);
      break;
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
      if (watched->isWindowType()) Cancel();
      break;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::ApplicationStateChange:
      Cancel();
      break;
    default:
      break;
  }
  return false;
}

TSpeedButton* THintController::HintControlAt(QWindow* window, QPoint position) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->windowHandle() != window) continue;
    // childAt gives the innermost child, so the walk up the parents finds a button even under one
    // of its children. The nearest button decides: with its hints off the answer is null.
    for (QWidget* w = top->childAt(position); w; w = w->parentWidget())
      if (auto* button = qobject_cast<TSpeedButton*>(w)) return button->ShowHint() ? button : nullptr;
    return nullptr;
  }
  return nullptr;
}

// Each move on a button whose hint hasn't shown yet restarts the pause: with Pause at 500, a move
// 400 ms in puts the hint off to 900 ms. Going straight to another button keeps Chained, while a
// move over a spot without a hint button clears it through Cancel.
void THintController::PointerAt(TSpeedButton* control) {
  if (!control) {
    Cancel();
    return;
  }
  if (control != Control) {
    Hide();
    Control = control;
    Spent = false;
  } else if (ShownHint() || Spent) {
    return;
  }
  PauseTimer->Start(Chained ? Timing.ShortPause : Timing.Pause);
}

void THintController::Cancel() {
  Hide();
  PauseTimer->Stop();
  Control = nullptr;
  Spent = false;
  Chained = false;
}

void THintController::Show() {
  // Checked when the pause runs out, since the button may have been destroyed meanwhile, which
  // empties the QPointer.
  if (!Control || !ShowHint || !QApplication::activeWindow()) return;
  if (!Window) {
    Window = std::make_unique<QLabel>(nullptr, Qt::ToolTip);
    Window->setObjectName(QStringLiteral("HintWindow"));
    Window->setForegroundRole(QPalette::ToolTipText);
    Window->setBackgroundRole(QPalette::ToolTipBase);
    Window->setAutoFillBackground(true);
    Window->setFrameStyle(QFrame::Box | QFrame::Plain);
    Window->setMargin(1);
  }
  // Taken at every showing, so a change of the system's fonts applies.
  Window->setFont(QToolTip::font());
  Window->setText(Control->Hint());
  Window->adjustSize();

  const QScreen* screen = QGuiApplication::screenAt(Pointer);
  if (!screen) screen = QGuiApplication::primaryScreen();
  const QRect area = screen->geometry();
  const QSize size = Window->size();
  // right() is the last column inside, hence the + 1: on a screen from 0 to 1919, a hint 100 wide
  // starts at 1820 at most. The inner max keeps clamp's upper bound from falling below its lower
  // one when the hint is larger than the screen.
  Window->move(std::clamp(Pointer.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())),
               std::clamp(Pointer.y() + BelowPointer, area.top(),
                          std::max(area.top(), area.bottom() + 1 - size.height())));
  Window->show();
  Chained = true;
  HideTimer->Start(Timing.HidePause);
}

// Leaves Control, Spent, Chained and a running pause as they are; Cancel resets those too.
void THintController::Hide() {
  HideTimer->Stop();
  if (Window) Window->hide();
}
