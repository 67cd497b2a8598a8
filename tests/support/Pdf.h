// SPDX-License-Identifier: GPL-3.0-or-later
// What a printed PDF holds, as poppler's tools read and render it.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>

struct TPdfFacts {
  int Pages = 0;
  double WidthPoints = 0;
  double HeightPoints = 0;
  int Rotation = 0;
};
TPdfFacts Inspect(const QByteArray& pdf);

// The first page rendered at dpi; crop, in pixels at that resolution, limits
// the rendering to part of the page.
QImage Render(const QByteArray& pdf, int dpi, const QRect& crop = QRect());

// The first image embedded in the PDF, as it is stored there.
QImage EmbeddedImage(const QByteArray& pdf);

// The mean difference of the colour channels of the two images over area, 0 to 255.
double MeanDifference(const QImage& a, const QImage& b, const QRect& area);
