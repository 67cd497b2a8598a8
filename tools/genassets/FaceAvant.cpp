// SPDX-License-Identifier: GPL-3.0-or-later
// The front view of the stool: a technical drawing in black lines on white, with
// the ten dimensions whose breaks hold the window's entry fields and result labels.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/genassets/Dessins.h"
#include "tools/genassets/Police.h"

namespace {

constexpr int Largeur = 655, Hauteur = 571;

struct Segment {
  int x0, y0, x1, y1;
};

// The stool, symmetric about x 333: top line, legs, lower edge of rail A, stretcher B.
const Segment Contours[] = {
    {230, 64, 437, 64},
    {230, 64, 161, 506}, {264, 64, 195, 506}, {161, 506, 195, 506},
    {402, 64, 471, 506}, {437, 64, 506, 506}, {471, 506, 505, 506},
    {252, 137, 412, 137},
    {218, 359, 448, 359}, {211, 396, 454, 396},
};

// The construction line from the inner top corner of the left leg to the floor
// dimension, against which the splay angle is measured.
constexpr int PointilleX = 264, PointilleDebut = 64, PointilleFin = 543;
constexpr int LongueurTiret = 5, LongueurEspace = 3;

// One dimension: two extension lines and a dimension line with an arrow at each
// end. The dimension line stops at the break's first coordinate and resumes at
// its second, along its longer axis. With arrows from outside, the line is not
// drawn between its ends; each arrow comes from that far beyond its end instead.
struct Cote {
  Segment Attaches[2];
  Segment Ligne;
  int CoupureDebut, CoupureFin;
  int Exterieur;
  int MmX, MmY;  // top-left corner of the unit after the value
};

const Cote Cotes[] = {
    // EditLargeurHaut
    {{{264, 17, 264, 57}, {402, 17, 402, 57}}, {264, 27, 402, 27}, 294, 367, 0, 347, 25},
    // EditEpaisseurTraverse
    {{{69, 64, 94, 64}, {69, 138, 209, 138}}, {78, 64, 78, 138}, 90, 112, 0, 105, 98},
    // LabelLargeur1
    {{{252, 137, 252, 184}, {412, 144, 412, 184}}, {252, 174, 412, 174}, 298, 366, 0, 346, 171},
    // LabelHauteur, square to the left leg
    {{{186, 56, 223, 63}, {117, 498, 154, 505}}, {195, 58, 126, 499}, 261, 307, 0, 162, 277},
    // EditHauteurPravolin
    {{{444, 64, 546, 64}, {513, 506, 550, 506}}, {541, 64, 541, 506}, 274, 298, 0, 594, 282},
    // LabelLargeur2
    {{{218, 312, 218, 352}, {448, 312, 448, 352}}, {218, 322, 448, 322}, 287, 367, 0, 347, 319},
    // EditEpaisseurBarre: too short for the value between its arrows
    {{{43, 358, 67, 358}, {43, 395, 153, 395}}, {53, 358, 53, 395}, 0, 0, 21, 87, 369},
    // LabelLargeur3
    {{{211, 401, 211, 442}, {454, 403, 454, 442}}, {211, 432, 454, 432}, 286, 367, 0, 346, 430},
    // EdithauteurBarreau
    {{{516, 359, 611, 359}, {574, 506, 611, 506}}, {602, 359, 602, 506}, 422, 445, 0, 629, 430},
    // EditLargeurBas
    {{{195, 514, 195, 553}, {471, 514, 471, 553}}, {195, 543, 471, 543}, 290, 367, 0, 347, 540},
};

constexpr double LongueurFleche = 12, DemiLargeurFleche = 3;

// A filled arrowhead whose tip is the pixel (x, y): every pixel whose centre lies
// in the triangle.
void Fleche(ImageIndexee& image, int x, int y, Point direction) {
  const Point u = Unitaire(direction), n = Normale(direction);
  const int r = int(LongueurFleche) + 1;
  for (int py = y - r; py <= y + r; ++py)
    for (int px = x - r; px <= x + r; ++px) {
      const Point d = {double(x - px), double(y - py)};  // from the pixel back to the tip
      const double recul = d.x * u.x + d.y * u.y;
      const double ecart = std::fabs(d.x * n.x + d.y * n.y);
      if (recul >= -1e-9 && recul <= LongueurFleche + 1e-9 &&
          ecart <= DemiLargeurFleche * recul / LongueurFleche + 1e-9)
        image.Pixel(px, py, cNoir);
    }
}

void DessinerCote(ImageIndexee& image, const Cote& c) {
  for (const Segment& s : c.Attaches) image.Ligne(s.x0, s.y0, s.x1, s.y1, cNoir);
  const Segment& l = c.Ligne;
  const Point versDebut = {double(l.x0 - l.x1), double(l.y0 - l.y1)};
  const Point versFin = {double(l.x1 - l.x0), double(l.y1 - l.y0)};
  if (c.Exterieur > 0) {
    // Arrows pointing inward onto the two extension lines, from beyond them.
    const Point u = Unitaire(versFin);
    const int ex = int(std::lround(u.x * c.Exterieur)), ey = int(std::lround(u.y * c.Exterieur));
    image.Ligne(l.x0 - ex, l.y0 - ey, l.x0, l.y0, cNoir);
    image.Ligne(l.x1 + ex, l.y1 + ey, l.x1, l.y1, cNoir);
    Fleche(image, l.x0, l.y0, versFin);
    Fleche(image, l.x1, l.y1, versDebut);
    return;
  }
  const bool horizontal = std::abs(l.x1 - l.x0) > std::abs(l.y1 - l.y0);
  ImageIndexee::ParcourirLigne(l.x0, l.y0, l.x1, l.y1, [&](int x, int y) {
    const int t = horizontal ? x : y;
    if (t <= c.CoupureDebut || t >= c.CoupureFin) image.Pixel(x, y, cNoir);
  });
  Fleche(image, l.x0, l.y0, versDebut);
  Fleche(image, l.x1, l.y1, versFin);
}

// The unit "mm": two letters of 8 x 10 pixels, 2 pixels apart.
void Millimetres(ImageIndexee& image, int x, int y) {
  static const std::vector<const char*> m = {
      "###.###.", "########", "##.##.##", "##.##.##", "##.##.##",
      "##.##.##", "##.##.##", "##.##.##", "##.##.##", "##.##.##",
  };
  static const std::uint8_t noir[] = {cNoir};
  image.Motif(x, y, m, "#", noir);
  image.Motif(x + 10, y, m, "#", noir);
}

// The letters naming the parts: bold sans-serif outlines filling a box of pixels
// (both corners included), given in fractions of the box.
struct Boite {
  int x0, y0, x1, y1;
  Point En(double u, double v) const { return {x0 + u * (x1 + 1 - x0), y0 + v * (y1 + 1 - y0)}; }
};

Forme LettreA(const Boite& b) {
  return {
      Oriente({b.En(0, 1), b.En(0.35, 0), b.En(0.65, 0), b.En(1, 1), b.En(0.74, 1), b.En(0.665, 0.78),
               b.En(0.335, 0.78), b.En(0.26, 1)}),
      Inverse({b.En(0.397, 0.6), b.En(0.5, 0.3), b.En(0.603, 0.6)}),
  };
}

Forme LettreB(const Boite& b) {
  Contour exterieur = {b.En(0, 0), b.En(0.62, 0)};
  Bezier(exterieur, b.En(0.86, 0), b.En(0.95, 0.13), b.En(0.95, 0.26));
  Bezier(exterieur, b.En(0.95, 0.37), b.En(0.88, 0.44), b.En(0.77, 0.475));
  Bezier(exterieur, b.En(0.91, 0.51), b.En(1, 0.6), b.En(1, 0.735));
  Bezier(exterieur, b.En(1, 0.9), b.En(0.88, 1), b.En(0.64, 1));
  exterieur.push_back(b.En(0, 1));
  Contour haut = {b.En(0.27, 0.17), b.En(0.55, 0.17)};
  Bezier(haut, b.En(0.64, 0.17), b.En(0.68, 0.22), b.En(0.68, 0.285));
  Bezier(haut, b.En(0.68, 0.35), b.En(0.64, 0.4), b.En(0.55, 0.4));
  haut.push_back(b.En(0.27, 0.4));
  Contour bas = {b.En(0.27, 0.565), b.En(0.59, 0.565)};
  Bezier(bas, b.En(0.69, 0.565), b.En(0.73, 0.625), b.En(0.73, 0.695));
  Bezier(bas, b.En(0.73, 0.77), b.En(0.69, 0.83), b.En(0.59, 0.83));
  bas.push_back(b.En(0.27, 0.83));
  return {Oriente(exterieur), Inverse(haut), Inverse(bas)};
}

Forme LettreC(const Boite& b) {
  const double ouverture = 0.62;  // half the opening at the right, in radians
  // A bowl wider than half the box, so that the ends reach its right side.
  const double rx = (b.x1 + 1 - b.x0 + 0.2) / (1 + Cosinus(ouverture)), ry = (b.y1 + 1 - b.y0) / 2.0;
  const Point centre = {b.x0 + rx, b.y0 + ry};
  const double epaisseur = 4.2;
  Contour c = Arc(centre, rx, ry, ouverture, 2 * Pi - ouverture, 48);
  const std::vector<Point> interieur =
      Arc(centre, rx - epaisseur, ry - epaisseur, 2 * Pi - ouverture - 0.08, ouverture + 0.08, 48);
  c.insert(c.end(), interieur.begin(), interieur.end());
  return {Oriente(c)};
}

// Red letters: the edge pixels that the outline covers in part become grey or
// silver, the nearest colours of the palette to red on white.
void LettreRouge(ImageIndexee& image, const Forme& forme) {
  const Masque m = Couvrir(forme, image.Largeur(), image.Hauteur());
  for (int y = m.y0; y < m.y0 + m.hauteur; ++y)
    for (int x = m.x0; x < m.x0 + m.largeur; ++x) {
      const double a = m.A(x, y);
      if (a >= 0.7)
        image.Pixel(x, y, cRouge);
      else if (a >= 0.5)
        image.Pixel(x, y, cGris);
      else if (a >= 0.3)
        image.Pixel(x, y, cArgent);
    }
}

// At a higher scale the same coordinates are drawn as shapes: every pixel a
// line passes through at 1x becomes a band one logical pixel wide whose edges
// fall where the device's finer pixels put them, so that lines keep their
// weight while slopes, arrowheads and letters gain the finer grid.
class DessinFin {
public:
  explicit DessinFin(int echelle)
      : Echelle(echelle), Image(Largeur * echelle, Hauteur * echelle, cBlanc),
        Encre(std::size_t(Image.Largeur()) * Image.Hauteur(), 0.0) {}

