// SPDX-License-Identifier: GPL-3.0-or-later
// The application shell offscreen: the title rule and the desktop names, Qt's
// texts in French, the display check, the error box and the loop that
// survives it, start-up and its failure, the boxes' owner, the end of the
// run, the tool tips' timing and the re-reading of the regional settings.
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QWindow>
#include <QtTest>

#include <poll.h>
#include <unistd.h>

#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "app/Application.h"
#include "app/Display.h"
#include "app/Forms.h"
#include "app/Hints.h"
#include "calc/DecimalText.h"
#include "calc/Exceptions.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/QtTestMain.h"
#include "ui/APropos.h"
#include "ui/Controls.h"
#include "ui/Main.h"
#include "ui/MessageForm.h"

namespace {

// The cast is unchecked: the application object must already exist and be a TApplication before a
// test calls this.
TApplication& App() { return *static_cast<TApplication*>(qApp); }

// An event handler that fails with the error it is given.
class TFailingHandler : public QObject {
public:
  // Left empty, it makes the handler succeed, which is how a test shows that events still arrive
  // after a failure.
  std::function<void()> Fail;
  int Handled = 0;

protected:
  // Reacts to QEvent::User alone and hands other types to QObject. What Fail throws leaves through
  // here into the code that delivered the event, the path an error in a real handler takes.
  bool event(QEvent* event) override {
    if (event->type() != QEvent::User) return QObject::event(event);
    // Counted before Fail runs, so an event whose handling throws still counts.
    ++Handled;
    if (Fail) Fail();
    return true;
  }
};

class EOutOfResources : public Exception {
public:
  using Exception::Exception;
  // The start-up failure test expects this name in the first line of the application error box.
  const char* ClassName() const noexcept override { return "EOutOfResources"; }
};

// Sets environment variables, a null value unsetting one, and gives them
// their values back when it goes.
class TEnvironment {
public:
  // Each old value is saved before the variable changes. An empty but non-null value sets the
  // variable to an empty string, which the display check's rows tell apart from an unset one.
  explicit TEnvironment(std::initializer_list<std::pair<const char*, QString>> values) {
    for (const auto& [name, value] : values) {
      Saved.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
      if (value.isNull())
        qunsetenv(name);
      else
        qputenv(name, value.toLocal8Bit());
    }
  }
  // Restores in the order of saving, so a name should be listed once: a second entry would hold
  // the value set by the first and put that back last.
  ~TEnvironment() {
    for (const TSaved& saved : Saved) {
      if (saved.WasSet)
        qputenv(saved.Name, saved.Value);
      else
        qunsetenv(saved.Name);
    }
  }

private:
  struct TSaved {
    // The pointer is kept, not the characters, so the name must outlive the object; the tests pass
    // string literals.
    const char* Name;
    // Needed because qgetenv gives an empty array both for an unset variable and for an empty one.
    bool WasSet;
    QByteArray Value;
  };
  std::vector<TSaved> Saved;
};

// A command line for the program: its name, then the arguments.
struct TArguments {
  // The pointers are gathered in a second pass, once Bytes has its final contents, and lead into
  // its buffers; Bytes must not change afterwards. No null pointer closes the list, so a reader
  // has to go by Count. The arguments {"-platform", "xcb"} give a Count of 3.
  explicit TArguments(const QStringList& arguments) {
    Bytes.push_back("Pravolin");
    for (const QString& argument : arguments) Bytes.push_back(argument.toLocal8Bit());
    for (QByteArray& argument : Bytes) Pointers.push_back(argument.data());
    Count = int(Pointers.size());
  }
  char** Values() { return Pointers.data(); }
  // A member with an address of its own, since ChoosePlatform's test checks that the reference it
  // returns is to this very int.
  int Count;

private:
  std::vector<QByteArray> Bytes;
  std::vector<char*> Pointers;
};

// A tool bar with two hinted buttons and some bare panel between them.
struct THintBench {
  QWidget Window;
  TPanel* Bar;
  TSpeedButton* Left;
  TSpeedButton* Right;

  // The buttons cover x 10 to 34 and 60 to 84, leaving 35 to 59 as bare panel, and the bar ends at
  // y 30, so a point such as (250, 80) is off it. Qt's parent ownership deletes the bar and the
  // buttons along with Window.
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

