// SPDX-License-Identifier: GPL-3.0-or-later
// The print button of the main window: after a confirmation, one landscape
// page of the default printer holding the window's client area at its screen
// size in inches.
#include "print/Printer.h"
#include "ui/LoginForm.h"
#include "ui/Main.h"
#include "ui/MessageForm.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QPixmap>
#include <QWindow>
#include <QTimer>

#include <cstdint>

namespace {

// A job whose whole document left while the print server said nothing: it
// is the server's now, and may well come out.
const char* const Unanswered =
    "L'impression a été confiée au service d'impression, qui n'a pas répondu : elle peut encore se faire.";

// How long the image waits for the window to be active again.
constexpr int ActivationPatienceMs = 300;

// Pixels of a screen at pixelsPerInch, in dots of a printer at printerDpi,
// rounded to the nearest dot, halves upward.
int PrinterDots(int pixels, int printerDpi, int pixelsPerInch) {
  const std::int64_t product = static_cast<std::int64_t>(pixels) * printerDpi;
  return static_cast<int>((2 * product + pixelsPerInch) / (2 * static_cast<std::int64_t>(pixelsPerInch)));
}

}  // namespace

void TMainForm::SpeedButtonPrintClick() {
  if (AskYesNo(QStringLiteral("Information"), QString::fromUtf8("Impression de la fenêtre")) != mrYes) return;
  TPrinter& printer = SharedPrinter();
  printer.SetLoginQuestion(AskLogin);
  try {
    printer.SetPageOrientation(orLandscape);
    PrintWindowImage();
  } catch (const EPrintDeclined&) {
    // The user would not say who prints: the print ends, as asked, with no job left.
  }
}

QImage TMainForm::CaptureClientImage() {
  // The window becomes active again once the question box has closed, and
  // only an active window shows the focus cue: the image waits for that
  // moment, a short while at most.
  if (!isActiveWindow()) {
    QEventLoop activation;
    QTimer::singleShot(ActivationPatienceMs, &activation, &QEventLoop::quit);
    connect(qApp, &QGuiApplication::focusWindowChanged, &activation, [this, &activation] {
      if (isActiveWindow()) activation.quit();
    });
    activation.exec();
  }
  // The client area as it stands: a narrowed window gives what it shows, at
  // its scroll position, with its scroll bars. The controls draw themselves
  // into the image, so parts of the window that are covered or off the
  // screen come out whole, and nothing that merely lies over the window does.
  return grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void TMainForm::PrintWindowImage() {
  TPrinter& printer = SharedPrinter();
  printer.StartJob();
  try {
    // The image lives only while the page is drawn.
    const QImage image = CaptureClientImage();
    if (image.isNull()) throw Exception("M\xE9moire insuffisante pour l'image de la fen\xEAtre");
    // Screen pixels, however many device pixels each one takes.
    const QSizeF pixels = image.deviceIndependentSize();
    TPrinterCanvas& canvas = printer.Canvas();
    canvas.StretchDraw(QRect(0, 0, PrinterDots(qRound(pixels.width()), canvas.DpiX(), PixelsPerInch),
                             PrinterDots(qRound(pixels.height()), canvas.DpiY(), PixelsPerInch)),
                       image);
  } catch (...) {
    // The job still ends, with what its page holds; the drawing's error is
    // the one the user is told about.
    try {
      printer.FinishJob();
    } catch (const EPrinter&) {
    }
    throw;
  }
  if (printer.FinishJob() == THandOver::Unanswered) ShowMessage(ApplicationTitle(), QString::fromUtf8(Unanswered));
}
