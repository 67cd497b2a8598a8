// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/genassets/Raster.h"

#include <algorithm>
#include <cmath>

// Turns outlines and pixel patterns into pictures. The helpers build closed contours whose points
// come from the series sine and cosine, and Oriente gives them a common turning sense so that
// overlapping pieces add up. Couvrir converts such a shape into per-pixel coverage, which Toile
// uses as the blending weight on colours kept in double precision until Octets rounds them.
// ImageIndexee takes a separate path: it stores palette indices directly, with no coverage or
// blending.
double Sinus(double angle) {
  // Bring the angle into [-pi/2, pi/2], where the series converges fast.
  double x = angle - 2 * Pi * std::floor((angle + Pi) / (2 * Pi));
  // sin(Pi - x) equals sin(x), so the fold keeps the value: 3 becomes about 0.1416.
  if (x > Pi / 2) x = Pi - x;
  if (x < -Pi / 2) x = -Pi - x;
  double terme = x, somme = x;
  for (int n = 1; n <= 11; ++n) {
    // Each term comes from the one before, without powers or factorials: the divisor is 2 * 3 = 6
    // for n = 1, then 4 * 5 = 20, giving x^3/6 and x^5/120. At Pi / 2 the last term is near 1e-18,
    // below the precision of the sum.
    terme *= -x * x / ((2 * n) * (2 * n + 1));
    somme += terme;
  }
  return somme;
}

double Cosinus(double angle) { return Sinus(angle + Pi / 2); }

namespace {

double Hachage(int i, int j) {
  // Unsigned arithmetic wraps by definition, so negative lattice coordinates hash as predictably
  // as positive ones.
  std::uint32_t h = std::uint32_t(i) * 374761393u + std::uint32_t(j) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xFFFFFF) / double(0x1000000);
}

// The slope is zero at t = 0 and t = 1, so neighbouring noise cells join without a crease.
double Lisse(double t) { return t * t * (3 - 2 * t); }

}  // namespace

double Bruit(double x, double y) {
  // Rounding down rather than towards zero keeps the fraction in [0, 1) for negative coordinates:
  // -0.3 lies in cell -1 at 0.7.
  const double fx = std::floor(x), fy = std::floor(y);
  const int i = int(fx), j = int(fy);
  const double u = Lisse(x - fx), v = Lisse(y - fy);
  const double haut = Hachage(i, j) + (Hachage(i + 1, j) - Hachage(i, j)) * u;
  const double bas = Hachage(i, j + 1) + (Hachage(i + 1, j + 1) - Hachage(i, j + 1)) * u;
  return haut + (bas - haut) * v;
}

double BruitFractal(double x, double y, int octaves) {
  double somme = 0, poids = 1, total = 0;
  for (int o = 0; o < octaves; ++o) {
    somme += poids * Bruit(x, y);
    total += poids;
    // Without the shifts, the point (0, 0) would read the same lattice value in every octave.
    x = x * 2 + 17.3;
    y = y * 2 + 5.1;
    poids /= 2;
  }
  // Dividing by the weights used keeps the result in the range of Bruit: three octaves weigh 1 +
  // 0.5 + 0.25 = 1.75. At least one octave is needed.
  return somme / total;
}

double Longueur(Point v) { return std::sqrt(v.x * v.x + v.y * v.y); }

Point Unitaire(Point v) { return (1 / Longueur(v)) * v; }

Point Normale(Point v) {
  const Point u = Unitaire(v);
  return {-u.y, u.x};
}

Contour Ellipse(Point centre, double rx, double ry, int cotes) {
  Contour c;
  for (int i = 0; i < cotes; ++i) {
    const double a = 2 * Pi * i / cotes;
    c.push_back({centre.x + rx * Cosinus(a), centre.y + ry * Sinus(a)});
  }
  return Oriente(c);
}

Contour Cercle(Point centre, double rayon, int cotes) { return Ellipse(centre, rayon, rayon, cotes); }

std::vector<Point> Arc(Point centre, double rx, double ry, double debut, double fin, int pas) {
  std::vector<Point> points;
  // Both ends are included, so pas steps give pas + 1 points; pas must be at least 1.
  for (int i = 0; i <= pas; ++i) {
    const double a = debut + (fin - debut) * i / pas;
    points.push_back({centre.x + rx * Cosinus(a), centre.y + ry * Sinus(a)});
  }
  return points;
}

void Bezier(Contour& contour, Point p1, Point p2, Point p3, int pas) {
  // The curve starts at the contour's last point, so the contour must not be empty.
  const Point p0 = contour.back();
  for (int i = 1; i <= pas; ++i) {
    const double t = double(i) / pas, u = 1 - t;
    contour.push_back(u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3);
  }
}

