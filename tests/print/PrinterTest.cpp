// SPDX-License-Identifier: GPL-3.0-or-later
// The printer layer against a real CUPS scheduler of the test's own.
#include "print/Printer.h"
#include "tests/print/Patience.h"
#include "tests/support/Pdf.h"
#include "tests/support/PrivateCups.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPainter>
#include <QRandomGenerator>
#include <QTimer>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

const std::string NoDefaultPrinterText = "Aucune imprimante par d\xE9" "faut s\xE9lectionn\xE9" "e";
const std::string RefusedText = "CUPS a refus\xE9 l'impression : ";

std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const EPrinter& error) {
    return error.Message();
  }
  return "(no error)";
}

// Four coloured quarters, so that a page shows where each part of the image went.
QImage Quarters(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.fillRect(0, 0, width / 2, height / 2, QColor(200, 30, 30));
  painter.fillRect(width / 2, 0, width - width / 2, height / 2, QColor(30, 160, 30));
  painter.fillRect(0, height / 2, width / 2, height - height / 2, QColor(30, 30, 200));
  painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, QColor(192, 192, 192));
  return image;
}

// One print as the program makes it: landscape, the image at size dots.
void Print(TPrinter& printer, const QImage& image, const QSize& size) {
  printer.SetPageOrientation(orLandscape);
  printer.StartJob();
  printer.Canvas().StretchDraw(QRect(QPoint(0, 0), size), image);
  printer.FinishJob();
}

int LastJobId(TPrivateCups& cups) {
  const std::vector<TPrivateCups::TJob> jobs = cups.Jobs();
  return jobs.empty() ? 0 : jobs.back().Id;
}

bool Landscape(const TPdfFacts& page) { return page.WidthPoints > page.HeightPoints && page.Rotation % 180 == 0; }

const QStringList A4At600{"media-default=iso_a4_210x297mm", "printer-resolution-default=600dpi",
                           "orientation-requested-default=3"};

}  // namespace

TEST(Printer, PrintsOneLandscapePageWithTheImageAtThePrintableOrigin) {
  TPrivateCups cups;
  cups.AddPrinter("Atelier", A4At600);
  cups.SetDefault("Atelier");
  TPrinter printer;
  printer.SetPageOrientation(orLandscape);
  printer.StartJob();
  const QImage image = Quarters(902, 614);
  // 902 x 614 pixels at 96 per inch, in 600-dpi dots.
  printer.Canvas().StretchDraw(QRect(0, 0, 5638, 3838), image);
  EXPECT_TRUE(printer.Printing());
  printer.FinishJob();
  EXPECT_FALSE(printer.Printing());

  const std::vector<TPrivateCups::TJob> jobs = cups.Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].Printer, "Atelier");
  const QByteArray pdf = cups.WaitForArrival(jobs[0].Id).Pdf;
  const TPdfFacts page = Inspect(pdf);
  EXPECT_EQ(page.Pages, 1);
  EXPECT_TRUE(Landscape(page)) << page.WidthPoints << " x " << page.HeightPoints << " rot " << page.Rotation;
  EXPECT_NEAR(page.WidthPoints, 297 / 25.4 * 72, 1);
  EXPECT_NEAR(page.HeightPoints, 210 / 25.4 * 72, 1);

  // The image is kept whole and, at 96 dpi, the page shows it pixel for pixel
  // in its top-left corner, white around it.
  EXPECT_EQ(EmbeddedImage(pdf), image);
  const QImage rendered = Render(pdf, 96);
  EXPECT_LT(MeanDifference(rendered, image, QRect(0, 0, 900, 612)), 4.0);
  EXPECT_EQ(rendered.pixel(940, 300), qRgb(255, 255, 255));
  EXPECT_EQ(rendered.pixel(400, 650), qRgb(255, 255, 255));
}

