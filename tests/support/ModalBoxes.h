// SPDX-License-Identifier: GPL-3.0-or-later
// The one answerer of the modal boxes the code under test opens: it keeps
// what each box showed and answers it, from a timer that runs inside the
// box's own event loop.
#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>

// One modal box as it showed.
struct TSeenBox {
  QPointer<QWidget> Box;
  QString Caption;
  QString Text;          // the text of its QLabel "Message"
  bool HasIcon = false;  // its QLabel "Image" holds a picture
};

// What to do with a box: press keys in it, click one of its buttons, check
// how it stands...
using TBoxAnswer = std::function<void(QWidget* box)>;

// While it lives, answers each modal box once the box is the active window:
// with the next answer of the queue, else with `otherwise` (Enter by
// default). A box that is still open `patience` milliseconds after it showed,
// answered or not, fails the running test and is closed, so that the test
// fails rather than hangs.
class TModalAnswerer : public QObject {
public:
  explicit TModalAnswerer(std::deque<TBoxAnswer> answers = {}, TBoxAnswer otherwise = PressEnter,
                          int patience = 10000);

  // Enter in the box's focused control, or in the box itself.
  static void PressEnter(QWidget* box);

  const QList<TSeenBox>& Seen() const { return FSeen; }
  // The texts of the boxes seen, in order, for a failure's message.
  QString Texts() const;

private:
  void Look();

  std::deque<TBoxAnswer> Answers;
  TBoxAnswer Otherwise;
  int Patience;
  QList<TSeenBox> FSeen;
  QTimer Watch;
  QPointer<QWidget> Current;  // a later box may take a closed one's address
  bool Answered = false;
  bool GaveUp = false;
  QElapsedTimer Open;  // since the current box showed
};
