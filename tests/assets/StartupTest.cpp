// SPDX-License-Identifier: GPL-3.0-or-later
// Loading every picture the window shows at start-up, at either scale, maps
// no image plugin: the JPEGs go through libjpeg, the bitmaps and the icon
// through the program's own reader.
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>

#include "assets/Pictures.h"

TEST(Demarrage, AucunGreffonDImages) {
  for (const int scale : {1, 2}) {
    const QImage images[] = {FrontViewPicture(scale), CornerPicture(scale), BannerPicture(scale),
                             CalculGlyph(scale),      PrintGlyph(scale),    AboutGlyph(scale),
                             CloseGlyph(scale)};
    for (const QImage& image : images) EXPECT_FALSE(image.isNull()) << "scale " << scale;
  }
  EXPECT_FALSE(NormalGlyph(CloseGlyph()).isNull());
  EXPECT_FALSE(ApplicationIcon().pixmap(32, 32).isNull());
  QFile cartes(QStringLiteral("/proc/self/maps"));
  ASSERT_TRUE(cartes.open(QIODevice::ReadOnly));
  const QByteArray texte = cartes.readAll();
  EXPECT_FALSE(texte.contains("imageformats")) << texte.toStdString();
}