TEST(Printer, CutsOffWhatPassesThePageWithoutShrinkingIt) {
  TPrivateCups cups;
  cups.AddPrinter("Atelier", A4At600);
  cups.SetDefault("Atelier");
  TPrinter printer;
  // Twelve inches by nine, on a landscape A4 page of 11.7 by 8.3.
  Print(printer, Quarters(1200, 900), QSize(12 * 600, 9 * 600));

  const QByteArray pdf = cups.WaitForArrival(LastJobId(cups)).Pdf;
  EXPECT_EQ(Inspect(pdf).Pages, 1);
  const QImage rendered = Render(pdf, 50);
  ASSERT_EQ(rendered.size(), QSize(585, 414));
  // The quarters still meet six inches in and 4.5 down, and run to the page's edges.
  EXPECT_EQ(rendered.pixel(297, 100), qRgb(200, 30, 30));
  EXPECT_EQ(rendered.pixel(303, 100), qRgb(30, 160, 30));
  EXPECT_EQ(rendered.pixel(583, 100), qRgb(30, 160, 30));
  EXPECT_EQ(rendered.pixel(100, 222), qRgb(200, 30, 30));
  EXPECT_EQ(rendered.pixel(100, 228), qRgb(30, 30, 200));
  EXPECT_EQ(rendered.pixel(583, 412), qRgb(192, 192, 192));
}

struct ResolutionCase {
  const char* setting;  // the queue's printer-resolution-default, or nullptr
  int dpiX, dpiY;
};

void PrintTo(const ResolutionCase& c, std::ostream* out) { *out << (c.setting ? c.setting : "no resolution"); }

class PrinterResolution : public testing::TestWithParam<ResolutionCase> {};

TEST_P(PrinterResolution, CanvasCountsInThePrintersDots) {
  TPrivateCups cups;
  QStringList options{"media-default=iso_a4_210x297mm"};
  if (GetParam().setting) options << QString("printer-resolution-default=") + GetParam().setting;
  cups.AddPrinter("Atelier", options);
  cups.SetDefault("Atelier");
  TPrinter printer;
  printer.SetPageOrientation(orLandscape);
  printer.StartJob();
  TPrinterCanvas& canvas = printer.Canvas();
  EXPECT_EQ(canvas.DpiX(), GetParam().dpiX);
  EXPECT_EQ(canvas.DpiY(), GetParam().dpiY);
  QImage black(30, 20, QImage::Format_RGB32);
  black.fill(Qt::black);
  // Three inches by two.
  canvas.StretchDraw(QRect(0, 0, 3 * canvas.DpiX(), 2 * canvas.DpiY()), black);
  printer.FinishJob();

  const QImage rendered = Render(cups.WaitForArrival(LastJobId(cups)).Pdf, 100);
  EXPECT_EQ(qGray(rendered.pixel(297, 197)), 0);
  EXPECT_EQ(qGray(rendered.pixel(303, 100)), 255);
  EXPECT_EQ(qGray(rendered.pixel(150, 203)), 255);
}

INSTANTIATE_TEST_SUITE_P(Printer, PrinterResolution,
                         testing::Values(ResolutionCase{nullptr, 300, 300}, ResolutionCase{"600dpi", 600, 600},
                                         ResolutionCase{"600x300dpi", 600, 300}),
                         [](const testing::TestParamInfo<ResolutionCase>& test) {
                           return std::string(test.param.setting ? test.param.setting : "NoResolution");
                         });

TEST(Printer, KeepsThePrinterSelectedFirstWhenTheDefaultChanges) {
  TPrivateCups cups;
  cups.AddPrinter("Atelier", A4At600);
  cups.AddPrinter("Bureau", A4At600);
  cups.SetDefault("Atelier");
  TPrinter printer;
  Print(printer, Quarters(90, 60), QSize(562, 375));
  cups.SetDefault("Bureau");
  Print(printer, Quarters(90, 60), QSize(562, 375));

  const std::vector<TPrivateCups::TJob> jobs = cups.Jobs();
  ASSERT_EQ(jobs.size(), 2u);
  for (const TPrivateCups::TJob& job : jobs) {
    EXPECT_EQ(job.Printer, "Atelier");
    EXPECT_TRUE(Landscape(Inspect(cups.WaitForArrival(job.Id).Pdf)));
  }
}

