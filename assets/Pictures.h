// SPDX-License-Identifier: GPL-3.0-or-later
// The program's pictures, compiled into the program as resources. The two JPEG
// pictures are decoded with libjpeg directly, the 16-colour bitmaps and the
// icon by a small reader of their format, so that start-up neither loads nor
// looks for an image plugin.
#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "base/Exception.h"

// A picture that cannot be read: missing, truncated or corrupt.
class EInvalidGraphic : public Exception {
public:
  using Exception::Exception;
  const char* ClassName() const noexcept override { return "EInvalidGraphic"; }
};

// Decodes a baseline or progressive JPEG into an RGB32 image; throws
// EInvalidGraphic on data that is empty, truncated or corrupt.
QImage DecodeJpeg(const QByteArray& donnees);
// Decodes an uncompressed 16-colour BMP into an 8-bit indexed image; throws
// EInvalidGraphic, naming the picture, on anything else or on damaged data.
QImage DecodeBmp(const QByteArray& donnees, const char* nom);
// Decodes the first image of an icon file, a 16-colour bitmap with its
// transparency mask, into an ARGB32 image; throws EInvalidGraphic, naming the
// picture, on anything else or on damaged data.
QImage DecodeIco(const QByteArray& donnees, const char* nom);

// The windows' pictures come at two scales: 1, a pixel of the layout for each
// pixel, and 2, drawn again at twice as many pixels each way for dense
// screens. The scale a screen of that device pixel ratio shows: 2 above 100 %,
// so that a ratio between 1 and 2 scales a sharper picture down rather than
// a coarser one up.
int PictureScale(qreal devicePixelRatio);

// Each picture at a scale of 1 or 2, its device pixel ratio set to the scale,
// so that it takes the same logical size at both; sizes below are logical.
QImage FrontViewPicture(int scale = 1);  // front view, 655 x 571, 16 colours
QImage CornerPicture(int scale = 1);     // corner drawing, 225 x 314
QImage BannerPicture(int scale = 1);     // About box banner, 314 x 43

// Tool-button glyphs as stored: the normal image at the left, the disabled one at the right.
QImage CalculGlyph(int scale = 1);  // 32 x 16
QImage PrintGlyph(int scale = 1);   // 32 x 16
QImage AboutGlyph(int scale = 1);   // 32 x 16
QImage CloseGlyph(int scale = 1);   // 36 x 18

// The normal (left) half of a two-image glyph, with the colour of its
// bottom-left pixel made transparent, at the glyph's device pixel ratio.
QPixmap NormalGlyph(const QImage& glyphe);

QIcon ApplicationIcon();  // the program icon at 16, 24, 32, 48 and 64 pixels
