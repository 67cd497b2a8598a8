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

QImage FrontViewPicture();  // front view, 655 x 571, 16 colours
QImage CornerPicture();       // corner drawing, 225 x 314
QImage BannerPicture();   // About box banner, 314 x 43

// Tool-button glyphs as stored: the normal image at the left, the disabled one at the right.
QImage CalculGlyph();   // 32 x 16
QImage PrintGlyph();    // 32 x 16
QImage AboutGlyph();  // 32 x 16
QImage CloseGlyph();   // 36 x 18

// The normal (left) half of a two-image glyph, with the colour of its bottom-left pixel made transparent.
QPixmap NormalGlyph(const QImage& glyphe);

QIcon ApplicationIcon();  // the program icon at 16, 24, 32, 48 and 64 pixels
