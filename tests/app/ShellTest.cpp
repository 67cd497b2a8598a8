// The application shell offscreen: the title rule, the error box and the loop
// that survives it, start-up and its failure, the end of the run, the tool
// tips' timing and the re-reading of the regional settings.
#include <QElapsedTimer>
#include <QLabel>
#include <QtTest>

#include <memory>
#include <stdexcept>

#include "app/Application.h"
#include "app/Forms.h"
#include "app/Hints.h"
#include "calc/DecimalText.h"
#include "calc/Exceptions.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/QtTestMain.h"
#include "ui/APropos.h"
#include "ui/Controls.h"
#include "ui/Main.h"
#include "ui/MessageForm.h"

namespace {

TApplication& App() { return *static_cast<TApplication*>(qApp); }

// An event handler that fails with the error it is given.
class TFailingHandler : public QObject {
public:
  std::function<void()> Fail;
  int Handled = 0;

protected:
  bool event(QEvent* event) override {
    if (event->type() != QEvent::User) return QObject::event(event);
    ++Handled;
    if (Fail) Fail();
    return true;
  }
};

class EOutOfResources : public Exception {
public:
  using Exception::Exception;
  const char* ClassName() const noexcept override { return "EOutOfResources"; }
};

// A tool bar with two hinted buttons and some bare panel between them.
struct THintBench {
  QWidget Window;
  TPanel* Bar;
  TSpeedButton* Left;
  TSpeedButton* Right;

  THintBench() {
    Window.resize(300, 100);
    Bar = new TPanel(&Window);
    Bar->setGeometry(0, 0, 300, 31);
    Left = new TSpeedButton(Bar);
    Left->setGeometry(10, 3, 25, 25);
    Left->SetHint(QStringLiteral("Calculer"));
    Right = new TSpeedButton(Bar);
    Right->setGeometry(60, 3, 25, 25);
    Right->SetHint(QStringLiteral("A Propos"));
  }

  QWindow* Handle() { return Window.windowHandle(); }
  void MoveTo(QWidget* over, QPoint at = {12, 12}) { QTest::mouseMove(Handle(), over->mapTo(&Window, at)); }
};

}  // namespace

class ShellTest : public QObject {
  Q_OBJECT

  static constexpr THintTiming Timing{300, 0, 600};
  std::unique_ptr<THintBench> Bench;
  std::unique_ptr<THintController> Hints;

  QString Shown() const { return Hints->ShownHint() ? Hints->ShownHint()->text() : QString(); }

  void StartHints() {
    App().Hints().ShowHint = false;  // the program's own controller keeps quiet meanwhile
    Bench = std::make_unique<THintBench>();
    Hints = std::make_unique<THintController>(nullptr, Timing);
    qApp->installEventFilter(Hints.get());
    Bench->Window.show();
    QVERIFY(QTest::qWaitForWindowActive(&Bench->Window));
    // Off the tool bar first: a move to where the pointer already is reports nothing.
    QTest::mouseMove(Bench->Handle(), QPoint(250, 80));
  }

private slots:
  void cleanup() {
    Hints.reset();
    Bench.reset();
    App().Hints().ShowHint = true;
    DefinirSeparateurDecimal('.');
  }