  // Null until the window has been shown, so the pointer can be moved only after StartHints has
  // called show().
  QWindow* Handle() { return Window.windowHandle(); }
  // `at` is in the coordinates of `over`. The default is the middle of a 25-pixel button: over
  // Left it becomes (22, 15) in the window.
  void MoveTo(QWidget* over, QPoint at = {12, 12}) { QTest::mouseMove(Handle(), over->mapTo(&Window, at)); }
};

}  // namespace

class ShellTest : public QObject {
  Q_OBJECT

  THintTiming Timing;  // what the checks expect: the program's, unless a row sets another
  // Declared before Hints, and so destroyed after it, because the controller is built on a
  // reference to this clock.
  std::unique_ptr<TManualClock> Clock;
  std::unique_ptr<THintBench> Bench;
  std::unique_ptr<THintController> Hints;

  // No hint and a hint without text both read as an empty string, so the tests use hints that have
  // a text.
  QString Shown() const { return Hints->ShownHint() ? Hints->ShownHint()->text() : QString(); }

  // A controller on the bench with `timing`, on the test's clock unless
  // another is given.
  void StartHints(THintTiming timing = {}, THintClock* clock = nullptr) {
    App().Hints().ShowHint = false;  // the program's own controller keeps quiet meanwhile
    Clock = std::make_unique<TManualClock>();
    Bench = std::make_unique<THintBench>();
    Hints = std::make_unique<THintController>(nullptr, timing, clock ? *clock : *Clock);
    // Installed on the application, the filter sees the events of all its objects, the bench's
    // included. It goes in before the window shows, so that the controller misses none of the
    // bench's events.
    qApp->installEventFilter(Hints.get());
    Bench->Window.show();
    QVERIFY(QTest::qWaitForWindowActive(&Bench->Window));
    // Off the tool bar first: a move to where the pointer already is reports nothing.
    QTest::mouseMove(Bench->Handle(), QPoint(250, 80));
  }

  // The hint `text` shows exactly `after` milliseconds from now, not one before.
  void ExpectHintAfter(int after, const QString& text) {
    // With 500 this advances 499, finds nothing shown, then advances 1 and finds the hint. With 0
    // the first step is skipped and Advance(0) runs what is already due: a hint without delay
    // still waits for the clock and must not appear within the mouse move itself.
    if (after > 0) Clock->Advance(after - 1);
    QVERIFY2(Shown().isEmpty(), qPrintable(QStringLiteral("shown before %1 ms").arg(after)));
    Clock->Advance(after > 0 ? 1 : 0);
    QCOMPARE(Shown(), text);
  }

  // The hint shown hides exactly `after` milliseconds from now.
  void ExpectHiddenAfter(int after) {
    // Copied first, because the label may be gone by the time the texts are compared. `after` must
    // be at least 1.
    const QString text = Shown();
    QVERIFY(!text.isEmpty());
    Clock->Advance(after - 1);
    QCOMPARE(Shown(), text);
    Clock->Advance(1);
    QCOMPARE(Shown(), QString());
  }

  // The timings the hint tests run with: the program's own, which the
  // controller has when given none, and another one given to it.
  static void TimingRows() {
    QTest::addColumn<bool>("given");
    QTest::addColumn<int>("pause");
    QTest::addColumn<int>("shortPause");
    QTest::addColumn<int>("hidePause");
    QTest::newRow("the program's timing") << false << 500 << 0 << 2500;
    // All three values differ from the first row's, so a controller that ignored the timing it was
    // given would fail.
    QTest::newRow("another timing") << true << 300 << 40 << 600;
  }

  // The row's timing becomes what the checks expect; returns what the
  // controller is given.
  THintTiming TimingOfTheRow() {
    // For the first row the controller gets a default THintTiming while the checks use the row's
    // numbers, so that row also holds the defaults to 500, 0 and 2500. Changing a default means
    // changing the row.
    QFETCH(bool, given);
    QFETCH(int, pause);
    QFETCH(int, shortPause);
    QFETCH(int, hidePause);
    Timing = {pause, shortPause, hidePause};
    return given ? Timing : THintTiming{};
  }

private slots:
  // Runs after a failed test too. The controller goes first, as it works on the bench and the
  // clock; then the shared state is put back: the default timing, which tests calling StartHints()
  // without arguments rely on, the program's own hints and the decimal separator.
  void cleanup() {
    Hints.reset();
    Bench.reset();
    Clock.reset();
    Timing = {};
    App().Hints().ShowHint = true;
    DefinirSeparateurDecimal('.');
  }

