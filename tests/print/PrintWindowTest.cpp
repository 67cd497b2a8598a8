// SPDX-License-Identifier: GPL-3.0-or-later
// The print button of the real main window, offscreen, against a CUPS
// scheduler of the test's own. The program's shell is the application, so an
// error that leaves the handler reaches its error box, which the test reads.
#include "assets/Pictures.h"
#include "print/Printer.h"
#include "tests/print/Patience.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/Pdf.h"
#include "tests/support/PrivateCups.h"
#include "ui/APropos.h"
#include "ui/Controls.h"
#include "ui/Main.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

TBoxAnswer Click(const char* button) {
  return [button](QWidget* box) { QTest::mouseClick(box->findChild<QPushButton*>(button), Qt::LeftButton); };
}
TBoxAnswer Type(Qt::Key key) {
  return [key](QWidget*) { QTest::keyClick(QApplication::focusWidget(), key); };
}
const TBoxAnswer CloseBoxAnswer = [](QWidget* box) { box->close(); };
const TBoxAnswer YesAnswer = Click("Oui");
const TBoxAnswer ErrorOkAnswer = Click("OK");

// The image without the close button, whose focus frame shows only once the
// window is active again after the question box, a moment that may come
// before or after the image is taken.
QImage WithoutCloseButton(QImage image, const TMainForm& window) {
  const QRect button(window.BitBtn1->mapTo(window.ClientCanvas(), QPoint(0, 0)), window.BitBtn1->size());
  QPainter(&image).fillRect(button, Qt::black);
  return image;
}

const QString QuestionCaption = QString::fromUtf8("Impression de la fenêtre");
const QStringList A4At600{"media-default=iso_a4_210x297mm", "printer-resolution-default=600dpi",
                           "orientation-requested-default=3"};

class PrintWindow : public testing::Test {
protected:
  // A second print asked during the first: its question, then its refusal,
  // and the first job alone arrived, one page showing the window as given.
  void ExpectTheFirstJobAlone(const TModalAnswerer& boxes, const QImage& shown) {
    ASSERT_EQ(boxes.Seen().size(), 3) << boxes.Texts().toStdString();
    EXPECT_EQ(boxes.Seen()[1].Text, QuestionCaption);
    EXPECT_EQ(boxes.Seen()[2].Text, "Impression en cours.");
    const std::vector<TPrivateCups::TJob> jobs = cups.Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    const QByteArray pdf = cups.WaitForArrival(jobs[0].Id).Pdf;
    EXPECT_EQ(Inspect(pdf).Pages, 1);
    EXPECT_EQ(WithoutCloseButton(EmbeddedImage(pdf), window), WithoutCloseButton(shown, window));
  }