  // The line through the centres of two pixels of the 1x picture, both included.
  void Ligne(Point a, Point b) {
    const Point ca = a + Point{0.5, 0.5}, cb = b + Point{0.5, 0.5};
    const Point u = Longueur(cb - ca) > 0 ? Unitaire(cb - ca) : Point{1, 0};
    const Point n = 0.5 * Point{-u.y, u.x};
    const Point debut = ca - 0.5 * u, fin = cb + 0.5 * u;
    Encrer({Oriente({debut + n, fin + n, fin - n, debut - n})});
  }
  void Ligne(int x0, int y0, int x1, int y1) { Ligne(Point{double(x0), double(y0)}, Point{double(x1), double(y1)}); }

  // The arrowhead whose tip is the pixel (x, y) at 1x, pointing along direction.
  void Fleche(int x, int y, Point direction) {
    const Point u = Unitaire(direction);
    const Point centre = {x + 0.5, y + 0.5};
    Encrer({PointeFleche(centre + 0.5 * u, direction, LongueurFleche + 1, DemiLargeurFleche + 0.5)});
  }

  void Encrer(const Forme& forme) {
    const Masque m = Couvrir(Agrandie(forme, Echelle), Image.Largeur(), Image.Hauteur());
    for (int y = m.y0; y < m.y0 + m.hauteur; ++y)
      for (int x = m.x0; x < m.x0 + m.largeur; ++x) {
        double& e = Encre[std::size_t(y) * Image.Largeur() + x];
        e = std::max(e, m.A(x, y));
      }
  }

