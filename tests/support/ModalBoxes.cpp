// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/ModalBoxes.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTest>

#include "tests/support/Failure.h"

TModalAnswerer::TModalAnswerer(std::deque<TBoxAnswer> answers, TBoxAnswer otherwise, int patience)
    : Answers(std::move(answers)), Otherwise(std::move(otherwise)), Patience(patience) {
  connect(&Watch, &QTimer::timeout, this, &TModalAnswerer::Look);
  // Look polls every 5 ms, so a box that comes and goes between two ticks is not seen.
  Watch.start(5);
}

void TModalAnswerer::PressEnter(QWidget* box) {
  QWidget* target = box->focusWidget() ? box->focusWidget() : box;
  QTest::keyClick(target, Qt::Key_Return);
}

QString TModalAnswerer::Texts() const {
  QStringList texts;
  for (const TSeenBox& seen : FSeen) texts << seen.Text;
  return texts.join(QStringLiteral(" | "));
}

void TModalAnswerer::Look() {
  QWidget* box = QApplication::activeModalWidget();
  if (!box || !box->isVisible()) {
    // A box that is hidden and then shown again counts as a new one, with a fresh entry in FSeen
    // and an answer of its own.
    Current = nullptr;
    return;
  }
  if (box != Current) {
    Current = box;
    Answered = false;
    GaveUp = false;
    Open.start();
    TSeenBox seen;
    seen.Box = box;
    seen.Caption = box->windowTitle();
    if (const auto* message = box->findChild<QLabel*>(QStringLiteral("Message"))) seen.Text = message->text();
    if (const auto* image = box->findChild<QLabel*>(QStringLiteral("Image"))) seen.HasIcon = !image->pixmap().isNull();
    FSeen.append(seen);
  }
  // One failure per box is enough, even if it stays up after being told to close.
  if (GaveUp) return;
  if (Open.elapsed() > Patience) {
    GaveUp = true;
    FailTest(QStringLiteral("the box \"%1\" (%2) stayed open %3 ms")
                 .arg(box->windowTitle(), FSeen.back().Text)
                 .arg(Patience));
    // -1 is neither Accepted (1) nor Rejected (0), so the caller of exec can tell this end from a
    // real answer.
    if (auto* dialog = qobject_cast<QDialog*>(box))
      dialog->done(-1);
    else
      box->close();
    return;
  }
  // A box reports itself active while its owner is, so ask the application.
  if (Answered || QApplication::activeWindow() != box) return;
  // One answer per box: a box that stays open after it is only timed against Patience.
  Answered = true;
  TBoxAnswer answer = Otherwise;
  if (!Answers.empty()) {
    answer = std::move(Answers.front());
    Answers.pop_front();
  }
  // An empty answer from the queue still uses up its turn and leaves the box alone; it does not
  // fall back to Otherwise.
  if (answer) answer(box);
}
