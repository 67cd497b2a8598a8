// The print button of the real main window, offscreen, against a CUPS
// scheduler of the test's own. The program's shell is the application, so an
// error that leaves the handler reaches its error box, which the test reads.
#include "print/Printer.h"
#include "tests/print/Pdf.h"
#include "tests/print/PrivateCups.h"
#include "ui/Controls.h"
#include "ui/Main.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>

namespace {

// Answers the program's modal boxes as they come up, in order, and keeps what
// each one said. A box that nothing answers is closed after a while, so that
// a test fails rather than hangs.
class BoxAnswers {
public:
  using Answer = std::function<void(QDialog*)>;
  struct Box {
    QString caption;
    QString text;
  };

  explicit BoxAnswers(std::deque<Answer> answers) : Answers(std::move(answers)) {
    QObject::connect(&Watch, &QTimer::timeout, [this] { Look(); });
    Watch.start(5);
  }
  const std::vector<Box>& Seen() const { return FSeen; }

private:
  void Look() {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) {
      Current = nullptr;
      return;
    }
    if (box == Current) {
      if (Waited.elapsed() > 10000) box->done(-1);
      return;
    }
    Current = box;
    Waited.start();
    const auto* message = box->findChild<QLabel*>("Message");
    FSeen.push_back({box->windowTitle(), message ? message->text() : QString()});
    if (Answers.empty()) return;
    const Answer answer = Answers.front();
    Answers.pop_front();
    answer(box);
  }

  std::deque<Answer> Answers;
  std::vector<Box> FSeen;
  QTimer Watch;
  QPointer<QDialog> Current;  // a later box may take a closed one's address
  QElapsedTimer Waited;
};

std::string Texts(const BoxAnswers& boxes) {
  QStringList texts;
  for (const BoxAnswers::Box& box : boxes.Seen()) texts << box.text;
  return texts.join(" | ").toStdString();
}

BoxAnswers::Answer Click(const char* button) {
  return [button](QDialog* box) { QTest::mouseClick(box->findChild<QPushButton*>(button), Qt::LeftButton); };
}
BoxAnswers::Answer Type(Qt::Key key) {
  return [key](QDialog*) { QTest::keyClick(QApplication::focusWidget(), key); };
}
const BoxAnswers::Answer CloseBoxAnswer = [](QDialog* box) { box->close(); };
const BoxAnswers::Answer YesAnswer = Click("Oui");
const BoxAnswers::Answer ErrorOkAnswer = Click("OK");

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

  PrivateCups cups;
  TMainForm window;
};

struct Refusal {
  const char* name;
  BoxAnswers::Answer answer;
};

void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

class AnswersThatPrintNothing : public PrintWindow, public testing::WithParamInterface<Refusal> {};

