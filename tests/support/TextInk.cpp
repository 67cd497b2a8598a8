// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/TextInk.h"

#include <QImage>
#include <QLabel>

// Grabs the label into an image and sorts its pixels into text colour, background and shades. Rows
// are read from the top and each from the left, so FirstShade is the leftmost shade of the highest
// shaded row.
TTextInk TextInk(QLabel& label) {
  const QImage image = label.grab().toImage();
  const QRgb background = label.palette().color(QPalette::Window).rgb();
  const QRgb text = label.palette().color(QPalette::WindowText).rgb();
  TTextInk ink;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      // Alpha is forced to opaque because QColor::rgb() returns the palette colours with an alpha
      // of 255.
      const QRgb pixel = image.pixel(x, y) | 0xFF000000;
      if (pixel == text) {
        ++ink.Inked;
      } else if (pixel != background && ink.Shaded++ == 0) {
        ink.FirstShade = QPoint(x, y);
      }
    }
  return ink;
}
