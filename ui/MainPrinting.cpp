// The print button of the main window: after a confirmation, one landscape
// page of the default printer holding the window's client area at its screen
// size in inches.
#include "print/Printer.h"
#include "ui/Main.h"
#include "ui/MessageForm.h"

#include <QPixmap>

#include <cstdint>

namespace {

// Pixels of a screen at pixelsPerInch, in dots of a printer at printerDpi,
// rounded to the nearest dot, halves upward.
int PrinterDots(int pixels, int printerDpi, int pixelsPerInch) {
  const std::int64_t product = static_cast<std::int64_t>(pixels) * printerDpi;
  return static_cast<int>((2 * product + pixelsPerInch) / (2 * static_cast<std::int64_t>(pixelsPerInch)));
}

}  // namespace

void TMainForm::SpeedButtonPrintClick() {
  if (AskYesNo(QStringLiteral("Information"), QString::fromUtf8("Impression de la fenêtre")) != mrYes) return;
  SharedPrinter().SetPageOrientation(orLandscape);
  PrintWindowImage();
}

QImage TMainForm::CaptureClientImage() {
  // The controls draw themselves into the image, so parts of the window that
  // are covered or off the screen come out whole, and nothing that merely
  // lies over the window does.
  return ClientCanvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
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
  printer.FinishJob();
}
