// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures as the program loads them from its resources: the front view's
// geometry at the coordinates the window's fields are placed by, the glyphs,
// the icon pixel for pixel, and the JPEG decoder's refusal of damaged data.
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "assets/Pictures.h"

namespace {

const QRgb Blanc = qRgb(255, 255, 255), Noir = qRgb(0, 0, 0), Rouge = qRgb(255, 0, 0);
const QRgb Argent = qRgb(192, 192, 192), Gris = qRgb(128, 128, 128), Olive = qRgb(128, 128, 0);

class FaceAvant : public ::testing::Test {
protected:
  static void SetUpTestSuite() { Image = new QImage(FrontViewPicture()); }
  static void TearDownTestSuite() { delete Image; }
  static bool EstNoir(int x, int y) { return Image->pixel(x, y) == Noir; }
  static QImage* Image;
};
QImage* FaceAvant::Image = nullptr;

// Where a line from (x0, y0) to (x1, y1), steeper than 45 degrees, passes at row y.
double XSur(double x0, double y0, double x1, double y1, double y) { return x0 + (x1 - x0) * (y - y0) / (y1 - y0); }

TEST_F(FaceAvant, TailleEtCouleurs) {
  ASSERT_EQ(Image->size(), QSize(655, 571));
  for (int y = 0; y < Image->height(); ++y)
    for (int x = 0; x < Image->width(); ++x) {
      const QRgb c = Image->pixel(x, y);
      ASSERT_TRUE(c == Blanc || c == Noir || c == Rouge || c == Argent || c == Gris)
          << "couleur inattendue en " << x << ", " << y;
    }
}

TEST_F(FaceAvant, LignesHorizontalesDuPravolin) {
  const struct {
    int y, x0, x1;
  } lignes[] = {
      {64, 230, 437},   // top line
      {506, 161, 195},  // feet
      {506, 471, 505},
      {137, 252, 411},  // lower edge of rail A
      {359, 218, 448},  // stretcher B
      {396, 211, 454},
  };
  for (const auto& l : lignes)
    for (int x = l.x0; x <= l.x1; ++x) EXPECT_TRUE(EstNoir(x, l.y)) << x << ", " << l.y;
  EXPECT_EQ(Image->pixel(333, 63), Blanc);
  EXPECT_EQ(Image->pixel(333, 65), Blanc);
}

// At 2x the lines stand where they stand at 1x, each pixel of them two by two,
// and stay one logical pixel wide: white just above and below.
TEST(FaceAvantDouble, LignesHorizontalesALeurPlace) {
  const QImage image = FrontViewPicture(2);
  const struct {
    int y, x0, x1;
  } lignes[] = {{64, 230, 437}, {506, 161, 195}, {506, 471, 505}, {137, 252, 411}, {359, 218, 448}, {396, 211, 454}};
  for (const auto& l : lignes) {
    for (int x = 2 * l.x0; x < 2 * l.x1 + 2; ++x)
      for (int y : {2 * l.y, 2 * l.y + 1}) EXPECT_EQ(image.pixel(x, y), Noir) << x << ", " << y;
    EXPECT_EQ(image.pixel(2 * (l.x0 + l.x1) / 2, 2 * l.y - 1), Blanc) << l.y;
    EXPECT_EQ(image.pixel(2 * (l.x0 + l.x1) / 2, 2 * l.y + 2), Blanc) << l.y;
  }
}

TEST_F(FaceAvant, BordsDesPieds) {
  const struct {
    int x0, y0, x1, y1;
  } bords[] = {
      {230, 64, 161, 506}, {264, 64, 195, 506},  // left leg, outer and inner
      {402, 64, 471, 506}, {437, 64, 506, 506},  // right leg
  };
  for (const auto& b : bords) {
    EXPECT_TRUE(EstNoir(b.x0, b.y0));
    EXPECT_TRUE(EstNoir(b.x1, b.y1));
    for (int y = b.y0 + 20; y < b.y1; y += 37) {
      const int x = int(std::lround(XSur(b.x0, b.y0, b.x1, b.y1, y)));
      EXPECT_TRUE(EstNoir(x, y) || EstNoir(x - 1, y) || EstNoir(x + 1, y)) << "bord de pied en " << x << ", " << y;
      // A single line: white a few pixels either side (away from the letters C).
      if (y < 235 || y > 270) {
        EXPECT_EQ(Image->pixel(x - 4, y), Blanc) << x - 4 << ", " << y;
        EXPECT_EQ(Image->pixel(x + 4, y), Blanc) << x + 4 << ", " << y;
      }
    }
  }
}

TEST_F(FaceAvant, PointilleCinqSurTrois) {
  // Rows where another line crosses x 264, and the rows of the arrowhead that reaches it.
  const std::vector<int> croisements = {137, 171, 172, 173, 174, 175, 176, 177, 322, 359, 396, 432};
  for (int y = 72; y < 543; ++y) {
    if (std::find(croisements.begin(), croisements.end(), y) != croisements.end()) continue;
    EXPECT_EQ(EstNoir(264, y), (y - 64) % 8 < 5) << "pointillé en y " << y;
  }
  EXPECT_TRUE(EstNoir(264, 543));
  EXPECT_EQ(Image->pixel(264, 544), Blanc);
}

// Top-left corners of the "mm" after each value, 18 x 10 pixels.
const QPoint CoinsMm[] = {{347, 25},  {105, 98},  {346, 171}, {162, 277}, {594, 282},
                          {347, 319}, {87, 369},  {346, 430}, {629, 430}, {347, 540}};

bool DansUnMm(int x, int y) {
  for (const QPoint& c : CoinsMm)
    if (QRect(c, QSize(18, 10)).contains(x, y)) return true;
  return false;
}

// One dimension line: its two ends (the arrowheads' tips), where it stops and
// resumes around its break, along its longer axis.
struct LigneDeCote {
  const char* Controle;
  int x0, y0, x1, y1;
  int CoupureDebut, CoupureFin;
};
const LigneDeCote LignesDeCote[] = {
    {"EditLargeurHaut", 264, 27, 402, 27, 294, 367},
    {"EditEpaisseurTraverse", 78, 64, 78, 138, 90, 112},
    {"LabelLargeur1", 252, 174, 412, 174, 298, 366},
    {"LabelHauteur", 195, 58, 126, 499, 261, 307},
    {"EditHauteurPravolin", 541, 64, 541, 506, 274, 298},
    {"LabelLargeur2", 218, 322, 448, 322, 287, 367},
    {"LabelLargeur3", 211, 432, 454, 432, 286, 367},
    {"EdithauteurBarreau", 602, 359, 602, 506, 422, 445},
    {"EditLargeurBas", 195, 543, 471, 543, 290, 367},
};

TEST_F(FaceAvant, LignesDeCoteEtLeursCoupures) {
  for (const LigneDeCote& c : LignesDeCote) {
    SCOPED_TRACE(c.Controle);
    const bool horizontale = c.y0 == c.y1;
    // The pixel of the line at a coordinate along its axis (within one pixel across for the slanted one).
    const auto noirEn = [&](int t) {
      if (horizontale) return EstNoir(t, c.y0) && !DansUnMm(t, c.y0);
      const int x = int(std::lround(XSur(c.x0, c.y0, c.x1, c.y1, t)));
      return (EstNoir(x, t) || EstNoir(x - 1, t) || EstNoir(x + 1, t)) && !DansUnMm(x + 1, t);
    };
    const int debut = horizontale ? std::min(c.x0, c.x1) : std::min(c.y0, c.y1);
    const int fin = horizontale ? std::max(c.x0, c.x1) : std::max(c.y0, c.y1);
    for (int t = debut; t <= fin; ++t) {
      const bool dansLaCoupure = t > c.CoupureDebut && t < c.CoupureFin;
      EXPECT_EQ(noirEn(t), !dansLaCoupure) << "en " << t;
    }
  }
}

// Each arrowhead: about 12 pixels long, filled, widening from its tip.
TEST_F(FaceAvant, PointesDeFleches) {
  const struct {
    int x, y, dx, dy;  // tip, and the unit step from the tip back along the line
  } pointes[] = {
      {264, 27, 1, 0},   {402, 27, -1, 0},  {78, 64, 0, 1},    {78, 138, 0, -1},  {252, 174, 1, 0},
      {412, 174, -1, 0}, {541, 64, 0, 1},   {541, 506, 0, -1}, {218, 322, 1, 0},  {448, 322, -1, 0},
      {53, 358, 0, -1},  {53, 395, 0, 1},   {211, 432, 1, 0},  {454, 432, -1, 0}, {602, 359, 0, 1},
      {602, 506, 0, -1}, {195, 543, 1, 0},  {471, 543, -1, 0},
  };
  for (const auto& p : pointes) {
    SCOPED_TRACE(::testing::Message() << "pointe " << p.x << ", " << p.y);
    const int nx = p.dy, ny = p.dx;  // across the line
    EXPECT_TRUE(EstNoir(p.x, p.y));
    EXPECT_FALSE(EstNoir(p.x + 2 * nx + p.dx, p.y + 2 * ny + p.dy)) << "trop large près de la pointe";
    for (int recul = 8; recul <= 11; ++recul)
      for (int k = -2; k <= 2; ++k)
        EXPECT_TRUE(EstNoir(p.x + recul * p.dx + k * nx, p.y + recul * p.dy + k * ny)) << "recul " << recul;
    EXPECT_FALSE(EstNoir(p.x + 14 * p.dx + 2 * nx, p.y + 14 * p.dy + 2 * ny)) << "plus longue que 12";
  }
  // The slanted dimension's arrowheads, back along the line from each end.
  const double l = std::hypot(69.0, 441.0);
  for (const auto& [x, y, sens] : {std::tuple{195, 58, 1}, std::tuple{126, 499, -1}}) {
    const double ux = sens * -69 / l, uy = sens * 441 / l;  // from the tip back along the line
    for (int k = -2; k <= 2; ++k) {
      const int px = int(std::lround(x + 10 * ux + k * uy)), py = int(std::lround(y + 10 * uy - k * ux));
      EXPECT_TRUE(EstNoir(px, py)) << "flèche oblique en " << px << ", " << py;
    }
  }
}

TEST_F(FaceAvant, LignesDAttache) {
  const struct {
    int x0, y0, x1, y1;
  } attaches[] = {
      {264, 17, 264, 57},   {402, 17, 402, 57},   {69, 64, 94, 64},     {69, 138, 209, 138},
      {252, 137, 252, 184}, {412, 144, 412, 184}, {186, 56, 223, 63},   {117, 498, 154, 505},
      {444, 64, 546, 64},   {513, 506, 550, 506}, {218, 312, 218, 352}, {448, 312, 448, 352},
      {43, 358, 67, 358},   {43, 395, 153, 395},  {211, 401, 211, 442}, {454, 403, 454, 442},
      {516, 359, 611, 359}, {574, 506, 611, 506}, {195, 514, 195, 553}, {471, 514, 471, 553},
  };
  for (const auto& a : attaches) {
    SCOPED_TRACE(::testing::Message() << a.x0 << ", " << a.y0 << " - " << a.x1 << ", " << a.y1);
    EXPECT_TRUE(EstNoir(a.x0, a.y0));
    EXPECT_TRUE(EstNoir(a.x1, a.y1));
    EXPECT_TRUE(EstNoir((a.x0 + a.x1) / 2, (a.y0 + a.y1) / 2));
    // They stand off the part: the pixel beyond their far end is white.
    if (a.x0 == a.x1) {
      EXPECT_EQ(Image->pixel(a.x0, a.y0 - 1), Blanc);
    }
  }
  // The arrows of the stretcher's height come from outside, with no line between them.
  for (int y = 337; y <= 358; ++y) EXPECT_TRUE(EstNoir(53, y)) << y;
  for (int y = 395; y <= 416; ++y) EXPECT_TRUE(EstNoir(53, y)) << y;
  for (int y = 360; y <= 393; ++y) EXPECT_EQ(Image->pixel(53, y), Blanc) << y;
  EXPECT_EQ(Image->pixel(53, 336), Blanc);
  EXPECT_EQ(Image->pixel(53, 417), Blanc);
}

// The smallest box holding the pixels of the given colours in a search window.
QRect Encre(const QImage& image, QRect fenetre, const std::function<bool(QRgb)>& encre) {
  QRect boite;
  for (int y = fenetre.top(); y <= fenetre.bottom(); ++y)
    for (int x = fenetre.left(); x <= fenetre.right(); ++x)
      if (encre(image.pixel(x, y))) boite |= QRect(x, y, 1, 1);
  return boite;
}

TEST_F(FaceAvant, Millimetres) {
  for (const QPoint& c : CoinsMm) {
    SCOPED_TRACE(::testing::Message() << "mm en " << c.x() << ", " << c.y());
    // Black only inside the 18 x 10 box, touching each of its sides, white around it.
    const QRect boite(c, QSize(18, 10));
    EXPECT_EQ(Encre(*Image, boite.adjusted(-1, -1, 1, 1), [](QRgb p) { return p == Noir; }), boite);
    // Two letters of 8 pixels, two apart.
    for (int y = c.y(); y < c.y() + 10; ++y) {
      EXPECT_EQ(Image->pixel(c.x() + 8, y), Blanc);
      EXPECT_EQ(Image->pixel(c.x() + 9, y), Blanc);
    }
    EXPECT_EQ(Image->copy(c.x(), c.y(), 8, 10), Image->copy(c.x() + 10, c.y(), 8, 10));
  }
}

TEST_F(FaceAvant, LettresRouges) {
  const struct {
    char Lettre;
    QRect Boite;
  } lettres[] = {
      {'A', QRect(QPoint(317, 92), QPoint(333, 111))},
      {'B', QRect(QPoint(333, 368), QPoint(349, 387))},
      {'C', QRect(QPoint(208, 241), QPoint(225, 260))},
      {'C', QRect(QPoint(440, 244), QPoint(457, 263))},
  };
  for (const auto& l : lettres) {
    SCOPED_TRACE(l.Lettre);
    const QRect fenetre = l.Boite.adjusted(-4, -4, 4, 4);
    const auto lettre = [](QRgb p) { return p == Rouge || p == Argent || p == Gris; };
    EXPECT_EQ(Encre(*Image, fenetre, lettre), l.Boite);
    const QRect rouge = Encre(*Image, fenetre, [](QRgb p) { return p == Rouge; });
    EXPECT_GE(rouge.width(), l.Boite.width() - 2);
    EXPECT_GE(rouge.height(), l.Boite.height() - 2);
    int rouges = 0, bords = 0;
    for (int y = l.Boite.top(); y <= l.Boite.bottom(); ++y)
      for (int x = l.Boite.left(); x <= l.Boite.right(); ++x) {
        rouges += Image->pixel(x, y) == Rouge;
        bords += Image->pixel(x, y) == Argent || Image->pixel(x, y) == Gris;
      }
    EXPECT_GT(rouges, 100) << "une lettre grasse";
    EXPECT_GT(bords, 0);
    EXPECT_LT(bords, rouges / 2) << "quelques pixels gris au bord seulement";
  }
}

// The glyphs at each scale: two images side by side on olive, the disabled one
// an outline in white and grey.
TEST(Glyphes, DeuxImagesSurFondOlive) {
  const struct {
    const char* Nom;
    QImage (*Charger)(int);
    QSize Taille;
    std::vector<QRgb> Couleurs;  // some colours the normal image must show
  } glyphes[] = {
      {"calcul", CalculGlyph, {32, 16}, {Noir, Argent, Rouge, qRgb(0, 255, 255)}},
      {"impression", PrintGlyph, {32, 16}, {Noir, Blanc, Argent, Rouge}},
      {"apropos", AboutGlyph, {32, 16}, {Noir, Blanc, Gris}},
      {"fermer", CloseGlyph, {36, 18}, {Noir, qRgb(0, 128, 0)}},
  };
  for (const auto& c : glyphes)
    for (const int echelle : {1, 2}) {
      SCOPED_TRACE(std::string(c.Nom) + " à l'échelle " + std::to_string(echelle));
      const QImage g = c.Charger(echelle);
      ASSERT_EQ(g.size(), c.Taille * echelle);
      EXPECT_EQ(g.devicePixelRatio(), echelle);
      EXPECT_EQ(g.pixel(0, g.height() - 1), Olive);
      const int moitie = g.width() / 2;
      for (QRgb attendue : c.Couleurs) {
        bool vue = false;
        for (int y = 0; y < g.height(); ++y)
          for (int x = 0; x < moitie; ++x) vue |= g.pixel(x, y) == attendue;
        EXPECT_TRUE(vue) << std::hex << attendue;
      }
      int gris = 0, blancs = 0;
      for (int y = 0; y < g.height(); ++y)
        for (int x = moitie; x < g.width(); ++x) {
          const QRgb p = g.pixel(x, y);
          ASSERT_TRUE(p == Olive || p == Blanc || p == Gris) << "image grisée en " << x << ", " << y;
          gris += p == Gris;
          blancs += p == Blanc;
        }
      EXPECT_GT(gris, 10);
      EXPECT_GT(blancs, 5);

      const QImage normale = NormalGlyph(g).toImage().convertToFormat(QImage::Format_ARGB32);
      ASSERT_EQ(normale.size(), QSize(moitie, g.height()));
      EXPECT_EQ(normale.devicePixelRatio(), echelle);
      for (int y = 0; y < normale.height(); ++y)
        for (int x = 0; x < normale.width(); ++x) {
          const bool fond = g.pixel(x, y) == Olive;
          EXPECT_EQ(qAlpha(normale.pixel(x, y)), fond ? 0 : 255) << x << ", " << y;
          if (!fond) {
            EXPECT_EQ(normale.pixel(x, y), g.pixel(x, y));
          }
        }
    }
}

// The program icon as its table gives it: rows, dark red columns, silver columns.
QImage IconeAttendue() {
  const QRgb rouge = qRgb(128, 0, 0);
  const struct {
    int r0, r1;
    std::vector<std::pair<int, int>> rouges, argents;
  } table[] = {
      {7, 8, {{6, 26}}, {}},
      {9, 9, {{7, 25}}, {}},
      {10, 12, {{9, 10}, {22, 23}}, {{11, 21}}},
      {13, 17, {{8, 9}, {23, 24}}, {}},
      {18, 21, {{7, 8}, {24, 25}}, {}},
      {22, 24, {{6, 7}, {25, 26}}, {}},
      {25, 26, {{6, 7}, {25, 26}}, {{8, 24}}},
      {27, 30, {{5, 6}, {26, 27}}, {}},
      {31, 31, {{4, 5}, {27, 28}}, {}},
  };
  QImage icone(32, 32, QImage::Format_RGB32);
  icone.fill(Blanc);
  for (const auto& r : table)
    for (int y = r.r0; y <= r.r1; ++y) {
      for (const auto& [a, b] : r.rouges)
        for (int x = a; x <= b; ++x) icone.setPixel(x, y, rouge);
      for (const auto& [a, b] : r.argents)
        for (int x = a; x <= b; ++x) icone.setPixel(x, y, Argent);
    }
  return icone;
}

void ComparerIcone(const QImage& image) {
  ASSERT_EQ(image.size(), QSize(32, 32));
  const QImage attendue = IconeAttendue();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      ASSERT_EQ(image.pixel(x, y), attendue.pixel(x, y)) << "pixel " << x << ", " << y;
}

QImage IconeDuBureau(int cote) {
  return QImage(QStringLiteral(PRAVOLIN_ASSETS_DIR "/pravolin-%1.png").arg(cote)).convertToFormat(QImage::Format_RGB32);
}

// Whether the picture is a smaller one enlarged pixel for pixel: every k x k block of one colour.
bool Agrandie(const QImage& image, int k) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != image.pixel(x / k * k, y / k * k)) return false;
  return true;
}