  PrintWindow() {
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  void ClickPrint() { QTest::mouseClick(window.SpeedButtonPrint, Qt::LeftButton); }

  TPrivateCups cups;
  TMainForm window;
};

struct Refusal {
  const char* name;
  TBoxAnswer answer;
};

void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

class AnswersThatPrintNothing : public PrintWindow, public testing::WithParamInterface<Refusal> {};

TEST_P(AnswersThatPrintNothing, LookUpNoPrinter) {
  cups.AddPrinter("Atelier", A4At600);
  cups.SetDefault("Atelier");
  const int requestsBefore = cups.RequestCount();
  TModalAnswerer boxes({GetParam().answer});
  ClickPrint();

  ASSERT_EQ(boxes.Seen().size(), 1) << boxes.Texts().toStdString();
  EXPECT_EQ(boxes.Seen()[0].Caption, "Information");
  EXPECT_EQ(boxes.Seen()[0].Text, QuestionCaption);
  EXPECT_EQ(cups.RequestCount(), requestsBefore);
  EXPECT_EQ(cups.Jobs().size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(PrintWindow, AnswersThatPrintNothing,
                         testing::Values(Refusal{"Non", Click("Non")}, Refusal{"Escape", Type(Qt::Key_Escape)},
                                         Refusal{"LetterN", Type(Qt::Key_N)}, Refusal{"CloseBox", CloseBoxAnswer}),
                         [](const testing::TestParamInfo<Refusal>& test) { return std::string(test.param.name); });

// Where the window image ends on the page, in pixels of a 1200-dpi rendering
// (two 600-dpi dots, four 300-dpi ones) along a line across the tool bar.
int RightEdgeAt1200Dpi(const QByteArray& pdf) {
  const QRect crop(11200, 200, 120, 1);
  const QImage strip = Render(pdf, 1200, crop);
  for (int x = 0; x < strip.width(); ++x)
    if (strip.pixel(x, 0) == qRgb(255, 255, 255)) return crop.x() + x;
  return -1;
}

class PrintsTheWindow : public PrintWindow, public testing::WithParamInterface<const char*> {};

TEST_P(PrintsTheWindow, OnOneLandscapePageAtItsScreenSize) {
  cups.AddPrinter("Atelier", {"media-default=iso_a4_210x297mm", QString("printer-resolution-default=") + GetParam(),
                              "orientation-requested-default=3"});
  cups.SetDefault("Atelier");
  window.EditLargeurHaut->setText("123,4");
  TModalAnswerer boxes({YesAnswer});
  ClickPrint();
  const QImage shown = window.CaptureClientImage();

  ASSERT_EQ(boxes.Seen().size(), 1) << boxes.Texts().toStdString();
  const std::vector<TPrivateCups::TJob> jobs = cups.Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].Title, "");
  const TPrivateCups::TArrival arrival = cups.WaitForArrival(jobs[0].Id);
  EXPECT_EQ(arrival.Title, "");
  EXPECT_TRUE(arrival.Options.contains("orientation-requested=4")) << arrival.Options.toStdString();
  const TPdfFacts page = Inspect(arrival.Pdf);
  EXPECT_EQ(page.Pages, 1);
  EXPECT_GT(page.WidthPoints, page.HeightPoints);
  EXPECT_EQ(page.Rotation, 0);

  // The page holds the window as it stood, entries included.
  ASSERT_EQ(shown.size(), QSize(902, 614));
  EXPECT_EQ(EmbeddedImage(arrival.Pdf), shown);
  // 902 pixels at 96 per inch are 9.4 inches: 5637.5 dots at 600 dpi and
  // 2818.75 at 300, both rounded up to 9.3967 inches.
  EXPECT_EQ(window.PixelsPerInch, 96);
  EXPECT_EQ(RightEdgeAt1200Dpi(arrival.Pdf), 11276);
  // The top-left corner of the image is the page's.
  const QImage rendered = Render(arrival.Pdf, 96);
  EXPECT_LT(MeanDifference(rendered, shown, QRect(0, 0, 900, 612)), 8.0);
  EXPECT_TRUE(cups.Options("Atelier").contains("orientation-requested=3"));
}

INSTANTIATE_TEST_SUITE_P(PrintWindow, PrintsTheWindow, testing::Values("600dpi", "300dpi"),
                         [](const testing::TestParamInfo<const char*>& test) { return std::string(test.param); });

// On a screen of any density the page holds the window at its size in
// inches, with as many pixels as the screen shows it with: on a screen at
// 200 % (the run test_print_window_200) twice as many each way, the front
// view as its 2x picture, on the same 9.4 inches.
TEST_F(PrintWindow, TheWindowAtTheScreensDensityAndItsSizeInInches) {
  cups.AddPrinter("Atelier", A4At600);
  cups.SetDefault("Atelier");
  TModalAnswerer boxes({YesAnswer});
  ClickPrint();
  const QImage shown = window.CaptureClientImage();
  const qreal ratio = window.devicePixelRatioF();
  const std::vector<TPrivateCups::TJob> jobs = cups.Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  const QByteArray pdf = cups.WaitForArrival(jobs[0].Id).Pdf;

  EXPECT_EQ(window.PixelsPerInch, 96);
  ASSERT_EQ(shown.size(), QSize(902, 614) * ratio);
  EXPECT_EQ(shown.deviceIndependentSize(), QSizeF(902, 614));
  QImage plain = shown;
  plain.setDevicePixelRatio(1);
  EXPECT_EQ(WithoutCloseButton(EmbeddedImage(pdf), window), WithoutCloseButton(plain, window));
  EXPECT_EQ(RightEdgeAt1200Dpi(pdf), 11276);
  // Part of the front view that no control covers: its legs' tops and rail A.
  const int scale = PictureScale(ratio);
  const QRect part(150 * scale, 29 * scale, 100 * scale, 120 * scale);
  const QImage picture = FrontViewPicture(scale).convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(plain.copy(part.translated(0, 31 * scale)), picture.copy(part));
}

struct PrintFailure {
  const char* name;
  std::function<void(TPrivateCups&)> setUp;
  const char* shown;  // a pattern for the start of the error box's text, UTF-8
};

void PrintTo(const PrintFailure& failure, std::ostream* out) { *out << failure.name; }

class PrintFailures : public PrintWindow, public testing::WithParamInterface<PrintFailure> {};

TEST_P(PrintFailures, ReachTheErrorBoxAndLeaveTheWindowAsItWas) {
  GetParam().setUp(cups);
  window.EditLargeurBas->setText("650");
  TModalAnswerer boxes({YesAnswer, ErrorOkAnswer});
  ClickPrint();

  ASSERT_EQ(boxes.Seen().size(), 2) << boxes.Texts().toStdString();
  const QString shown = boxes.Seen()[1].Text;
  EXPECT_TRUE(shown.contains(QRegularExpression("^(?:" + QString::fromUtf8(GetParam().shown) + ")")))
      << shown.toStdString();
  EXPECT_TRUE(shown.endsWith('.')) << shown.toStdString();
  EXPECT_EQ(window.EditLargeurBas->text(), "650");
  EXPECT_EQ(cups.ArrivalCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    PrintWindow, PrintFailures,
    testing::Values(PrintFailure{"NoDefaultPrinter", [](TPrivateCups& cups) { cups.AddPrinter("Atelier"); },
                                 "Aucune imprimante par défaut sélectionnée."},
                    PrintFailure{"RejectingQueue",
                                 [](TPrivateCups& cups) {
                                   cups.AddPrinter("Atelier");
                                   cups.SetDefault("Atelier");
                                   cups.Reject("Atelier");
                                 },
                                 "CUPS a refusé l'impression : "},
                    // CUPS's French has a typographic apostrophe, and
                    // no-break spaces inside its quotes.
                    PrintFailure{"RejectingQueueInFrench",
                                 [](TPrivateCups& cups) {
                                   cups.AnswerIn("fr_FR.UTF-8");
                                   cups.AddPrinter("Atelier");
                                   cups.SetDefault("Atelier");
                                   cups.Reject("Atelier");
                                 },
                                 "CUPS a refusé l'impression : "
                                 "La destination «\u00A0Atelier\u00A0» n'accepte pas de tâche\\.$"},
                    // The scheduler dies once the document is in, before it
                    // says so; the queue keeps its jobs without printing
                    // them, so nothing arrives before it dies.
                    PrintFailure{"JobLostAfterItsUpload",
                                 [](TPrivateCups& cups) {
                                   cups.AddPrinter("Atelier", A4At600);
                                   cups.SetDefault("Atelier");
                                   cups.Disable("Atelier");
                                   cups.KillBeforeUploadAnswer();
                                 },
                                 "CUPS a refusé l'impression : |Erreur système \\d+ : "}),
    [](const testing::TestParamInfo<PrintFailure>& test) { return std::string(test.param.name); });

TEST_F(PrintWindow, ASecondPrintDuringTheHandOverFailsAndTheFirstCompletes) {
  cups.AddPrinter("Atelier", A4At600);
  cups.SetDefault("Atelier");
  // The second click comes from an event handled while the first job is
  // being handed over.
  bool clickedAgain = false;
  QTimer meanwhile;
  QObject::connect(&meanwhile, &QTimer::timeout, [&] {
    if (clickedAgain || !SharedPrinter().Printing()) return;
    clickedAgain = true;
    ClickPrint();
  });
  meanwhile.start(0);
  TModalAnswerer boxes({YesAnswer, YesAnswer, ErrorOkAnswer});
  ClickPrint();
  meanwhile.stop();
  const QImage shown = window.CaptureClientImage();

  ASSERT_TRUE(clickedAgain);
  ExpectTheFirstJobAlone(boxes, shown);
}

// The page is the printer's default medium, landscape, and the window lies on
// it from its top-left corner at its screen size, cut off where the page ends.
struct TPageCase {
  const char* Name;
  std::function<void(TPrivateCups&)> AddPrinter;  // the queue "Atelier"
  double WidthPoints, HeightPoints;                // the landscape page
};

void PrintTo(const TPageCase& page, std::ostream* out) { *out << page.Name; }

constexpr double A4Long = 297 / 25.4 * 72, A4Short = 210 / 25.4 * 72, A5Short = 148 / 25.4 * 72;

class PageSizes : public PrintWindow, public testing::WithParamInterface<TPageCase> {};

TEST_P(PageSizes, ThePrintersDefaultMediumHoldsTheWindowAtItsScreenSize) {
  GetParam().AddPrinter(cups);
  cups.SetDefault("Atelier");
  TModalAnswerer boxes({YesAnswer});
  ClickPrint();
  const QImage shown = window.CaptureClientImage();

  ASSERT_EQ(boxes.Seen().size(), 1) << boxes.Texts().toStdString();
  const std::vector<TPrivateCups::TJob> jobs = cups.Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  const QByteArray pdf = cups.WaitForArrival(jobs[0].Id).Pdf;
  const TPdfFacts page = Inspect(pdf);
  EXPECT_EQ(page.Pages, 1);
  EXPECT_EQ(page.Rotation, 0);
  EXPECT_NEAR(page.WidthPoints, GetParam().WidthPoints, 1);
  EXPECT_NEAR(page.HeightPoints, GetParam().HeightPoints, 1);

  const QImage rendered = Render(pdf, 96);
  const QSize overlap = rendered.size().boundedTo(shown.size()) - QSize(2, 2);
  EXPECT_LT(MeanDifference(rendered, shown, QRect(QPoint(0, 0), overlap)), 8.0);
  // On a page wider than 9.4 inches, the image ends there.
  if (page.WidthPoints > 9.4 * 72) {
    EXPECT_EQ(RightEdgeAt1200Dpi(pdf), 11276);
  }
}

INSTANTIATE_TEST_SUITE_P(
    PrintWindow, PageSizes,
    testing::Values(TPageCase{"DriverA4", [](TPrivateCups& cups) { cups.AddPpdPrinter("Atelier"); }, A4Long, A4Short},
                    TPageCase{"DriverA5", [](TPrivateCups& cups) { cups.AddPpdPrinter("Atelier", {"PageSize=A5"}); },
                              A4Short, A5Short},
                    TPageCase{"DriverLetter",
                              [](TPrivateCups& cups) { cups.AddPpdPrinter("Atelier", {"PageSize=Letter"}); }, 792, 612},
                    // The user's own media wins over the driver's default.
                    TPageCase{"UsersMediaOverTheDrivers",
                              [](TPrivateCups& cups) {
                                cups.AddPpdPrinter("Atelier");
                                cups.SetUserOption("Atelier", "media=A5");
                              },
                              A4Short, A5Short},
                    // A queue without a driver names no media.
                    TPageCase{"RawQueueWithoutMedia",
                              [](TPrivateCups& cups) {
                                cups.AddPrinter("Atelier", {"printer-resolution-default=600dpi"});
                              },
                              A4Long, A4Short}),
    [](const testing::TestParamInfo<TPageCase>& test) { return std::string(test.param.Name); });

TEST_F(PrintWindow, ANarrowedWindowPrintsItsClientAreaAsShown) {
  cups.AddPrinter("Atelier", A4At600);
  cups.SetDefault("Atelier");
  window.resize(600, 400);
  auto* scroller = window.findChild<QScrollArea*>();
  ASSERT_TRUE(scroller);
  ASSERT_TRUE(QTest::qWaitFor([&] { return scroller->horizontalScrollBar()->isVisible(); }));
  ASSERT_TRUE(scroller->verticalScrollBar()->isVisible());
  scroller->horizontalScrollBar()->setValue(120);
  scroller->verticalScrollBar()->setValue(90);
  TModalAnswerer boxes({YesAnswer});
  ClickPrint();
  QImage shown = window.grab().toImage().convertToFormat(QImage::Format_RGB32);

  ASSERT_EQ(boxes.Seen().size(), 1) << boxes.Texts().toStdString();
  ASSERT_EQ(shown.size(), QSize(600, 400));
  const QByteArray pdf = cups.WaitForArrival(cups.Jobs().at(0).Id).Pdf;
  // The visible part at the scroll position, the scroll bars included, the
  // close button left out (its focus frame is another matter).
  QImage printed = EmbeddedImage(pdf);
  ASSERT_EQ(printed.size(), QSize(600, 400));
  const QRect button(window.BitBtn1->mapTo(&window, QPoint(0, 0)), window.BitBtn1->size());
  QPainter(&printed).fillRect(button, Qt::black);
  QPainter(&shown).fillRect(button, Qt::black);
  EXPECT_EQ(printed, shown);
  // 600 by 400 pixels at 96 per inch, from the page's corner, white past them.
  const QImage rendered = Render(pdf, 96);
  EXPECT_LT(MeanDifference(rendered, shown, QRect(0, 0, 598, 398)), 8.0);
  EXPECT_EQ(rendered.pixel(603, 200), qRgb(255, 255, 255));
  EXPECT_EQ(rendered.pixel(300, 403), qRgb(255, 255, 255));
}

TEST_F(PrintWindow, TheFocusFrameOnScreenIsOnThePage) {
  cups.AddPrinter("Atelier", A4At600);
  cups.SetDefault("Atelier");
  TModalAnswerer boxes({YesAnswer});
  ClickPrint();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  ASSERT_TRUE(window.BitBtn1->hasFocus());
  const QImage shown = window.CaptureClientImage();
  const QByteArray pdf = cups.WaitForArrival(cups.Jobs().at(0).Id).Pdf;

  // The close button has its dotted frame on the screen...
  const QRect button(window.BitBtn1->mapTo(window.ClientCanvas(), QPoint(0, 0)), window.BitBtn1->size());
  window.EditLargeurHaut->setFocus();
  ASSERT_NE(window.CaptureClientImage().copy(button), shown.copy(button));
  // ...and on the page, which shows the window as it stood.
  EXPECT_EQ(EmbeddedImage(pdf), shown);
}

// Input posted to a control: it is handled once the event loop turns again.
void PostKey(QWidget* target, Qt::Key key, const QString& text) {
  QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
  QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

void PostClick(QWidget* target) {
  const QPointF at = QRectF(target->rect()).center();
  const QPointF global = target->mapToGlobal(at);
  QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, at, at, global, Qt::LeftButton,
                                                      Qt::LeftButton, Qt::NoModifier));
  QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, at, at, global, Qt::LeftButton,
                                                      Qt::NoButton, Qt::NoModifier));
}