TEST_P(AnswersThatPrintNothing, LookUpNoPrinter) {
  cups.AddPrinter("Atelier", A4At600);
  cups.SetDefault("Atelier");
  const int requestsBefore = cups.RequestCount();
  BoxAnswers boxes({GetParam().answer});
  ClickPrint();

  ASSERT_EQ(boxes.Seen().size(), 1u) << Texts(boxes);
  EXPECT_EQ(boxes.Seen()[0].caption, "Information");
  EXPECT_EQ(boxes.Seen()[0].text, QuestionCaption);
  EXPECT_EQ(cups.RequestCount(), requestsBefore);
  EXPECT_EQ(cups.Jobs().size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(PrintWindow, AnswersThatPrintNothing,
                         testing::Values(Refusal{"Non", Click("Non")}, Refusal{"Escape", Type(Qt::Key_Escape)},
                                         Refusal{"LetterN", Type(Qt::Key_N)}, Refusal{"CloseBox", CloseBoxAnswer}),
                         [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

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
  BoxAnswers boxes({YesAnswer});
  ClickPrint();
  const QImage shown = window.CaptureClientImage();

  ASSERT_EQ(boxes.Seen().size(), 1u) << Texts(boxes);
  const std::vector<PrivateCups::Job> jobs = cups.Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].title, "");
  const PrivateCups::Arrival arrival = cups.WaitForArrival(jobs[0].id);
  EXPECT_EQ(arrival.title, "");
  EXPECT_TRUE(arrival.options.contains("orientation-requested=4")) << arrival.options.toStdString();
  const PdfFacts page = Inspect(arrival.pdf);
  EXPECT_EQ(page.pages, 1);
  EXPECT_GT(page.widthPoints, page.heightPoints);
  EXPECT_EQ(page.rotation, 0);

  // The page holds the window as it stood, entries included.
  ASSERT_EQ(shown.size(), QSize(902, 614));
  EXPECT_EQ(WithoutCloseButton(EmbeddedImage(arrival.pdf), window), WithoutCloseButton(shown, window));
  // 902 pixels at 96 per inch are 9.4 inches: 5637.5 dots at 600 dpi and
  // 2818.75 at 300, both rounded up to 9.3967 inches.
  EXPECT_EQ(window.PixelsPerInch, 96);
  EXPECT_EQ(RightEdgeAt1200Dpi(arrival.pdf), 11276);
  // The top-left corner of the image is the page's.
  const QImage rendered = Render(arrival.pdf, 96);
  EXPECT_LT(MeanDifference(rendered, shown, QRect(0, 0, 900, 612)), 8.0);
  EXPECT_TRUE(cups.Options("Atelier").contains("orientation-requested=3"));
}

INSTANTIATE_TEST_SUITE_P(PrintWindow, PrintsTheWindow, testing::Values("600dpi", "300dpi"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

struct PrintFailure {
  const char* name;
  std::function<void(PrivateCups&)> setUp;
  const char* shown;  // the start of the error box's text, UTF-8
};

void PrintTo(const PrintFailure& failure, std::ostream* out) { *out << failure.name; }

class PrintFailures : public PrintWindow, public testing::WithParamInterface<PrintFailure> {};

TEST_P(PrintFailures, ReachTheErrorBoxAndLeaveTheWindowAsItWas) {
  GetParam().setUp(cups);
  window.EditLargeurBas->setText("650");
  BoxAnswers boxes({YesAnswer, ErrorOkAnswer});
  ClickPrint();

  ASSERT_EQ(boxes.Seen().size(), 2u) << Texts(boxes);
  const QString shown = boxes.Seen()[1].text;
  EXPECT_TRUE(shown.startsWith(QString::fromUtf8(GetParam().shown))) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith('.')) << shown.toStdString();
  EXPECT_EQ(window.EditLargeurBas->text(), "650");
  EXPECT_EQ(cups.ArrivalCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    PrintWindow, PrintFailures,
    testing::Values(PrintFailure{"NoDefaultPrinter", [](PrivateCups& cups) { cups.AddPrinter("Atelier"); },
                                 "Aucune imprimante par défaut sélectionnée."},
                    PrintFailure{"RejectingQueue",
                                 [](PrivateCups& cups) {
                                   cups.AddPrinter("Atelier");
                                   cups.SetDefault("Atelier");
                                   cups.Reject("Atelier");
                                 },
                                 "CUPS a refusé l'impression : "}),
    [](const testing::TestParamInfo<PrintFailure>& info) { return std::string(info.param.name); });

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
  BoxAnswers boxes({YesAnswer, YesAnswer, ErrorOkAnswer});
  ClickPrint();
  meanwhile.stop();
  const QImage shown = window.CaptureClientImage();

  ASSERT_TRUE(clickedAgain);
  ASSERT_EQ(boxes.Seen().size(), 3u) << Texts(boxes);
  EXPECT_EQ(boxes.Seen()[1].text, QuestionCaption);
  EXPECT_EQ(boxes.Seen()[2].text, "Impression en cours.");
  const std::vector<PrivateCups::Job> jobs = cups.Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  const QByteArray pdf = cups.WaitForArrival(jobs[0].id).pdf;
  EXPECT_EQ(Inspect(pdf).pages, 1);
  EXPECT_EQ(WithoutCloseButton(EmbeddedImage(pdf), window), WithoutCloseButton(shown, window));
}

}  // namespace
