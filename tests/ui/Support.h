// What the window tests share: a watcher that answers every modal box the
// code under test opens, and a test main that runs under the program's own
// application object.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

#include "app/Application.h"

// One modal box as it showed.
struct TSeenBox {
  QString Caption;
  QString Text;
  bool HasIcon = false;
};

// Answers every modal box that opens while it lives, with `answer` (Enter by
// default), from a timer running inside the box's own loop.
class TModalWatcher : public QObject {
public:
  explicit TModalWatcher(std::function<void(QWidget*)> answer = PressEnter) : Answer(std::move(answer)) {
    connect(&Timer, &QTimer::timeout, this, &TModalWatcher::Look);
    Timer.start(5);
  }

  static void PressEnter(QWidget* box) {
    QWidget* target = box->focusWidget() ? box->focusWidget() : box;
    QTest::keyClick(target, Qt::Key_Return);
  }

  QList<TSeenBox> Seen;

private:
  void Look() {
    QWidget* box = QApplication::activeModalWidget();
    if (!box || box == Last) return;
    Last = box;
    TSeenBox seen;
    seen.Caption = box->windowTitle();
    if (const auto* message = box->findChild<QLabel*>(QStringLiteral("Message"))) seen.Text = message->text();
    if (const auto* image = box->findChild<QLabel*>(QStringLiteral("Image"))) seen.HasIcon = !image->pixmap().isNull();
    Seen.append(seen);
    Answer(box);
  }

  std::function<void(QWidget*)> Answer;
  QTimer Timer;
  QPointer<QWidget> Last;
};

#define PRAVOLIN_TEST_MAIN(TestClass)               \
  int main(int argc, char** argv) {                 \
    TApplication application(argc, argv);          \
    TestClass test;                                 \
    return QTest::qExec(&test, argc, argv);         \
  }