  // The rows fix the rule: drop the directory, cut at the first full stop, keep the first
  // character as it is and put the rest in lower case. So PRAVOLIN gives Pravolin, but pRaVoLiN
  // gives pravolin.
  void theTitleComesFromTheProgramFilesName_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("as built") << "/usr/bin/Pravolin" << "Pravolin";
    QTest::newRow("capitals") << "/opt/PRAVOLIN" << "Pravolin";
    QTest::newRow("several full stops") << "/opt/Pravolin.exe.old" << "Pravolin";
    // The directory has to go before the cut, or the full stop in a.b would end the name too
    // early.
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

  void theTitleCaptionsTheBoxesAndTheDesktopNamesStayThePrograms() {
    QCOMPARE(App().Title(), ProgramTitle(QCoreApplication::applicationFilePath()));
    QCOMPARE(ApplicationTitle(), App().Title());
    // Whatever the program file's name (here the test's): the X11 window
    // class and instance, and the desktop file, which is the Wayland app id.
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Pravolin"));
    QCOMPARE(qgetenv("RESOURCE_NAME"), QByteArray("pravolin"));
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("io.github.quellamor.Pravolin"));
  }

  void qtsOwnMenusSpeakFrench() {
    QLineEdit field(QStringLiteral("400"));
    field.selectAll();
    // createStandardContextMenu leaves the menu to its caller, hence the unique_ptr.
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList items;
    // Separators are skipped, and the shortcut after the tab and the & of the mnemonic are cut
    // off, leaving the words alone to compare.
    for (const QAction* action : menu->actions())
      if (!action->isSeparator()) items << action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
    QCOMPARE(items, QStringList({"Annuler", "Rétablir", "Couper", "Copier", "Coller", "Supprimer",
                                 "Tout sélectionner"}));
  }

  void aDisplayThatCannotBeOpenedIsToldInOneFrenchLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("platform");  // QT_QPA_PLATFORM; null: not set
    QTest::addColumn<QString>("session");   // XDG_SESSION_TYPE; null: not set
    QTest::addColumn<QString>("wayland");   // WAYLAND_DISPLAY; null: not set
    QTest::addColumn<QString>("display");   // DISPLAY; null: not set
    QTest::addColumn<QString>("told");
    // `none` is a null string, which TEnvironment turns into an unset variable. The rows need
    // display :4321 to have no server behind it.
    const QString none, unreachable = QString::fromUtf8("Impossible d'ouvrir l'affichage « :4321 »."),
                        unset = QString::fromUtf8("Impossible d'ouvrir l'affichage : la variable DISPLAY n'est pas définie."),
                        waylandWay = QString::fromUtf8(" Dans une session Wayland, le programme passe par XWayland ; avec "
                                                       "QT_QPA_PLATFORM=wayland, il s'ouvre directement sur Wayland.");
    QTest::newRow("X11 by default") << QStringList() << none << none << none << ":4321" << unreachable;
    QTest::newRow("X11 in an X11 session") << QStringList() << none << "x11" << none << ":4321" << unreachable;
    QTest::newRow("X11 named") << QStringList() << "xcb" << none << none << ":4321" << unreachable;
    QTest::newRow("X11 with its options") << QStringList() << "xcb:nomitshm" << none << none << ":4321" << unreachable;
    // The -platform argument wins over QT_QPA_PLATFORM, as --display wins over DISPLAY in the next
    // row.
    QTest::newRow("X11 by argument") << QStringList({"-platform", "xcb"}) << "offscreen" << none << none << ":4321"
                                     << unreachable;
    QTest::newRow("the display by argument") << QStringList({"--display", ":4321"}) << "xcb" << none << none << ":0"
                                             << unreachable;
    QTest::newRow("no display") << QStringList() << "xcb" << none << none << none << unset;
    QTest::newRow("an empty display") << QStringList() << "xcb" << none << none << "" << unset;
    // A Wayland session goes through XWayland, unless Wayland is named.
    QTest::newRow("a Wayland session") << QStringList() << none << "wayland" << "wayland-0" << ":4321"
                                       << unreachable + waylandWay;
    QTest::newRow("a Wayland display alone") << QStringList() << none << none << "wayland-0" << ":4321"
                                             << unreachable + waylandWay;
    QTest::newRow("a Wayland session without XWayland") << QStringList() << none << "wayland" << "wayland-0" << none
                                                        << unset + waylandWay;
    // The Wayland advice is left out once xcb is named, even though the session is a Wayland one.
    QTest::newRow("X11 named in a Wayland session") << QStringList() << "xcb" << "wayland" << "wayland-0" << ":4321"
                                                    << unreachable;
    // Left to Qt.
    QTest::newRow("another platform") << QStringList() << "offscreen" << none << none << ":4321" << "";
    QTest::newRow("another platform by argument") << QStringList({"-platform", "offscreen"}) << "xcb" << none << none
                                                  << ":4321" << "";
    // With a second platform in the list, a display that does not open need not be the end, so the
    // check reports nothing.
    QTest::newRow("X11 and a fallback") << QStringList() << "xcb;offscreen" << none << none << ":4321" << "";
    QTest::newRow("Wayland named") << QStringList() << "wayland" << "wayland" << "wayland-0" << ":4321" << "";
    QTest::newRow("Wayland by argument") << QStringList({"-platform", "wayland"}) << none << "wayland" << "wayland-0"
                                         << ":4321" << "";
  }

  void aDisplayThatCannotBeOpenedIsToldInOneFrenchLine() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, platform);
    QFETCH(QString, session);
    QFETCH(QString, wayland);
    QFETCH(QString, display);
    QFETCH(QString, told);
    // Must stand before the check is built and stay alive until it is done, because the check
    // depends on these variables.
    const TEnvironment environment({{"QT_QPA_PLATFORM", platform},
                                    {"XDG_SESSION_TYPE", session},
                                    {"WAYLAND_DISPLAY", wayland},
                                    {"DISPLAY", display}});
    TArguments argv(arguments);
    QCOMPARE(QString::fromStdString(TDisplayCheck(argv.Count, argv.Values()).Failure()), told);
  }

  // An X server resets when its last client leaves and refuses connections
  // meanwhile: the check's connection stays open until Qt has its own, so a
  // program alone on its display never meets a server resetting under it.
  void qtConnectsWhileTheChecksConnectionIsOpen() {
    if (QStandardPaths::findExecutable("Xvfb").isEmpty()) QSKIP("Xvfb is missing (Debian package xvfb)");
    int ready[2];
    QVERIFY(pipe(ready) == 0);
    QProcess server;
    server.setChildProcessModifier([&ready] { dup2(ready[1], 3); });
    // Without -noreset: the server resets after each round's last client.
    server.start("Xvfb", {"-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "64x64x24"});
    close(ready[1]);
    QByteArray number;
    char c = 0;
    pollfd readable{ready[0], POLLIN, 0};
    while (poll(&readable, 1, 10000) == 1 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    QVERIFY2(!number.isEmpty(), "Xvfb did not start");
    TArguments argv({"-platform", "xcb", "-display", ":" + QString::fromLatin1(number)});
    // Each round's end resets the server, and the next round's check may meet
    // that reset: refused, or taken and never answered until the check's
    // patience runs out. Either fails with the program's message, as the
    // program would, and tells nothing of what this tests; on a busy machine
    // every other round meets it.
    int checked = 0;
    int round = 0;
    for (; checked < 400 && round < 2000; ++round) {
      TDisplayCheck check(argv.Count, argv.Values());
      if (!check.Failure().empty()) continue;
      ++checked;
      const TDisplayCheck qt(argv.Count, argv.Values());
      QVERIFY2(qt.Failure().empty(), qPrintable(QString("round %1").arg(round)));
    }
    QVERIFY2(checked >= 200, qPrintable(QString("%1 checks of %2 opened").arg(checked).arg(round)));
    server.terminate();
    server.waitForFinished();
  }

  // Qt itself would open the windows on Wayland in a Wayland session.
  void aWaylandSessionRunsOnX11UnlessWaylandIsNamed_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("platform");  // QT_QPA_PLATFORM before; null: not set
    QTest::addColumn<QString>("session");   // XDG_SESSION_TYPE; null: not set
    QTest::addColumn<QString>("wayland");   // WAYLAND_DISPLAY; null: not set
    QTest::addColumn<QString>("chosen");    // QT_QPA_PLATFORM after; null: not set
    const QString none;
    QTest::newRow("a Wayland session") << QStringList() << none << "wayland" << "wayland-0" << "xcb";
    QTest::newRow("a Wayland display alone") << QStringList() << none << none << "wayland-0" << "xcb";
    QTest::newRow("an X11 session") << QStringList() << none << "x11" << none << none;
    QTest::newRow("Wayland named") << QStringList() << "wayland" << "wayland" << "wayland-0" << "wayland";
    // The argument already decides the platform, so the variable is left unset.
    QTest::newRow("Wayland by argument") << QStringList({"-platform", "wayland"}) << none << "wayland" << "wayland-0"
                                         << none;
  }

  void aWaylandSessionRunsOnX11UnlessWaylandIsNamed() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, platform);
    QFETCH(QString, session);
    QFETCH(QString, wayland);
    QFETCH(QString, chosen);
    // QT_QPA_PLATFORM is listed even where the row leaves it unset, so that whatever
    // ChoosePlatform writes to it is undone at the end.
    const TEnvironment environment(
        {{"QT_QPA_PLATFORM", platform}, {"XDG_SESSION_TYPE", session}, {"WAYLAND_DISPLAY", wayland}});
    TArguments argv(arguments);
    // The result must be the caller's own int, not a copy: Qt's application constructors take the
    // count by reference and need it to stay valid.
    QCOMPARE(&ChoosePlatform(argv.Count, argv.Values()), &argv.Count);
    // No argument is consumed: the count is still the row's arguments plus the program name.
    QCOMPARE(argv.Count, int(arguments.size()) + 1);
    QCOMPARE(qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ? qEnvironmentVariable("QT_QPA_PLATFORM") : QString(), chosen);
  }

  // A full stop is added when the last character's code is above that of the full stop, 46. The
  // slash (47), digits (from 48), colon (58), question mark (63) and letters get one; the space
  // (32), exclamation mark (33), quotation mark (39), parenthesis (41), comma (44) and hyphen (45)
  // do not. An empty message stays empty.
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
    // EAbort brings up no box at all, while the empty message of the next row still brings up a
    // box with an empty text.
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
        // The message is in Latin-1, where EA is ê. The escape ends at the t, which is not a
        // hexadecimal digit.
        case 1: throw Exception("Impossible de rendre modale une fen\xEAtre visible");
        case 2: throw std::out_of_range("vector::at");
        case 3: throw EAbort("Abandon");
        default: throw Exception("");
      }
    };
    // Has to exist before the events are processed: the error box is modal and would hold up
    // processEvents until something answers it.
    TModalAnswerer watcher;
    // postEvent takes ownership of the event, so it must come from new; it is delivered by the
    // processEvents call that follows.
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
    // The same handler now succeeds, so a count of 2 shows that the failure stopped neither the
    // loop nor the delivery to this object.
    handler.Fail = nullptr;
    QCoreApplication::postEvent(&handler, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    QCOMPARE(handler.Handled, 2);
  }

  // The rule differs from the ordinary error box's: a closing parenthesis gets a full stop here
  // too, and of these rows only a message that already ends in one, or is empty, stays as it is.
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
    // Starts as true, so the check below passes only if a box was seen and had no parent.
    bool owned = true;
    TModalAnswerer watcher({[&owned](QWidget* box) {
      owned = box->parentWidget() != nullptr;
      TModalAnswerer::PressEnter(box);
    }});
    // The error comes after the main form has been created, so the null MainForm below also shows
    // that Run takes down a half-finished start-up.
    const int code = App().Run([&] {
      App().CreateForm(MainForm);
      throw EOutOfResources(message.toLatin1().toStdString());
    });
    QCOMPARE(code, 1);
    QCOMPARE(MainForm, nullptr);
    QCOMPARE(watcher.Seen().size(), 1);
    QVERIFY2(!owned, "the box of a failed start-up has no owner");
    QCOMPARE(watcher.Seen()[0].Caption, QStringLiteral("Erreur d'application"));
    QVERIFY(watcher.Seen()[0].HasIcon);
    // split keeps empty parts, so an empty message still gives two lines, the second one empty.
    const QStringList lines = watcher.Seen()[0].Text.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 2);
    // The name is escaped in the pattern because it may hold characters special to regular
    // expressions, such as a full stop. The address changes between runs and is matched only as
    // upper-case hexadecimal digits.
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
    // Queued before Run, it fires once the event loop turns, by which time the start-up function
    // has created both forms.
    QTimer::singleShot(0, [&] {
      QVERIFY(MainForm && AboutBox && MainForm->isVisible());
      QCOMPARE(AboutBox->parentWidget(), MainForm);
      MainForm->close();
      // Noted here and checked after Run, since the form no longer exists then. Closing ends the
      // run but must not hide the window at once.
      visibleAfterClose = MainForm->isVisible();
    });
    const int code = App().Run([] { CreateForms(App()); });
    QCOMPARE(code, 0);
    QVERIFY(visibleAfterClose);
    QCOMPARE(MainForm, nullptr);
    QCOMPARE(AboutBox, nullptr);
  }

  void everyBoxBelongsToTheMainWindowWhicheverWindowIsActive() {
    bool otherActive = false;
    QWidget* owner = nullptr;
    QWidget* mainWindow = nullptr;
    QWindow* transientParent = nullptr;
    QWindow* mainHandle = nullptr;
    QTimer::singleShot(0, [&] {
      // Another window of the program is the active one, as the About box
      // is while it shows.
      QWidget other;
      other.show();
      other.activateWindow();
      otherActive = QTest::qWaitForWindowActive(&other);
      TModalAnswerer watcher({[&](QWidget* box) {
        owner = box->parentWidget();
        // The parent widget is Qt's own relation; the transient parent is what the window system
        // is told, so both are compared with the main window.
        transientParent = box->windowHandle()->transientParent();
        TModalAnswerer::PressEnter(box);
      }});
      ShowMessage(ApplicationTitle(), QStringLiteral("Valeurs saisies incorrectes"));
      // Taken while the window exists. After Run these pointers serve as addresses to compare and
      // must not be dereferenced.
      mainWindow = MainForm;
      mainHandle = MainForm->windowHandle();
      MainForm->close();
    });
    QCOMPARE(App().Run([] { CreateForms(App()); }), 0);
    QVERIFY(otherActive);
    QVERIFY(owner);
    QCOMPARE(owner, mainWindow);
    QCOMPARE(transientParent, mainHandle);
  }

  void closingTheMainWindowEndsAModalShowing() {
    int aboutResult = -1;
    QTimer::singleShot(0, [&] {
      // Armed before ShowModal, which does not return while the box is open; the timer then fires
      // inside the modal loop. The starting value of -1 would remain if ShowModal had not
      // returned.
      QTimer::singleShot(20, [] { MainForm->close(); });
      aboutResult = AboutBox->ShowModal();
    });
    const int code = App().Run([] { CreateForms(App()); });
    QCOMPARE(code, 0);
    QCOMPARE(aboutResult, mrCancel);
  }

  // The session manager's Die reaches the program as Qt's quit event.
  void theSessionsQuitEndsAModalShowing() {
    int aboutResult = -1;
    QTimer::singleShot(0, [&] {
      QTimer::singleShot(20, [] {
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack.
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(qApp, &quit);
      });
      aboutResult = AboutBox->ShowModal();
    });
    const int code = App().Run([] { CreateForms(App()); });
    QCOMPARE(code, 0);
    QCOMPARE(aboutResult, mrCancel);
  }

  void theSeparatorFollowsTheRegionalSettings() {
    // EXPECTED_SEPARATOR lets the environment of the run name the separator; its first character
    // counts, so it must not be empty.
    const char expected = qEnvironmentVariableIsSet("EXPECTED_SEPARATOR")
                              ? qEnvironmentVariable("EXPECTED_SEPARATOR").toLatin1().at(0)
                              : '.';
    QCOMPARE(SeparateurDecimal(), expected);  // read at start-up
    // Set to the other character first; otherwise a change of locale that re-read nothing would
    // pass unnoticed.
    DefinirSeparateurDecimal(expected == ',' ? '.' : ',');
    QEvent localeChange(QEvent::LocaleChange);
    QCoreApplication::sendEvent(qApp, &localeChange);
    QCOMPARE(SeparateurDecimal(), expected);
  }

  void aHintShowsAfterThePointerRestsAndHidesAfterItsTime_data() { TimingRows(); }
  void aHintShowsAfterThePointerRestsAndHidesAfterItsTime() {
    StartHints(TimingOfTheRow());
    Bench->MoveTo(Bench->Left);
    ExpectHintAfter(Timing.Pause, QStringLiteral("Calculer"));
    // A failure in the helper does not end this test, and the next line would use a hint that may
    // be null.
    if (QTest::currentTestFailed()) return;
    // How far the hint's top edge lies from the resting pointer: below it, by less than 40 pixels.
    const QPoint below = Hints->ShownHint()->pos() - Bench->Left->mapToGlobal(QPoint(12, 12));
    QVERIFY(below.y() > 0 && below.y() < 40);
    ExpectHiddenAfter(Timing.HidePause);
    // It does not come back on the same button.
    Bench->MoveTo(Bench->Left, {4, 4});
    // Twice the pause is ample time for a hint to return if the move inside the button had started
    // a new delay.
    Clock->Advance(Timing.Pause * 2);
    QCOMPARE(Shown(), QString());
  }

  void eachMovementOnTheButtonRestartsTheDelay_data() { TimingRows(); }
  void eachMovementOnTheButtonRestartsTheDelay() {
    StartHints(TimingOfTheRow());
    Bench->MoveTo(Bench->Left, {5, 5});
    // With the program's timing the second move comes at 490 ms, so the hint is due at 990 ms and
    // must not show at 500.
    Clock->Advance(Timing.Pause - 10);
    Bench->MoveTo(Bench->Left, {6, 6});
    ExpectHintAfter(Timing.Pause, QStringLiteral("Calculer"));
  }

  void onceAHintHasShownTheNeighboursShowsAfterTheShortPause_data() { TimingRows(); }
  void onceAHintHasShownTheNeighboursShowsAfterTheShortPause() {
    StartHints(TimingOfTheRow());
    Bench->MoveTo(Bench->Left);
    ExpectHintAfter(Timing.Pause, QStringLiteral("Calculer"));
    Bench->MoveTo(Bench->Right);
    ExpectHintAfter(Timing.ShortPause, QStringLiteral("A Propos"));
    // Also after the hint has timed out.
    ExpectHiddenAfter(Timing.HidePause);
    // The short pause still applies although no hint is on screen: it depends on one having shown,
    // not on one being visible.
    Bench->MoveTo(Bench->Left);
    ExpectHintAfter(Timing.ShortPause, QStringLiteral("Calculer"));
  }

  void aPositionOverThePanelCancelsTheQuickHint_data() { TimingRows(); }
  void aPositionOverThePanelCancelsTheQuickHint() {
    StartHints(TimingOfTheRow());
    Bench->MoveTo(Bench->Left);
    ExpectHintAfter(Timing.Pause, QStringLiteral("Calculer"));
    QTest::mouseMove(Bench->Handle(), QPoint(47, 15));  // the bare tool bar between the buttons
    QCOMPARE(Shown(), QString());
    Bench->MoveTo(Bench->Right);
    ExpectHintAfter(Timing.Pause, QStringLiteral("A Propos"));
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
    ExpectHintAfter(Timing.Pause, QStringLiteral("Calculer"));
    // The click lands where the pointer already rests, so it is the press and not a movement that
    // hides the hint.
    const QPoint at = Bench->Left->mapTo(&Bench->Window, QPoint(12, 12));
    if (click)
      QTest::mouseClick(Bench->Handle(), Qt::LeftButton, {}, at);
    else
      QTest::keyClick(Bench->Handle(), Qt::Key_A);
    QCOMPARE(Shown(), QString());
    // The pause starts again from the beginning: the quick hint is over too.
    Bench->MoveTo(Bench->Left, {13, 13});
    ExpectHintAfter(Timing.Pause, QStringLiteral("Calculer"));
  }

  void noHintWhileHintsAreOff() {
    StartHints();
    Hints->ShowHint = false;
    Bench->MoveTo(Bench->Left);
    Clock->Advance(Timing.Pause * 2);
    QCOMPARE(Shown(), QString());
    Hints->ShowHint = true;
    // Switching hints on shows nothing by itself; a move to a new position has to start the delay.
    Bench->MoveTo(Bench->Left, {6, 6});
    ExpectHintAfter(Timing.Pause, QStringLiteral("Calculer"));
  }

  void theProgramsClockRunsTheTimersOnTheEventLoop() {
    // Without the test's clock: the hint comes once a QTimer has run out.
    StartHints({0, 0, 60000}, &EventLoopClock());
    Bench->MoveTo(Bench->Left);
    QTRY_COMPARE(Shown(), QStringLiteral("Calculer"));
  }
};

PRAVOLIN_QTEST(ShellTest)
#include "ShellTest.moc"
