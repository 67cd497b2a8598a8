// SPDX-License-Identifier: GPL-3.0-or-later
// How a label's text came out on screen: smoothed text leaves shades between
// the text's colour and the label's background.
#pragma once

#include <QPoint>

class QLabel;

struct TTextInk {
  int Inked = 0;          // pixels of the text's colour
  int Shaded = 0;         // pixels of neither colour
  QPoint FirstShade{-1, -1};
};

// The label painted as it shows, pixel by pixel.
TTextInk TextInk(QLabel& label);
