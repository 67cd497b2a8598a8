// SPDX-License-Identifier: GPL-3.0-or-later
// The program icon's drawing: the stool's shapes, from which every size but
// the 32-pixel one and the scalable icon are drawn, give the 32 x 32 table
// back when sampled on its grid; and the scalable icon, as a desktop renders
// it, is the picture each PNG of the desktop entry shows.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdlib>

#include "tools/genassets/Dessins.h"

TEST(DessinDeLIcone, SurLaGrilleDeLaTableRedonneLaTable) {
  const ImageIndexee table = DessinerIcone(), dessin = DessinerIconeSurLaGrille();
  ASSERT_EQ(dessin.Largeur(), table.Largeur());
  ASSERT_EQ(dessin.Hauteur(), table.Hauteur());
  for (int y = 0; y < table.Hauteur(); ++y)
    for (int x = 0; x < table.Largeur(); ++x) ASSERT_EQ(dessin.At(x, y), table.At(x, y)) << "pixel " << x << ", " << y;
}

// The mean difference of a channel, over every pixel, between the scalable
// icon rendered at each size and the PNG of that size, out of 255. The PNGs
// put horizontal edges on whole pixels (and the small ones every edge), so
// they differ where an edge of the scalable one falls between two pixels; the
// 32-pixel one is the table, whose stool stands half a pixel off the middle.
// A white picture, or the stool drawn elsewhere, differs by 40 or more.
TEST(DessinDeLIcone, LIconeVectorielleEstCelleDesPng) {
  const QString rendu = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
  if (rendu.isEmpty()) GTEST_SKIP() << "rsvg-convert is missing (Debian package librsvg2-bin)";
  QTemporaryDir dossier;
  ASSERT_TRUE(dossier.isValid());
  const struct {
    int Cote;
    double Ecart;
  } cas[] = {{16, 20}, {22, 15}, {24, 15}, {32, 12}, {48, 4}, {64, 1}, {128, 1}, {256, 1}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Cote);
    const QString png = dossier.filePath(QStringLiteral("%1.png").arg(c.Cote));
    QProcess rsvg;
    rsvg.start(rendu, {QStringLiteral("-w"), QString::number(c.Cote), QStringLiteral("-h"), QString::number(c.Cote),
                       QStringLiteral("-o"), png, QStringLiteral(PRAVOLIN_ASSETS_DIR "/pravolin.svg")});
    ASSERT_TRUE(rsvg.waitForFinished(30000));
    ASSERT_EQ(rsvg.exitCode(), 0) << rsvg.readAllStandardError().toStdString();
    const QImage vectorielle = QImage(png).convertToFormat(QImage::Format_RGB32);
    const QImage committee =
        QImage(QStringLiteral(PRAVOLIN_ASSETS_DIR "/pravolin-%1.png").arg(c.Cote)).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(vectorielle.size(), QSize(c.Cote, c.Cote));
    ASSERT_EQ(committee.size(), QSize(c.Cote, c.Cote));
    double somme = 0;
    for (int y = 0; y < c.Cote; ++y)
      for (int x = 0; x < c.Cote; ++x) {
        const QRgb a = vectorielle.pixel(x, y), b = committee.pixel(x, y);
        somme += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
      }
    const double ecart = somme / (3.0 * c.Cote * c.Cote);
    EXPECT_LE(ecart, c.Ecart);
  }
}