enum class MissingDefault { none, userDefaultNamesNoPrinter };

const char* Name(MissingDefault missing) {
  return missing == MissingDefault::none ? "None" : "UserDefaultNamesNoPrinter";
}
void PrintTo(MissingDefault missing, std::ostream* out) { *out << Name(missing); }

class NoDefaultPrinter : public testing::TestWithParam<MissingDefault> {};

TEST_P(NoDefaultPrinter, SelectsNothingAndLooksAgainNextTime) {
  TPrivateCups cups;
  cups.AddPrinter("Atelier", A4At600);
  if (GetParam() == MissingDefault::userDefaultNamesNoPrinter) cups.SetUserDefault("Fantome");
  TPrinter printer;
  EXPECT_EQ(MessageOf([&] { printer.SetPageOrientation(orLandscape); }), NoDefaultPrinterText);
  EXPECT_EQ(MessageOf([&] { printer.StartJob(); }), "Imprimante s\xE9lectionn\xE9" "e incorrecte");
  EXPECT_EQ(cups.Jobs().size(), 0u);

  cups.SetUserDefault("Atelier");
  Print(printer, Quarters(90, 60), QSize(562, 375));
  ASSERT_EQ(cups.Jobs().size(), 1u);
  EXPECT_EQ(cups.Jobs()[0].Printer, "Atelier");
}

INSTANTIATE_TEST_SUITE_P(Printer, NoDefaultPrinter,
                         testing::Values(MissingDefault::none, MissingDefault::userDefaultNamesNoPrinter),
                         [](const testing::TestParamInfo<MissingDefault>& test) { return std::string(Name(test.param)); });

TEST(Printer, UnreachableSchedulerGivesTheSystemsErrorNumberAndText) {
  TPrivateCups cups(false);
  // No scheduler behind the socket path.
  EXPECT_EQ(MessageOf([] { TPrinter().SetPageOrientation(orLandscape); }),
            std::string("Erreur syst\xE8me 2 : ") + std::strerror(ENOENT));

  // Nothing listening on a loopback port.
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), length), 0);
  getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  close(probe);
  // The print process reads its server from the environment when it starts.
  setenv("CUPS_SERVER", ("127.0.0.1:" + std::to_string(ntohs(address.sin_port))).c_str(), 1);
  EXPECT_EQ(MessageOf([] { TPrinter().SetPageOrientation(orLandscape); }),
            std::string("Erreur syst\xE8me 111 : ") + std::strerror(ECONNREFUSED));
}