// The largest difference of a channel between the picture and its mirror image.
int Asymetrie(const QImage& image) {
  int pire = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb a = image.pixel(x, y), b = image.pixel(image.width() - 1 - x, y);
      pire = std::max({pire, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                       std::abs(qBlue(a) - qBlue(b))});
    }
  return pire;
}

TEST(Icone, PixelPourPixelSelonLaTable) {
  const QImage fenetre = ApplicationIcon().pixmap(32, 32).toImage();
  for (int y = 0; y < fenetre.height(); ++y)
    for (int x = 0; x < fenetre.width(); ++x) ASSERT_EQ(qAlpha(fenetre.pixel(x, y)), 255) << "opaque";
  ComparerIcone(fenetre.convertToFormat(QImage::Format_RGB32));
  // The files of the desktop entry, read by Qt's own readers, hold the same picture.
  for (const char* nom : {"pravolin.ico", "pravolin-32.png"}) {
    SCOPED_TRACE(nom);
    const QImage image(QStringLiteral(PRAVOLIN_ASSETS_DIR "/") + QLatin1String(nom));
    ASSERT_FALSE(image.isNull());
    ComparerIcone(image.convertToFormat(QImage::Format_RGB32));
  }
}

// Every other size is a drawing of its own, not the table enlarged or
// reduced: the stool stands on the picture's middle (the table's stands half
// a pixel to the right of it), the seat on top in dark red.
TEST(Icone, ChaqueTailleDessineePourElle) {
  const QIcon icone = ApplicationIcon();
  EXPECT_EQ(icone.availableSizes(), QList<QSize>({{32, 32}, {16, 16}, {24, 24}, {48, 48}, {64, 64}}));
  std::vector<std::pair<std::string, QImage>> images;
  for (const QSize& taille : icone.availableSizes())
    if (taille.width() != 32)
      images.emplace_back("fenêtre " + std::to_string(taille.width()), icone.pixmap(taille).toImage());
  for (int cote : {16, 22, 24, 48, 64, 128, 256})
    images.emplace_back("bureau " + std::to_string(cote), IconeDuBureau(cote));
  for (const auto& [nom, image] : images) {
    SCOPED_TRACE(nom);
    const int cote = image.width();
    ASSERT_EQ(image.size(), QSize(cote, cote));
    // The window's bitmaps and the small sizes on whole pixels, in the table's three colours.
    const bool nette = nom.starts_with("fenêtre") || cote < 32;
    for (int y = 0; y < cote; ++y)
      for (int x = 0; x < cote; ++x) {
        const QRgb p = image.pixel(x, y);
        ASSERT_EQ(qAlpha(p), 255) << "opaque";
        if (nette) {
          ASSERT_TRUE(p == Blanc || p == qRgb(128, 0, 0) || p == Argent) << "pixel " << x << ", " << y;
        }
      }
    EXPECT_LE(Asymetrie(image), 2);
    if (cote % 32 == 0 && cote > 32) {
      EXPECT_FALSE(Agrandie(image, cote / 32));
    }
    // Down the middle: white above the seat, the seat's dark red, then the
    // silver rail under it.
    std::vector<QRgb> milieu;
    for (int y = 0; y < cote; ++y)
      if (milieu.empty() || milieu.back() != image.pixel(cote / 2, y)) milieu.push_back(image.pixel(cote / 2, y));
    ASSERT_GE(milieu.size(), 3u);
    EXPECT_EQ(milieu[0], Blanc);
    EXPECT_EQ(milieu[1], qRgb(128, 0, 0));
    EXPECT_EQ(milieu[2], Argent);
  }
}

