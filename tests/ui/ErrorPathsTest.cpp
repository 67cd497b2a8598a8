// SPDX-License-Identifier: GPL-3.0-or-later
// The handlers' errors reach the error box without unwinding through Qt: the
// real windows as the shell makes them, ten calculation errors and ten failed
// prints in a row, then the end of the run. Under the sanitizers the process
// then exits with no leak report: an exception that crossed Qt's event
// delivery would have lost Qt's copy of each mouse event on its way.
#include <QTemporaryDir>
#include <QtTest>

#include "app/Application.h"
#include "app/Forms.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/QtTestMain.h"
#include "ui/Controls.h"
#include "ui/Main.h"

namespace {

TApplication& App() { return *static_cast<TApplication*>(qApp); }

void ClickOption(QWidget* box, const char* button) {
  auto* target = box->findChild<QPushButton*>(QString::fromLatin1(button));
  QVERIFY(target);
  target->click();
}

}  // namespace

class ErrorPathsTest : public QObject {
  Q_OBJECT

  // After a failed click the button is up again and nothing holds the mouse.
  static void CheckTheClickEnded(TSpeedButton* button) {
    QVERIFY(!button->isDown());
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
  }

  static void FailTenTimes() {
    MainForm->EditHauteurPravolin->setText(QStringLiteral("0"));
    for (int i = 0; i < 10; ++i) {
      TModalAnswerer boxes;
      QTest::mouseClick(MainForm->SpeedButtonCalcul, Qt::LeftButton);
      QCOMPARE(boxes.Seen().size(), 1);
      QCOMPARE(boxes.Seen()[0].Text, QString::fromUtf8("Division par zéro en virgule flottante."));
      CheckTheClickEnded(MainForm->SpeedButtonCalcul);
    }
    for (int i = 0; i < 10; ++i) {
      TModalAnswerer boxes({[](QWidget* box) { ClickOption(box, "Oui"); }});
      QTest::mouseClick(MainForm->SpeedButtonPrint, Qt::LeftButton);
      QCOMPARE(boxes.Seen().size(), 2);
      QVERIFY2(boxes.Seen()[1].Text.startsWith(QString::fromUtf8("Erreur système ")), qPrintable(boxes.Texts()));
      CheckTheClickEnded(MainForm->SpeedButtonPrint);
    }
  }

private slots:
  void tenCalculationErrorsAndTenFailedPrintsThenTheRunEnds() {
    // A scheduler that is not there: each print fails with the system's error.
    const QTemporaryDir folder;
    QVERIFY(folder.isValid());
    qputenv("CUPS_SERVER", (folder.path() + QStringLiteral("/cups.sock")).toLocal8Bit());
    qputenv("CUPS_SERVERROOT", folder.path().toLocal8Bit());
    qputenv("HOME", folder.path().toLocal8Bit());

    // The run ends whatever the scenario found, so a failed check cannot hang it.
    QTimer::singleShot(0, [] {
      FailTenTimes();
      MainForm->close();
    });
    const int code = App().Run([] { CreateForms(App()); });
    QCOMPARE(code, 0);
    QCOMPARE(MainForm, nullptr);
  }
};

PRAVOLIN_QTEST(ErrorPathsTest)
#include "ErrorPathsTest.moc"