// libcups is loaded at the first print: without it, or with a library that is
// not it, every print fails with a message and the printer stays idle.
TEST(Printer, WithoutItsLibraryEveryPrintFailsWithAMessage) {
  const struct {
    const char* file;
    std::string message;
  } cases[] = {
      {"libcups-absente.so.2", "Impression impossible : biblioth\xE8que CUPS introuvable (libcups-absente.so.2)"},
      {"libm.so.6", "Impression impossible : fonction cupsAddOption absente de la biblioth\xE8que CUPS (libm.so.6)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    TPrinter printer(c.file);
    for (int attempt = 0; attempt < 2; ++attempt)
      EXPECT_EQ(MessageOf([&] { printer.SetPageOrientation(orLandscape); }), c.message);
    EXPECT_EQ(MessageOf([&] { printer.StartJob(); }), "Imprimante s\xE9lectionn\xE9" "e incorrecte");
    EXPECT_FALSE(printer.Printing());
    EXPECT_EQ(MessageOf([&] { printer.Canvas(); }), "Aucune impression en cours");
    printer.FinishJob();
  }
}

TEST(Printer, ReportsAJobThatCupsRefuses) {
  TPrivateCups cups;
  cups.AddPrinter("Atelier", A4At600);
  cups.SetDefault("Atelier");
  cups.Reject("Atelier");
  TPrinter printer;
  printer.SetPageOrientation(orLandscape);
  const std::string message = MessageOf([&] { printer.StartJob(); });
  EXPECT_EQ(message.substr(0, RefusedText.size()), RefusedText);
  EXPECT_NE(message.find("Atelier"), std::string::npos) << message;
  EXPECT_FALSE(printer.Printing());
  EXPECT_EQ(cups.ArrivalCount(), 0);
}

TEST(Printer, APrinterRemovedAfterItsSelectionCannotBeOpened) {
  TPrivateCups cups;
  cups.AddPrinter("Atelier", A4At600);
  cups.SetDefault("Atelier");
  TPrinter printer;
  printer.SetPageOrientation(orLandscape);
  cups.Delete("Atelier");
  EXPECT_EQ(MessageOf([&] { printer.StartJob(); }), "Imprimante s\xE9lectionn\xE9" "e incorrecte");
  EXPECT_FALSE(printer.Printing());
}

TEST(Printer, HandlesEventsDuringTheHandOverAndRefusesASecondJobMeanwhile) {
  TPrivateCups cups;
  cups.AddPrinter("Atelier", A4At600);
  cups.SetDefault("Atelier");
  TPrinter printer;
  // The document goes up at 4 MB a second, so that its hand-over lasts some
  // tenths of a second however the machine shares its time between the
  // program and the print process: noise does not compress, about 1.7 MB.
  cups.ThrottleUploads(4'000'000);
  printer.SetPageOrientation(orLandscape);
  printer.StartJob();
  QImage noise(902, 614, QImage::Format_RGB32);
  for (int y = 0; y < noise.height(); ++y)
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(noise.scanLine(y)), noise.width());
  printer.Canvas().StretchDraw(QRect(0, 0, 5638, 3838), noise);

  int turnsWhilePrinting = 0;
  std::vector<std::string> refusals;
  QTimer events;
  QObject::connect(&events, &QTimer::timeout, [&] {
    if (!printer.Printing()) return;
    if (turnsWhilePrinting++ == 0) {
      refusals.push_back(MessageOf([&] { printer.SetPageOrientation(orLandscape); }));
      refusals.push_back(MessageOf([&] { printer.StartJob(); }));
    }
  });
  events.start(0);
  printer.FinishJob();
  events.stop();

  EXPECT_GT(turnsWhilePrinting, 10);
  EXPECT_EQ(refusals, (std::vector<std::string>{"Impression en cours", "Impression en cours"}));
  const std::vector<TPrivateCups::TJob> jobs = cups.Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  // The page holds the image exactly as it was drawn before the hand-over.
  EXPECT_EQ(EmbeddedImage(cups.WaitForArrival(jobs[0].Id).Pdf), noise);
}

// CUPS's own words, in the language the scheduler answers in: its typographic
// characters become their plain Latin-1 equivalents, the others stay.
struct TRefusalLanguage {
  const char* Name;
  const char* Locale;
  std::string Text;  // after RefusedText, Latin-1
};

void PrintTo(const TRefusalLanguage& language, std::ostream* out) { *out << language.Name; }

class RefusalInEachLanguage : public testing::TestWithParam<TRefusalLanguage> {};

TEST_P(RefusalInEachLanguage, KeepsCupsWordsWithPlainCharacters) {
  TPrivateCups cups;
  cups.AnswerIn(GetParam().Locale);
  cups.AddPrinter("Atelier", A4At600);
  cups.SetDefault("Atelier");
  cups.Reject("Atelier");
  TPrinter printer;
  printer.SetPageOrientation(orLandscape);
  EXPECT_EQ(MessageOf([&] { printer.StartJob(); }), RefusedText + GetParam().Text);
  EXPECT_FALSE(printer.Printing());
}

