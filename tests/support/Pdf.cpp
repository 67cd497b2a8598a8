// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/Pdf.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdlib>
#include <stdexcept>

namespace {

// Returns what the program wrote to standard output. A program that cannot start, crashes, exits
// with another code than 0 or takes over 60 seconds throws, with its standard error in the
// message.
QString Run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    throw std::runtime_error((program + ": " + process.readAllStandardError()).toStdString());
  return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The file goes with the folder, so the caller must keep the folder until the tool has run. The
// QFile closes on return, so the tool reads a complete file.
QString Store(const QTemporaryDir& folder, const QByteArray& pdf) {
  const QString file = folder.filePath("page.pdf");
  QFile out(file);
  if (!out.open(QIODevice::WriteOnly) || out.write(pdf) != pdf.size()) throw std::runtime_error("cannot store the PDF");
  return file;
}

}  // namespace

TPdfFacts Inspect(const QByteArray& pdf) {
  QTemporaryDir folder;
  const QString info = Run("pdfinfo", {Store(folder, pdf)});
  TPdfFacts facts;
  // MultilineOption lets ^ match at the start of each line of the output, not only at its very
  // beginning.
  const QRegularExpressionMatch pages = QRegularExpression(R"(^Pages:\s+(\d+))", QRegularExpression::MultilineOption).match(info);
  const QRegularExpressionMatch size =
      QRegularExpression(R"(^Page size:\s+([\d.]+) x ([\d.]+) pts)", QRegularExpression::MultilineOption).match(info);
  const QRegularExpressionMatch rotation =
      QRegularExpression(R"(^Page rot:\s+(\d+))", QRegularExpression::MultilineOption).match(info);
  // Page count and size are required; a missing rotation line counts as 0 below.
  if (!pages.hasMatch() || !size.hasMatch()) throw std::runtime_error("pdfinfo: " + info.toStdString());
  facts.Pages = pages.captured(1).toInt();
  facts.WidthPoints = size.captured(1).toDouble();
  facts.HeightPoints = size.captured(2).toDouble();
  facts.Rotation = rotation.hasMatch() ? rotation.captured(1).toInt() : 0;
  return facts;
}

QImage Render(const QByteArray& pdf, int dpi, const QRect& crop) {
  QTemporaryDir folder;
  // With -singlefile pdftoppm adds no page number to the name, so the output is page.png however
  // many pages the PDF has.
  QStringList arguments{"-png", "-singlefile", "-f", "1", "-r", QString::number(dpi)};
  // Only a null rectangle, the default, asks for the whole page.
  if (!crop.isNull())
    arguments << "-x" << QString::number(crop.x()) << "-y" << QString::number(crop.y()) << "-W"
              << QString::number(crop.width()) << "-H" << QString::number(crop.height());
  arguments << Store(folder, pdf) << folder.filePath("page");
  Run("pdftoppm", arguments);
  QImage page(folder.filePath("page.png"));
  if (page.isNull()) throw std::runtime_error("pdftoppm gave no page");
  return page.convertToFormat(QImage::Format_RGB32);
}

QImage EmbeddedImage(const QByteArray& pdf) {
  QTemporaryDir folder;
  // pdfimages numbers its files from 000, and -f and -l keep it to page 1: an image that first
  // occurs on a later page is not found.
  Run("pdfimages", {"-png", "-f", "1", "-l", "1", Store(folder, pdf), folder.filePath("image")});
  QImage image(folder.filePath("image-000.png"));
  if (image.isNull()) throw std::runtime_error("no image in the PDF");
  return image.convertToFormat(QImage::Format_RGB32);
}

// The area must not be empty and must lie within both images. One white pixel against a black one
// in an area of 2 by 2 that is otherwise equal gives 765 / (3 * 4) = 63.75.
double MeanDifference(const QImage& a, const QImage& b, const QRect& area) {
  double total = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      total += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
    }
  return total / (3.0 * area.width() * area.height());
}