// Large enough that the window's document (about 80 KB) takes well over a
// second to go up, small enough that no test waits long for it.
constexpr int SlowUpload = 40000;

TEST_F(PrintWindow, KeysAndClicksDuringASlowUploadAreHandledAtOnce) {
  cups.AddPrinter("Atelier", A4At600);
  cups.SetDefault("Atelier");
  cups.ThrottleUploads(SlowUpload);
  // Every 50 ms, first for ten inputs before the print, then while it runs, a
  // key typed into an entry or a click on the other mode: the time from when
  // its timer was due to when the control had handled it. The inputs before
  // the print tell what the machine itself holds the window back by.
  QElapsedTimer clock;
  clock.start();
  std::vector<qint64> before, delays;
  bool beforeThePrint = true;
  qint64 due = 0;
  qint64 sentAt = -1;
  int sent = 0;
  QTimer probe;
  probe.setSingleShot(true);
  probe.setTimerType(Qt::PreciseTimer);
  const auto arm = [&] {
    due = clock.elapsed() + 50;
    probe.start(50);
  };
  const auto handled = [&] {
    if (sentAt < 0) return;
    (beforeThePrint ? before : delays).push_back(clock.elapsed() - sentAt);
    sentAt = -1;
    arm();
  };
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (!beforeThePrint && !SharedPrinter().Printing()) return arm();
    sentAt = due;
    if (sent++ % 2 == 0)
      PostKey(window.EditEpaisseurTraverse, Qt::Key_5, "5");
    else
      PostClick(window.RadioGroup1->Item(1 - window.RadioGroup1->ItemIndex()));
  });
  QObject::connect(window.EditEpaisseurTraverse, &QLineEdit::textChanged, handled);
  QObject::connect(window.RadioGroup1, &TRadioGroup::Click, handled);
  arm();
  ASSERT_TRUE(QTest::qWaitFor([&] { return before.size() >= 10; }, 10000)) << "inputs handled before the print";
  beforeThePrint = false;
  TModalAnswerer boxes({YesAnswer});
  ClickPrint();
  probe.stop();

  ASSERT_EQ(boxes.Seen().size(), 1) << boxes.Texts().toStdString();
  EXPECT_GE(delays.size(), 8u) << "inputs handled while the print ran";
  if (!delays.empty()) {
    EXPECT_LT(*std::max_element(delays.begin(), delays.end()), *std::max_element(before.begin(), before.end()) + 100);
  }
  EXPECT_EQ(Inspect(cups.WaitForArrival(cups.Jobs().at(0).Id).Pdf).Pages, 1);
}