INSTANTIATE_TEST_SUITE_P(
    Printer, RefusalInEachLanguage,
    testing::Values(TRefusalLanguage{"English", "en_US.UTF-8", "Destination \"Atelier\" is not accepting jobs."},
                    // n’accepte: a typographic apostrophe.
                    TRefusalLanguage{"French", "fr_FR.UTF-8",
                                     "La destination \xAB\xA0" "Atelier\xA0\xBB n'accepte pas de t\xE2" "che."},
                    // „Atelier“: typographic quotes.
                    TRefusalLanguage{"German", "de_DE.UTF-8",
                                     "Ziel \"Atelier\" akzeptiert keine Druckauftr\xE4" "ge."}),
    [](const testing::TestParamInfo<TRefusalLanguage>& test) { return std::string(test.param.Name); });

// The three steps of a print, each of which talks to the scheduler: the
// default printer's lookup, the destination's details and the job's creation,
// the document's upload and end.
enum class TStep { SetPageOrientation, StartJob, FinishJob };

struct TStoppedStep {
  const char* Name;
  TStep Step;
};

void PrintTo(const TStoppedStep& stopped, std::ostream* out) { *out << stopped.Name; }

void Take(TPrinter& printer, TStep step) {
  switch (step) {
    case TStep::SetPageOrientation:
      printer.SetPageOrientation(orLandscape);
      break;
    case TStep::StartJob:
      printer.StartJob();
      printer.Canvas().StretchDraw(QRect(0, 0, 562, 375), Quarters(90, 60));
      break;
    case TStep::FinishJob:
      printer.FinishJob();
      break;
  }
}

const TStep Steps[] = {TStep::SetPageOrientation, TStep::StartJob, TStep::FinishJob};

// The scheduler is stopped just before one step of a print.
class SchedulerStoppedBefore : public testing::TestWithParam<TStoppedStep> {};

TEST_P(SchedulerStoppedBefore, TheStepWaitsHandlingEventsAndGoesOnOnceItAnswers) {
  TPrivateCups cups;
  cups.AddPrinter("Atelier", A4At600);
  cups.SetDefault("Atelier");
  TPrinter printer;
  printer.SetPatience(3000);
  // A timer resumes the scheduler, on time if the step handles events while
  // it waits; otherwise the timer fires late, or the scheduler's watchdog
  // resumes it seconds later. On time allows for libcups's own wait for a
  // "100 Continue" at the start of each request, which hands no control back.
  bool resumedInTime = false;
  QElapsedTimer stopped;
  QTimer resume;
  resume.setSingleShot(true);
  QObject::connect(&resume, &QTimer::timeout, [&] {
    resumedInTime = cups.Paused() && stopped.elapsed() < 300 + LibcupsContinueWaitMs + 200;
    cups.Resume();
  });
  for (const TStep step : Steps) {
    if (step == GetParam().Step) {
      cups.Pause();
      stopped.start();
      resume.start(300);
    }
    ASSERT_EQ(MessageOf([&] { Take(printer, step); }), "(no error)");
  }

  EXPECT_TRUE(resumedInTime) << "no event was handled on time while the step waited";
  EXPECT_FALSE(printer.Printing());
  EXPECT_TRUE(Landscape(Inspect(cups.WaitForArrival(LastJobId(cups)).Pdf)));
}

TEST_P(SchedulerStoppedBefore, TheStepGivesUpAfterThePatienceAndTheNextPrintWorks) {
  TPrivateCups cups;
  cups.AddPrinter("Atelier", A4At600);
  cups.SetDefault("Atelier");
  TPrinter printer;
  printer.SetPatience(ShortPatience);
  for (const TStep step : Steps) {
    if (step != GetParam().Step) {
      Take(printer, step);
      continue;
    }
    cups.Pause();
    QElapsedTimer waited;
    waited.start();
    const std::string message = MessageOf([&] { Take(printer, step); });
    // Its patience, give or take a coarse timer's slack, and well before the
    // scheduler's watchdog resumes it.
    EXPECT_GE(waited.elapsed(), ShortPatience * 9 / 10);
    EXPECT_LT(waited.elapsed(), 3500);
    ASSERT_EQ(message, std::string("Erreur syst\xE8me 110 : ") + std::strerror(ETIMEDOUT));
    break;
  }
  EXPECT_FALSE(printer.Printing());

  // What the stopped scheduler still had to read may make a job of its own
  // once it resumes; the next print makes the newest one.
  cups.Resume();
  Print(printer, Quarters(90, 60), QSize(562, 375));
  const std::vector<TPrivateCups::TJob> jobs = cups.Jobs();
  ASSERT_FALSE(jobs.empty());
  const TPrivateCups::TJob& newest = *std::max_element(
      jobs.begin(), jobs.end(), [](const TPrivateCups::TJob& a, const TPrivateCups::TJob& b) { return a.Id < b.Id; });
  EXPECT_EQ(newest.Printer, "Atelier");
  EXPECT_TRUE(Landscape(Inspect(cups.WaitForArrival(newest.Id).Pdf)));
}