  void theTitleComesFromTheProgramFilesName_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("as built") << "/usr/bin/Pravolin" << "Pravolin";
    QTest::newRow("capitals") << "/opt/PRAVOLIN" << "Pravolin";
    QTest::newRow("several full stops") << "/opt/Pravolin.exe.old" << "Pravolin";
    QTest::newRow("a full stop in a directory") << "/home/a.b/pRaVoLiN" << "pravolin";
    QTest::newRow("accented capitals") << "/x/ÉCOLE.bin" << "École";
    QTest::newRow("starts with a full stop") << "/x/.cache" << "";
    QTest::newRow("no directory") << "Pravolin" << "Pravolin";
  }

  void theTitleComesFromTheProgramFilesName() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(ProgramTitle(path), title);
  }

  void theTitleCaptionsTheMessageBoxes() {
    QCOMPARE(App().Title(), ProgramTitle(QCoreApplication::applicationFilePath()));
    QCOMPARE(QGuiApplication::applicationDisplayName(), App().Title());
  }

  void theErrorBoxAddsAFullStopAfterTheFullStopsCode_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Division par zéro en virgule flottante" << "Division par zéro en virgule flottante.";
    QTest::newRow("question mark") << "Vraiment ?" << "Vraiment ?.";
    QTest::newRow("colon") << "Fichier :" << "Fichier :.";
    QTest::newRow("digit") << "Erreur 5" << "Erreur 5.";
    QTest::newRow("slash") << "a/" << "a/.";
    QTest::newRow("accented") << "Opération refusée" << "Opération refusée.";
    QTest::newRow("full stop") << "Fin." << "Fin.";
    QTest::newRow("exclamation mark") << "Attention !" << "Attention !";
    QTest::newRow("closing parenthesis") << "Erreur (5)" << "Erreur (5)";
    QTest::newRow("comma") << "a," << "a,";
    QTest::newRow("hyphen") << "a-" << "a-";
    QTest::newRow("space") << "a " << "a ";
    QTest::newRow("quotation mark") << "'x'" << "'x'";
    QTest::newRow("empty") << "" << "";
  }

  void theErrorBoxAddsAFullStopAfterTheFullStopsCode() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(ErrorBoxText(message), shown);
  }

  void anErrorLeavingAHandlerIsShownAndTheLoopGoesOn_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("shown");
    QTest::newRow("floating-point") << 0 << "Division par zéro en virgule flottante.";
    QTest::newRow("own message") << 1 << "Impossible de rendre modale une fenêtre visible.";
    QTest::newRow("library error") << 2 << "vector::at.";
    QTest::newRow("silent") << 3 << "";
    QTest::newRow("empty message") << 4 << "";
  }

  void anErrorLeavingAHandlerIsShownAndTheLoopGoesOn() {
    QFETCH(int, kind);
    QFETCH(QString, shown);
    TFailingHandler handler;
    handler.Fail = [kind] {
      switch (kind) {
        case 0: throw EZeroDivide();
        case 1: throw Exception("Impossible de rendre modale une fen\xEAtre visible");
        case 2: throw std::out_of_range("vector::at");
        case 3: throw EAbort("Abandon");
        default: throw Exception("");
      }
    };
    TModalAnswerer watcher;
    QCoreApplication::postEvent(&handler, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    QCOMPARE(handler.Handled, 1);
    if (kind == 3) {
      QVERIFY(watcher.Seen().isEmpty());
    } else {
      QCOMPARE(watcher.Seen().size(), 1);
      QCOMPARE(watcher.Seen()[0].Caption, App().Title());
      QCOMPARE(watcher.Seen()[0].Text, shown);
      QVERIFY(watcher.Seen()[0].HasIcon);
    }
    handler.Fail = nullptr;
    QCoreApplication::postEvent(&handler, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    QCOMPARE(handler.Handled, 2);
  }

  void aFailedStartUpShowsTheApplicationErrorAndExitsWith1_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("secondLine");
    QTest::newRow("no full stop") << "Ressource refusée" << "Ressource refusée.";
    QTest::newRow("full stop") << "Ressource refusée." << "Ressource refusée.";
    QTest::newRow("question mark") << "Ressource ?" << "Ressource ?.";
    QTest::newRow("closing parenthesis") << "Ressource (5)" << "Ressource (5).";
    QTest::newRow("empty") << "" << "";
  }

  void aFailedStartUpShowsTheApplicationErrorAndExitsWith1() {
    QFETCH(QString, message);
    QFETCH(QString, secondLine);
    TModalAnswerer watcher;
    const int code = App().Run([&] {
      App().CreateForm(MainForm);
      throw EOutOfResources(message.toLatin1().toStdString());
    });
    QCOMPARE(code, 1);
    QCOMPARE(MainForm, nullptr);
    QCOMPARE(watcher.Seen().size(), 1);
    QCOMPARE(watcher.Seen()[0].Caption, QStringLiteral("Erreur d'application"));
    QVERIFY(watcher.Seen()[0].HasIcon);
    const QStringList lines = watcher.Seen()[0].Text.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 2);
    const QString module = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QVERIFY2(QRegularExpression(QStringLiteral("^Exception EOutOfResources dans le module %1 à [0-9A-F]+\\.$")
                                    .arg(QRegularExpression::escape(module)))
                 .match(lines[0])
                 .hasMatch(),
             qPrintable(lines[0]));
    QCOMPARE(lines[1], secondLine);
  }

  void closingTheMainWindowEndsTheRunWithItOnScreenUntilTheEnd() {
    bool visibleAfterClose = false;
    QTimer::singleShot(0, [&] {
      QVERIFY(MainForm && AboutBox && MainForm->isVisible());
      QCOMPARE(AboutBox->parentWidget(), MainForm);
      MainForm->close();
      visibleAfterClose = MainForm->isVisible();
    });
    const int code = App().Run([] { CreateForms(App()); });
    QCOMPARE(code, 0);
    QVERIFY(visibleAfterClose);
    QCOMPARE(MainForm, nullptr);
    QCOMPARE(AboutBox, nullptr);
  }

  void closingTheMainWindowEndsAModalShowing() {
    int aboutResult = -1;
    QTimer::singleShot(0, [&] {
      QTimer::singleShot(20, [] { MainForm->close(); });
      aboutResult = AboutBox->ShowModal();
    });
    const int code = App().Run([] { CreateForms(App()); });
    QCOMPARE(code, 0);
    QCOMPARE(aboutResult, mrCancel);
  }

  void theSeparatorFollowsTheRegionalSettings() {
    const char expected = qEnvironmentVariableIsSet("EXPECTED_SEPARATOR")
                              ? qEnvironmentVariable("EXPECTED_SEPARATOR").toLatin1().at(0)
                              : '.';
    QCOMPARE(SeparateurDecimal(), expected);  // read at start-up
    DefinirSeparateurDecimal(expected == ',' ? '.' : ',');
    QCoreApplication::sendEvent(qApp, new QEvent(QEvent::LocaleChange));
    QCOMPARE(SeparateurDecimal(), expected);
  }

  void aHintShowsAfterThePointerRests() {
    StartHints();
    QElapsedTimer clock;
    clock.start();
    Bench->MoveTo(Bench->Left);
    QTest::qWait(Timing.Pause / 3);
    if (clock.elapsed() < Timing.Pause) QCOMPARE(Shown(), QString());
    QTRY_COMPARE(Shown(), QStringLiteral("Calculer"));
    QVERIFY(clock.elapsed() >= Timing.Pause);
    const QPoint below = Hints->ShownHint()->pos() - Bench->Left->mapToGlobal(QPoint(12, 12));
    QVERIFY(below.y() > 0 && below.y() < 40);
  }

  void eachMovementOnTheButtonRestartsTheDelay() {
    StartHints();
    Bench->MoveTo(Bench->Left, {5, 5});
    QTest::qWait(Timing.Pause * 2 / 3);
    QElapsedTimer clock;
    clock.start();
    Bench->MoveTo(Bench->Left, {6, 6});
    QTest::qWait(Timing.Pause * 2 / 3);
    if (clock.elapsed() < Timing.Pause) QCOMPARE(Shown(), QString());
    QTRY_COMPARE(Shown(), QStringLiteral("Calculer"));
    QVERIFY(clock.elapsed() >= Timing.Pause);
  }

  void aHintHidesAfterItsTimeAndDoesNotComeBackOnTheSameButton() {
    StartHints();
    Bench->MoveTo(Bench->Left);
    QTRY_COMPARE(Shown(), QStringLiteral("Calculer"));
    QElapsedTimer clock;
    clock.start();
    QTRY_COMPARE_WITH_TIMEOUT(Shown(), QString(), Timing.HidePause * 3);
    QVERIFY(clock.elapsed() >= Timing.HidePause - 50);
    Bench->MoveTo(Bench->Left, {4, 4});
    QTest::qWait(Timing.Pause * 2);
    QCOMPARE(Shown(), QString());
  }

  void onceAHintHasShownTheNeighboursShowsAtOnce() {
    StartHints();
    Bench->MoveTo(Bench->Left);
    QTRY_COMPARE(Shown(), QStringLiteral("Calculer"));
    QElapsedTimer clock;
    clock.start();
    Bench->MoveTo(Bench->Right);
    QTRY_COMPARE(Shown(), QStringLiteral("A Propos"));
    QVERIFY(clock.elapsed() < Timing.Pause);
    // Also after the hint has timed out.
    QTRY_COMPARE_WITH_TIMEOUT(Shown(), QString(), Timing.HidePause * 3);
    clock.restart();
    Bench->MoveTo(Bench->Left);
    QTRY_COMPARE(Shown(), QStringLiteral("Calculer"));
    QVERIFY(clock.elapsed() < Timing.Pause);
  }

  void aPositionOverThePanelCancelsTheQuickHint() {
    StartHints();
    Bench->MoveTo(Bench->Left);
    QTRY_COMPARE(Shown(), QStringLiteral("Calculer"));
    QTest::mouseMove(Bench->Handle(), QPoint(47, 15));  // the bare tool bar between the buttons
    QCOMPARE(Shown(), QString());
    QElapsedTimer clock;
    clock.start();
    Bench->MoveTo(Bench->Right);
    QTRY_COMPARE(Shown(), QStringLiteral("A Propos"));
    QVERIFY(clock.elapsed() >= Timing.Pause);
  }

  void aClickOrAKeyHidesTheHintWhichComesBackAfterTheNextMove_data() {
    QTest::addColumn<bool>("click");
    QTest::newRow("click") << true;
    QTest::newRow("key") << false;
  }

  void aClickOrAKeyHidesTheHintWhichComesBackAfterTheNextMove() {
    QFETCH(bool, click);
    StartHints();
    Bench->MoveTo(Bench->Left);
    QTRY_COMPARE(Shown(), QStringLiteral("Calculer"));
    const QPoint at = Bench->Left->mapTo(&Bench->Window, QPoint(12, 12));
    if (click)
      QTest::mouseClick(Bench->Handle(), Qt::LeftButton, {}, at);
    else
      QTest::keyClick(Bench->Handle(), Qt::Key_A);
    QCOMPARE(Shown(), QString());
    QElapsedTimer clock;
    clock.start();
    Bench->MoveTo(Bench->Left, {13, 13});
    QTRY_COMPARE(Shown(), QStringLiteral("Calculer"));
    QVERIFY(clock.elapsed() >= Timing.Pause);
  }

  void noHintWhileHintsAreOff() {
    StartHints();
    Hints->ShowHint = false;
    Bench->MoveTo(Bench->Left);
    QTest::qWait(Timing.Pause * 2);
    QCOMPARE(Shown(), QString());
  }
};

PRAVOLIN_QTEST(ShellTest)
#include "ShellTest.moc"