// A second print asked while the first one waits for the scheduler fails,
// and the first one goes on and prints the window as it stood.
struct TMeanwhile {
  const char* Name;
  std::function<void(TPrivateCups&)> SlowDown;
  // Whether the first print still waits where the case says.
  std::function<bool(const TPrivateCups&)> StillWaiting;
};

void PrintTo(const TMeanwhile& meanwhile, std::ostream* out) { *out << meanwhile.Name; }

class SecondPrintMeanwhile : public PrintWindow, public testing::WithParamInterface<TMeanwhile> {};

TEST_P(SecondPrintMeanwhile, FailsAndTheFirstCompletesUnchanged) {
  cups.AddPrinter("Atelier", A4At600);
  cups.SetDefault("Atelier");
  SharedPrinter().SetPatience(3000);
  const QImage before = window.CaptureClientImage();
  GetParam().SlowDown(cups);
  // 300 ms after the first question's answer, from a timer.
  QElapsedTimer sinceYes;
  bool clickedAgain = false;
  bool firstStillWaiting = false;
  QTimer meanwhile;
  QObject::connect(&meanwhile, &QTimer::timeout, [&] {
    if (clickedAgain || !sinceYes.isValid() || sinceYes.elapsed() < 300) return;
    clickedAgain = true;
    firstStillWaiting = GetParam().StillWaiting(cups);
    ClickPrint();
  });
  meanwhile.start(10);
  const TBoxAnswer firstYes = [&](QWidget* box) {
    sinceYes.start();
    YesAnswer(box);
  };
  const TBoxAnswer errorOk = [&](QWidget* box) {
    cups.Resume();
    ErrorOkAnswer(box);
  };
  TModalAnswerer boxes({firstYes, YesAnswer, errorOk});
  ClickPrint();
  meanwhile.stop();

  ASSERT_TRUE(clickedAgain) << "no event was handled 300 ms into the first print";
  EXPECT_TRUE(firstStillWaiting) << "the second print came once the first no longer waited";
  ExpectTheFirstJobAlone(boxes, before);
}