// The program's own bitmap reader agrees with Qt's, and refuses damaged files.
TEST(Bitmaps, LecteurDuProgramme) {
  const struct {
    const char* Nom;
    QImage (*Charger)(int);
    int Echelle;
  } cas[] = {{"face-avant.bmp", FrontViewPicture, 1},           {"glyphe-calcul.bmp", CalculGlyph, 1},
             {"glyphe-impression.bmp", PrintGlyph, 1},          {"glyphe-apropos.bmp", AboutGlyph, 1},
             {"glyphe-fermer.bmp", CloseGlyph, 1},              {"face-avant@2x.bmp", FrontViewPicture, 2},
             {"glyphe-calcul@2x.bmp", CalculGlyph, 2},          {"glyphe-impression@2x.bmp", PrintGlyph, 2},
             {"glyphe-apropos@2x.bmp", AboutGlyph, 2},          {"glyphe-fermer@2x.bmp", CloseGlyph, 2}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    QImage qt(QStringLiteral(PRAVOLIN_ASSETS_DIR "/") + QLatin1String(c.Nom));
    ASSERT_FALSE(qt.isNull());
    qt.setDevicePixelRatio(c.Echelle);
    EXPECT_EQ(c.Charger(c.Echelle).convertToFormat(QImage::Format_RGB32), qt.convertToFormat(QImage::Format_RGB32));
  }
  QFile f(QStringLiteral(":/pictures/glyphe-fermer.bmp"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bmp = f.readAll();
  const auto message = [](const QByteArray& donnees) -> std::string {
    try {
      DecodeBmp(donnees, "essai.bmp");
    } catch (const EInvalidGraphic& e) {
      return e.Message();
    }
    return "aucune erreur";
  };
  EXPECT_EQ(message(bmp), "aucune erreur");
  for (qsizetype taille : {qsizetype(0), qsizetype(10), qsizetype(60), bmp.size() - 1})
    EXPECT_EQ(message(bmp.left(taille)), "Image incorrecte : essai.bmp") << taille << " octets";
  const struct {
    int Position;
    char Octet;
  } abimes[] = {{0, 'X'}, {10, '\x7F'}, {28, 8}, {30, 1}, {22, '\xFF'}, {18, 0}};
  for (const auto& a : abimes) {
    QByteArray abimee = bmp;
    abimee[a.Position] = a.Octet;
    if (a.Position == 22) abimee[23] = abimee[24] = abimee[25] = '\x7F';  // a huge height
    EXPECT_EQ(message(abimee), "Image incorrecte : essai.bmp") << "octet " << a.Position;
  }
}

QByteArray Ressource(const char* nom) {
  QFile f(QStringLiteral(":/pictures/") + QLatin1String(nom));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::string MessageDe(const QByteArray& donnees) {
  try {
    DecodeJpeg(donnees);
  } catch (const EInvalidGraphic& e) {
    return e.Message();
  }
  return "aucune erreur";
}

TEST(Jpeg, ImagesDecodeesALeurTaille) {
  EXPECT_EQ(CornerPicture().size(), QSize(225, 314));
  EXPECT_EQ(BannerPicture().size(), QSize(314, 43));
}

TEST(Jpeg, DonneesTronqueesOuCorrompuesRefusees) {
  const std::string tronquees = "Image JPEG incorrecte : donn\xE9" "es tronqu\xE9" "es";
  const std::string corrompues = "Image JPEG incorrecte : donn\xE9" "es corrompues";
  for (const char* nom : {"coin.jpg", "banniere.jpg"}) {
    SCOPED_TRACE(nom);
    const QByteArray jpeg = Ressource(nom);
    ASSERT_GT(jpeg.size(), 1000);
    for (qsizetype taille : {qsizetype(2), qsizetype(300), jpeg.size() / 2, jpeg.size() - 2})
      EXPECT_EQ(MessageDe(jpeg.left(taille)), tronquees) << taille << " octets";
    QByteArray abimee = jpeg;
    abimee[0] = 'X';  // no start-of-image marker
    EXPECT_EQ(MessageDe(abimee), corrompues);
    abimee = jpeg;
    abimee.insert(jpeg.size() / 2, QByteArray("\xFF\xD9", 2));  // an end marker in the middle of the data
    EXPECT_NE(MessageDe(abimee), "aucune erreur");
  }
  EXPECT_EQ(MessageDe(QByteArray("pas une image")), corrompues);
  EXPECT_EQ(MessageDe(QByteArray()), "Image JPEG incorrecte : aucune donn\xE9" "e");
}

// How many pixels of a box are of a kind of colour.
int Compter(const QImage& image, QRect boite, const std::function<bool(int, int, int)>& sorte) {
  int n = 0;
  for (int y = boite.top(); y <= boite.bottom(); ++y)
    for (int x = boite.left(); x <= boite.right(); ++x) {
      const QRgb p = image.pixel(x, y);
      n += sorte(qRed(p), qGreen(p), qBlue(p));
    }
  return n;
}

bool EstRouge(int r, int g, int b) { return r > 170 && g < 90 && b < 90; }
bool EstVert(int r, int g, int b) { return g > 100 && r < 90 && b < 120; }
bool EstBleu(int r, int g, int b) { return b > 170 && r < 90 && g < 120; }

TEST(Coin, ConstructionsAuxPlacesDesLibelles) {
  const QImage coin = CornerPicture();
  ASSERT_EQ(coin.size(), QSize(225, 314));
  // The red outlines of the two legs' top ends.
  EXPECT_GT(Compter(coin, QRect(QPoint(38, 124), QPoint(95, 159)), EstRouge), 60);
  EXPECT_GT(Compter(coin, QRect(QPoint(138, 0), QPoint(179, 24)), EstRouge), 40);
  // Green and blue constructions in their places, and nowhere else.
  const QRect vert(QPoint(76, 116), QPoint(147, 180));
  const QRect bleu(QPoint(68, 160), QPoint(134, 227));
  EXPECT_GT(Compter(coin, vert, EstVert), 80);
  EXPECT_GT(Compter(coin, bleu, EstBleu), 80);
  EXPECT_EQ(Compter(coin, coin.rect(), EstVert), Compter(coin, vert, EstVert));
  EXPECT_EQ(Compter(coin, coin.rect(), EstBleu), Compter(coin, bleu, EstBleu));
  // Label3 stands right of the green arc without hiding it, Label2 just below the blue arc.
  const QRect label3(QPoint(128, 128), QPoint(158, 147)), label2(QPoint(104, 216), QPoint(130, 235));
  EXPECT_EQ(Compter(coin, label3, EstVert), 0);
  EXPECT_GT(Compter(coin, QRect(QPoint(110, 128), QPoint(127, 150)), EstVert), 5);
  EXPECT_EQ(Compter(coin, label2, EstBleu), 0);
  EXPECT_GT(Compter(coin, QRect(QPoint(100, 195), QPoint(130, 215)), EstBleu), 5);
}

TEST(Banniere, BoisLettresDoreesEtLigneBlanche) {
  const QImage b = BannerPicture();
  ASSERT_EQ(b.size(), QSize(314, 43));
  const auto brun = [](int r, int g, int bl) { return r > g && g > bl && r < 190 && r - bl > 40; };
  EXPECT_GT(Compter(b, b.rect(), brun), 314 * 43 / 2) << "une planche de bois brun";
  const auto dore = [](int r, int g, int bl) { return r > 200 && g > 150 && bl < 140 && r - bl > 90; };
  EXPECT_GT(Compter(b, QRect(0, 0, 314, 30), dore), 300) << "de grandes lettres dorées en haut";
  EXPECT_EQ(Compter(b, QRect(0, 34, 314, 9), dore), 0);
  const auto blanc = [](int r, int g, int bl) { return r > 235 && g > 235 && bl > 225; };
  EXPECT_GT(Compter(b, QRect(157, 28, 157, 15), blanc), 60) << "une ligne blanche en bas à droite";
  EXPECT_LT(Compter(b, QRect(0, 28, 140, 15), blanc), 10);
}

// Each picture at 2x: twice the pixels each way at a device pixel ratio of 2,
// so the same logical size; the same drawing, as its pixels taken four by four
// show; and not the 1x picture enlarged, which the slanted lines, the arcs and
// the letters drawn on the finer grid tell apart.
TEST(DoubleEchelle, LeMemeDessinSurUnePlusFineGrille) {
  const struct {
    const char* Nom;
    QImage (*Charger)(int);
    double EcartMoyenMax;  // mean difference per channel of the 2x reduced to 1x from the 1x
    double PartRedessinee;  // share of pixels that differ from the 1x enlarged, at least
  } cas[] = {
      // The front view is mostly white: its finer lines and letters are half a percent of it.
      {"face-avant", FrontViewPicture, 3, 0.003},
      {"coin", CornerPicture, 3, 0.1},
      {"banniere", BannerPicture, 8, 0.5},
      // The glyphs are drawn again in shapes: the same subjects, not the same pixels.
      {"calcul", CalculGlyph, 40, 0.01},
      {"impression", PrintGlyph, 40, 0.01},
      {"apropos", AboutGlyph, 40, 0.01},
      {"fermer", CloseGlyph, 40, 0.01},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    const QImage simple = c.Charger(1).convertToFormat(QImage::Format_RGB32);
    const QImage double_ = c.Charger(2).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(double_.size(), simple.size() * 2);
    EXPECT_EQ(double_.devicePixelRatio(), 2);
    EXPECT_EQ(double_.deviceIndependentSize(), QSizeF(simple.size()));
    double ecart = 0;
    int differents = 0;
    for (int y = 0; y < simple.height(); ++y)
      for (int x = 0; x < simple.width(); ++x) {
        const QRgb p = simple.pixel(x, y);
        int canaux[3] = {0, 0, 0};
        for (int j = 0; j < 2; ++j)
          for (int i = 0; i < 2; ++i) {
            const QRgb q = double_.pixel(2 * x + i, 2 * y + j);
            canaux[0] += qRed(q);
            canaux[1] += qGreen(q);
            canaux[2] += qBlue(q);
            differents += q != p;
          }
        ecart += std::abs(canaux[0] / 4.0 - qRed(p)) + std::abs(canaux[1] / 4.0 - qGreen(p)) +
                 std::abs(canaux[2] / 4.0 - qBlue(p));
      }
    const double pixels = double(simple.width()) * simple.height();
    EXPECT_LT(ecart / (3 * pixels), c.EcartMoyenMax);
    EXPECT_GT(differents / (4 * pixels), c.PartRedessinee);
  }
}

}  // namespace