namespace {

double AireSignee(const Contour& c) {
  double aire = 0;
  for (std::size_t i = 0; i < c.size(); ++i) {
    // The modulo closes the contour from its last point to its first. With y down, a positive area
    // means clockwise on screen: (0,0), (1,0), (1,1), (0,1) gives +1.
    const Point a = c[i], b = c[(i + 1) % c.size()];
    aire += a.x * b.y - b.x * a.y;
  }
  return aire / 2;
}

}  // namespace

Contour Oriente(Contour contour) {
  if (AireSignee(contour) < 0) std::reverse(contour.begin(), contour.end());
  return contour;
}

Contour Inverse(Contour contour) {
  contour = Oriente(std::move(contour));
  std::reverse(contour.begin(), contour.end());
  return contour;
}

Forme Trait(const std::vector<Point>& ligne, double epaisseur) {
  Forme forme;
  const double r = epaisseur / 2;
  const int cotes = std::max(8, int(epaisseur * 6));
  for (std::size_t i = 0; i + 1 < ligne.size(); ++i) {
    const Point a = ligne[i], b = ligne[i + 1];
    // A repeated point gives no direction, and Normale would divide by zero; its disc is still
    // drawn below.
    if (Longueur(b - a) == 0) continue;
    const Point n = r * Normale(b - a);
    forme.push_back(Oriente({a + n, b + n, b - n, a - n}));
  }
  // The discs round the joins and ends, and make a dot of a line with a single point.
  for (const Point& p : ligne) forme.push_back(Cercle(p, r, cotes));
  return forme;
}

Contour PointeFleche(Point pointe, Point direction, double longueur, double demiLargeur) {
  const Point u = Unitaire(direction);
  const Point n = demiLargeur * Normale(direction);
  const Point base = pointe - longueur * u;
  return Oriente({pointe, base + n, base - n});
}

Forme Incline(Forme forme, double k, double yReference) {
  // Points on yReference stay put. With k = -0.2, a point 10 above it moves 2 to the right.
  for (Contour& c : forme)
    for (Point& p : c) p.x += k * (p.y - yReference);
  return forme;
}

Forme Deplace(Forme forme, Point decalage) {
  for (Contour& c : forme)
    for (Point& p : c) p = p + decalage;
  return forme;
}

Forme Agrandie(Forme forme, double k) {
  for (Contour& c : forme)
    for (Point& p : c) p = k * p;
  return forme;
}

double Masque::A(int x, int y) const {
  x -= x0;
  y -= y0;
  if (x < 0 || y < 0 || x >= largeur || y >= hauteur) return 0;
  return couverture[y * largeur + x];
}

Masque Couvrir(const Forme& forme, int largeurImage, int hauteurImage) {
  constexpr int N = 8;  // samples a pixel along each axis
  double xmin = 1e9, ymin = 1e9, xmax = -1e9, ymax = -1e9;
  for (const Contour& c : forme)
    for (const Point& p : c) {
      xmin = std::min(xmin, p.x);
      ymin = std::min(ymin, p.y);
      xmax = std::max(xmax, p.x);
      ymax = std::max(ymax, p.y);
    }
  Masque m;
  // With no points the bounds keep their starting values, and the mask stays empty.
  if (xmin > xmax) return m;
  m.x0 = std::clamp(int(std::floor(xmin)), 0, largeurImage);
  m.y0 = std::clamp(int(std::floor(ymin)), 0, hauteurImage);
  const int x1 = std::clamp(int(std::ceil(xmax)) + 1, 0, largeurImage);
  const int y1 = std::clamp(int(std::ceil(ymax)) + 1, 0, hauteurImage);
  m.largeur = std::max(0, x1 - m.x0);
  m.hauteur = std::max(0, y1 - m.y0);
  m.couverture.assign(std::size_t(m.largeur) * m.hauteur, 0.0);

  struct Croisement {
    double x;
    int sens;
  };
  std::vector<Croisement> croisements;
  // j counts sample rows over the whole image, N to a pixel: pixel row 2 starts at j = 16, sampled
  // at y = 2.0625.
  for (int j = m.y0 * N; j < y1 * N; ++j) {
    const double sy = (j + 0.5) / N;
    croisements.clear();
    for (const Contour& c : forme)
      for (std::size_t i = 0; i < c.size(); ++i) {
        const Point a = c[i], b = c[(i + 1) % c.size()];
        if (a.y == b.y) continue;
        const bool monte = a.y < b.y;
        const double ya = monte ? a.y : b.y, yb = monte ? b.y : a.y;
        // The lower bound counts and the upper does not, so a vertex shared by two rising edges
        // gives one crossing, not two.
        if (sy < ya || sy >= yb) continue;
        croisements.push_back({a.x + (sy - a.y) * (b.x - a.x) / (b.y - a.y), monte ? 1 : -1});
      }
    std::sort(croisements.begin(), croisements.end(),
              [](const Croisement& p, const Croisement& q) { return p.x < q.x; });
    double* ligne = &m.couverture[std::size_t(j / N - m.y0) * m.largeur];
    int enroulement = 0;
    double debut = 0;
    for (const Croisement& k : croisements) {
      const int avant = enroulement;
      enroulement += k.sens;
      // A span opens when the winding leaves zero and closes when it returns. Crossings +1, +1,
      // -1, -1 at x = 1, 2, 3, 4 give one span from 1 to 4, so overlaps are not counted twice.
      if (avant == 0 && enroulement != 0) debut = k.x;
      if (avant == 0 || enroulement != 0) continue;
      // Samples at (i + 0.5) / N inside [debut, k.x).
      const int i0 = std::max(int(std::ceil(debut * N - 0.5)), m.x0 * N);
      // The end is exclusive and rounded like the start, so touching spans share no sample: 1.0 to
      // 1.5 covers samples 8 to 11, adding 4/64 to pixel 1. The limits keep the index inside the
      // mask's row.
      const int i1 = std::min(int(std::ceil(k.x * N - 0.5)), x1 * N);
      for (int i = i0; i < i1; ++i) ligne[i / N - m.x0] += 1.0 / (N * N);
    }
  }
  for (double& a : m.couverture) a = std::min(a, 1.0);
  return m;
}

