// SPDX-License-Identifier: GPL-3.0-or-later
// The tool tips of the tool buttons: a hint shows when the pointer rests on a
// button, stays for a while, shows at once on a neighbouring button once one
// has been shown, and hides on any key, mouse button or window activation.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>
#include <memory>

class QLabel;
class QWindow;
class TSpeedButton;

struct THintTiming {
  int Pause = 500;       // the pointer rests this long before a hint shows
  int ShortPause = 0;    // the same once a hint has been shown
  int HidePause = 2500;  // a hint stays this long
};

// A one-shot timer: it runs out once, the given time after its last start,
// unless it is stopped first.
class THintTimer {
public:
  virtual ~THintTimer() = default;
  virtual void Start(int milliseconds) = 0;  // starts it again when it runs
  virtual void Stop() = 0;
};

// Where the hint controller's timers come from.
class THintClock {
public:
  virtual ~THintClock() = default;
  virtual std::unique_ptr<THintTimer> MakeTimer(std::function<void()> runOut) = 0;
};

// The program's clock: QTimers run by the event loop.
THintClock& EventLoopClock();

class THintController : public QObject {
  Q_OBJECT

public:
  explicit THintController(QObject* parent, THintTiming timing = {}, THintClock& clock = EventLoopClock());
  ~THintController() override;

  bool ShowHint = true;  // hints on

  // The hint window while it shows, else null.
  QLabel* ShownHint() const;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void PointerAt(TSpeedButton* control);
  void Cancel();
  void Show();
  void Hide();
  static TSpeedButton* HintControlAt(QWindow* window, QPoint position);

  THintTiming Timing;
  std::unique_ptr<THintTimer> PauseTimer;
  std::unique_ptr<THintTimer> HideTimer;
  QPointer<TSpeedButton> Control;  // the button under the pointer
  bool Spent = false;              // its hint has shown and hidden again
  bool Chained = false;            // a hint has shown: the next one comes at once
  QPoint Pointer;                  // last reported pointer position, global
  std::unique_ptr<QLabel> Window;
};
