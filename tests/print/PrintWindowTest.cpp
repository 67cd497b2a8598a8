// The print button of the real main window, offscreen, against a CUPS
// scheduler of the test's own. The program's shell is the application, so an
// error that leaves the handler reaches its error box, which the test reads.
#include "print/Printer.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/Pdf.h"
#include "tests/support/PrivateCups.h"
#include "ui/Controls.h"
#include "ui/Main.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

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
  EXPECT_EQ(WithoutCloseButton(EmbeddedImage(arrival.Pdf), window), WithoutCloseButton(shown, window));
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

struct PrintFailure {
  const char* name;
  std::function<void(TPrivateCups&)> setUp;
  const char* shown;  // the start of the error box's text, UTF-8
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
  EXPECT_TRUE(shown.startsWith(QString::fromUtf8(GetParam().shown))) << shown.toStdString();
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
                                 "CUPS a refusé l'impression : "}),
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
  ASSERT_EQ(boxes.Seen().size(), 3) << boxes.Texts().toStdString();
  EXPECT_EQ(boxes.Seen()[1].Text, QuestionCaption);
  EXPECT_EQ(boxes.Seen()[2].Text, "Impression en cours.");
  const std::vector<TPrivateCups::TJob> jobs = cups.Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  const QByteArray pdf = cups.WaitForArrival(jobs[0].Id).Pdf;
  EXPECT_EQ(Inspect(pdf).Pages, 1);
  EXPECT_EQ(WithoutCloseButton(EmbeddedImage(pdf), window), WithoutCloseButton(shown, window));
}

}  // namespace