INSTANTIATE_TEST_SUITE_P(
    PrintWindow, SecondPrintMeanwhile,
    testing::Values(TMeanwhile{"DuringTheDefaultPrinterLookup", [](TPrivateCups& cups) { cups.Pause(); },
                               [](const TPrivateCups& cups) { return cups.Paused(); }},
                    TMeanwhile{"DuringASlowUpload", [](TPrivateCups& cups) { cups.ThrottleUploads(SlowUpload); },
                               [](const TPrivateCups& cups) {
                                 return SharedPrinter().Printing() && cups.ArrivalCount() == 0;
                               }}),
    [](const testing::TestParamInfo<TMeanwhile>& test) { return std::string(test.param.Name); });

TEST_F(PrintWindow, TheAboutBoxOpenedDuringASlowUploadDoesNotHoldTheJob) {
  cups.AddPrinter("Atelier", A4At600);
  cups.SetDefault("Atelier");
  cups.ThrottleUploads(SlowUpload);
  TAboutBox about;
  window.SetAboutBox(&about);
  // The About button, clicked from a timer once the upload is under way.
  QElapsedTimer sinceYes;
  bool opened = false;
  QTimer opener;
  QObject::connect(&opener, &QTimer::timeout, [&] {
    if (opened || !sinceYes.isValid() || sinceYes.elapsed() < 200 || !SharedPrinter().Printing()) return;
    opened = true;
    QTest::mouseClick(window.SpeedButtonAbout, Qt::LeftButton);
  });
  opener.start(10);
  // From a timer inside the box's own loop: the job's arrival, then OK.
  bool arrivedWhileOpen = false;
  QElapsedTimer open;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    arrivedWhileOpen = cups.ArrivalCount() > 0;
    if (!arrivedWhileOpen && open.elapsed() < 4000) return;
    watch.stop();
    QTest::mouseClick(about.OKButton, Qt::LeftButton);
  });
  const TBoxAnswer firstYes = [&](QWidget* box) {
    sinceYes.start();
    YesAnswer(box);
  };
  const TBoxAnswer waitForTheJob = [&](QWidget*) {
    open.start();
    watch.start(20);
  };
  TModalAnswerer boxes({firstYes, waitForTheJob});
  ClickPrint();
  opener.stop();

  ASSERT_TRUE(opened) << "no event was handled during the upload";
  ASSERT_EQ(boxes.Seen().size(), 2) << boxes.Texts().toStdString();
  EXPECT_EQ(boxes.Seen()[1].Box, &about);
  EXPECT_TRUE(arrivedWhileOpen) << "the job waited for the About box";
  EXPECT_FALSE(about.isVisible());
  const std::vector<TPrivateCups::TJob> jobs = cups.Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(Inspect(cups.WaitForArrival(jobs[0].Id).Pdf).Pages, 1);
}