  // Black ink on white in the palette's greys, then the red letters over it.
  ImageIndexee Terminer(const std::vector<Forme>& lettresRouges) {
    for (int y = 0; y < Image.Hauteur(); ++y)
      for (int x = 0; x < Image.Largeur(); ++x) {
        const double e = Encre[std::size_t(y) * Image.Largeur() + x];
        if (e >= 0.6)
          Image.Pixel(x, y, cNoir);
        else if (e >= 0.35)
          Image.Pixel(x, y, cGris);
        else if (e >= 0.15)
          Image.Pixel(x, y, cArgent);
      }
    for (const Forme& lettre : lettresRouges) LettreRouge(Image, Agrandie(lettre, Echelle));
    return Image;
  }

private:
  double Echelle;
  ImageIndexee Image;
  std::vector<double> Encre;  // how much of each pixel the black lines cover
};

void DessinerCoteFine(DessinFin& d, const Cote& c) {
  for (const Segment& s : c.Attaches) d.Ligne(s.x0, s.y0, s.x1, s.y1);
  const Segment& l = c.Ligne;
  const Point debut = {double(l.x0), double(l.y0)}, fin = {double(l.x1), double(l.y1)};
  const Point versDebut = debut - fin, versFin = fin - debut;
  if (c.Exterieur > 0) {
    const Point u = Unitaire(versFin);
    const Point e = {double(std::lround(u.x * c.Exterieur)), double(std::lround(u.y * c.Exterieur))};
    d.Ligne(debut - e, debut);
    d.Ligne(fin + e, fin);
    d.Fleche(l.x0, l.y0, versFin);
    d.Fleche(l.x1, l.y1, versDebut);
    return;
  }
  // The two pieces either side of the break, cut where the 1x line stops.
  const bool horizontal = std::abs(l.x1 - l.x0) > std::abs(l.y1 - l.y0);
  const auto en = [&](int t) {
    const double k = horizontal ? double(t - l.x0) / (l.x1 - l.x0) : double(t - l.y0) / (l.y1 - l.y0);
    return debut + k * versFin;
  };
  d.Ligne(debut, en(c.CoupureDebut));
  d.Ligne(en(c.CoupureFin), fin);
  d.Fleche(l.x0, l.y0, versDebut);
  d.Fleche(l.x1, l.y1, versFin);
}

// The unit "mm" in the stroke font, filling the 18 x 10 pixels of the 1x pair
// with stems two logical pixels wide where the 1x letters have theirs.
Forme MillimetresFins(int x, int y) {
  const Ecriture e = {1.5, 2, 0, 8.0 / 3};
  return EcrireTexte("mm", {double(x), y + 9.0}, e);
}

ImageIndexee DessinerFaceAvantFine(int echelle) {
  DessinFin d(echelle);
  for (const Segment& s : Contours) d.Ligne(s.x0, s.y0, s.x1, s.y1);
  for (int y = PointilleDebut; y <= PointilleFin; y += LongueurTiret + LongueurEspace)
    d.Ligne(PointilleX, y, PointilleX, std::min(y + LongueurTiret - 1, PointilleFin));
  for (const Cote& c : Cotes) {
    DessinerCoteFine(d, c);
    d.Encrer(MillimetresFins(c.MmX, c.MmY));
  }
  return d.Terminer({LettreA({317, 92, 333, 111}), LettreB({333, 368, 349, 387}), LettreC({208, 241, 225, 260}),
                     LettreC({440, 244, 457, 263})});
}

}  // namespace

ImageIndexee DessinerFaceAvant(int echelle) {
  if (echelle != 1) return DessinerFaceAvantFine(echelle);
  // At 1x, pixel by pixel: lines by Bresenham, arrowheads by their pixels' centres.
  ImageIndexee image(Largeur, Hauteur, cBlanc);
  for (const Segment& s : Contours) image.Ligne(s.x0, s.y0, s.x1, s.y1, cNoir);
  for (int y = PointilleDebut; y <= PointilleFin; ++y)
    if ((y - PointilleDebut) % (LongueurTiret + LongueurEspace) < LongueurTiret) image.Pixel(PointilleX, y, cNoir);
  for (const Cote& c : Cotes) {
    DessinerCote(image, c);
    Millimetres(image, c.MmX, c.MmY);
  }
  LettreRouge(image, LettreA({317, 92, 333, 111}));
  LettreRouge(image, LettreB({333, 368, 349, 387}));
  LettreRouge(image, LettreC({208, 241, 225, 260}));
  LettreRouge(image, LettreC({440, 244, 457, 263}));
  return image;
}