Rvb Melange(Rvb a, Rvb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rvb Eclaircit(Rvb c, double t) { return Melange(c, {255, 255, 255}, t); }

Rvb Assombrit(Rvb c, double t) { return Melange(c, {0, 0, 0}, t); }

Toile::Toile(int largeur, int hauteur, Rvb fond, double echelle)
    : FLargeur(largeur), FHauteur(hauteur), FEchelle(echelle), Pixels(std::size_t(largeur) * hauteur, fond) {}

void Toile::Peindre(const Forme& forme, Rvb couleur, double opacite) {
  PeindreAvec(forme, [couleur](double, double) { return couleur; }, opacite);
}

std::vector<std::uint8_t> Toile::Octets() const {
  std::vector<std::uint8_t> octets;
  octets.reserve(Pixels.size() * 3);
  // Clamping comes before narrowing, so 300 becomes 255 instead of wrapping to 44.
  const auto canal = [](double v) { return std::uint8_t(std::clamp(std::lround(v), 0L, 255L)); };
  for (const Rvb& p : Pixels) {
    octets.push_back(canal(p.r));
    octets.push_back(canal(p.g));
    octets.push_back(canal(p.b));
  }
  return octets;
}

// The order must match Couleur16, whose values are the indices here: cRouge is 9, the entry {255,
// 0, 0}.
const std::array<std::array<std::uint8_t, 3>, 16> Palette16 = {{
    {0, 0, 0}, {128, 0, 0}, {0, 128, 0}, {128, 128, 0},
    {0, 0, 128}, {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
    {128, 128, 128}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0},
    {0, 0, 255}, {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
}};

ImageIndexee::ImageIndexee(int largeur, int hauteur, std::uint8_t fond)
    : FLargeur(largeur), FHauteur(hauteur), Pixels(std::size_t(largeur) * hauteur, fond) {}

void ImageIndexee::Pixel(int x, int y, std::uint8_t couleur) {
  if (x >= 0 && y >= 0 && x < FLargeur && y < FHauteur) Pixels[y * FLargeur + x] = couleur;
}

void ImageIndexee::Ligne(int x0, int y0, int x1, int y1, std::uint8_t couleur) {
  // Clipping is left to Pixel, so ends outside the picture do not change the path of the visible
  // part.
  ParcourirLigne(x0, y0, x1, y1, [&](int x, int y) { Pixel(x, y, couleur); });
}

void ImageIndexee::Motif(int x, int y, const std::vector<const char*>& lignes, const char* cles,
                         const std::uint8_t* couleurs) {
  for (std::size_t j = 0; j < lignes.size(); ++j)
    for (int i = 0; lignes[j][i] != '\0'; ++i) {
      const char c = lignes[j][i];
      if (c == ' ') continue;
      // cles and couleurs run in parallel. A character missing from cles leaves its pixel alone,
      // and if one is repeated there, its last colour wins.
      for (int k = 0; cles[k] != '\0'; ++k)
        if (cles[k] == c) Pixel(x + i, y + int(j), couleurs[k]);
    }
}