// The paint events a widget gets from Start to Stop, and the longest time
// without one.
class TPaintWatch : public QObject {
public:
  explicit TPaintWatch(QWidget* widget) { widget->installEventFilter(this); }
  void Start() {
    Watching = true;
    Count = 0;
    LongestGap = 0;
    Last = 0;
    Clock.start();
  }
  void Stop() {
    Watching = false;
    LongestGap = std::max(LongestGap, Clock.elapsed() - Last);
  }
  int Count = 0;
  qint64 LongestGap = 0;  // in milliseconds

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (Watching && event->type() == QEvent::Paint) {
      ++Count;
      LongestGap = std::max(LongestGap, Clock.elapsed() - Last);
      Last = Clock.elapsed();
    }
    return false;
  }

private:
  bool Watching = false;
  QElapsedTimer Clock;
  qint64 Last = 0;
};

TEST_F(PrintWindow, AStoppedSchedulerIsGivenUpWhileTheWindowRepaints) {
  cups.AddPrinter("Atelier", A4At600);
  cups.SetDefault("Atelier");
  SharedPrinter().SetPatience(ShortPatience);
  window.EditLargeurBas->setText("650");
  // From the question's answer to the error box, a timer asks a label to
  // repaint every 50 ms; the paints it gets show the window kept drawing.
  TPaintWatch paints(window.LabelLargeur1);
  QTimer repaint;
  QObject::connect(&repaint, &QTimer::timeout, [&] { window.LabelLargeur1->update(); });
  // The same before the print: the longest gap the machine itself makes.
  paints.Start();
  repaint.start(50);
  ASSERT_TRUE(QTest::qWaitFor([&] { return paints.Count >= 10; }, 10000)) << "paints before the print";
  repaint.stop();
  paints.Stop();
  const qint64 idleGap = paints.LongestGap;
  const TBoxAnswer yes = [&](QWidget* box) {
    cups.Pause();
    paints.Start();
    repaint.start(50);
    YesAnswer(box);
  };
  const TBoxAnswer errorOk = [&](QWidget* box) {
    paints.Stop();
    repaint.stop();
    ErrorOkAnswer(box);
  };
  TModalAnswerer boxes({yes, errorOk});
  ClickPrint();
  const bool stillStopped = cups.Paused();
  cups.Resume();

  ASSERT_EQ(boxes.Seen().size(), 2) << boxes.Texts().toStdString();
  EXPECT_EQ(boxes.Seen()[1].Text,
            QString::fromUtf8("Erreur système 110 : ") + QString::fromLocal8Bit(std::strerror(ETIMEDOUT)) + '.');
  EXPECT_TRUE(stillStopped) << "the print waited for the scheduler's watchdog";
  EXPECT_GE(paints.Count, 10);
  // Only libcups's own wait for a "100 Continue", which hands no control
  // back, may hold the drawing, once, beyond the gaps before the print.
  EXPECT_LT(paints.LongestGap, LibcupsContinueWaitMs + idleGap + 100)
      << "the window stopped drawing while it waited (" << idleGap << " ms at most before the print)";
  EXPECT_EQ(window.EditLargeurBas->text(), "650");
  EXPECT_EQ(cups.Jobs().size(), 0u);
  EXPECT_EQ(cups.ArrivalCount(), 0);
}

}  // namespace