INSTANTIATE_TEST_SUITE_P(Printer, SchedulerStoppedBefore,
                         testing::Values(TStoppedStep{"DefaultPrinterLookup", TStep::SetPageOrientation},
                                         TStoppedStep{"JobCreation", TStep::StartJob},
                                         TStoppedStep{"DocumentUpload", TStep::FinishJob}),
                         [](const testing::TestParamInfo<TStoppedStep>& test) { return std::string(test.param.Name); });

namespace {

// Noise, which no compression shrinks: a page of about 120 KB.
QImage Noise(int side) {
  QImage image(side, side, QImage::Format_RGB32);
  QRandomGenerator random(26);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) image.setPixel(x, y, random.generate() | 0xFF000000u);
  return image;
}

// A go-between that takes the whole document at once and passes it on
// slowly: the printer's connection stays still for longer than its patience
// while the document crawls on.
constexpr int BufferedRate = 20000;

// A page of noise started on a printer whose uploads cross that go-between.
void StartBufferedPage(TPrivateCups& cups, TPrinter& printer) {
  cups.AddPrinter("Atelier", A4At600);
  cups.SetDefault("Atelier");
  cups.ThrottleUploads(BufferedRate, true);
  printer.SetPatience(ShortPatience);
  printer.SetPageOrientation(orLandscape);
  printer.StartJob();
  printer.Canvas().StretchDraw(QRect(0, 0, 200, 200), Noise(200));
}

TEST(Printer, ABufferedSlowUploadOutlastsThePatienceOnTheSchedulersWord) {
  TPrivateCups cups;
  TPrinter printer;
  StartBufferedPage(cups, printer);
  QElapsedTimer handOver;
  handOver.start();
  const THandOver outcome = printer.FinishJob();

  EXPECT_EQ(outcome, THandOver::Taken);
  // Longer than the patience twice over: the scheduler's word kept it going.
  EXPECT_GT(handOver.elapsed(), 2 * ShortPatience);
  EXPECT_TRUE(Landscape(Inspect(cups.WaitForArrival(LastJobId(cups)).Pdf)));
}

TEST(Printer, AWholeDocumentLeftToASilentSchedulerIsItsToPrint) {
  TPrivateCups cups;
  TPrinter printer;
  StartBufferedPage(cups, printer);
  cups.Pause(std::chrono::seconds(8));
  QElapsedTimer handOver;
  handOver.start();
  const THandOver outcome = printer.FinishJob();
  const qint64 waited = handOver.elapsed();
  const bool stillStopped = cups.Paused();
  cups.Resume();

  EXPECT_EQ(outcome, THandOver::Unanswered);
  EXPECT_TRUE(stillStopped) << "the print waited for the scheduler's watchdog";
  EXPECT_GE(waited, ShortPatience * 9 / 10);
  EXPECT_FALSE(printer.Printing());
  // Never cancelled: once the scheduler goes on, the job prints.
  const std::vector<TPrivateCups::TJob> jobs = cups.Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_TRUE(Landscape(Inspect(cups.WaitForArrival(jobs[0].Id).Pdf)));
}

}  // namespace
