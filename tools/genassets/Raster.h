// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing primitives of the picture generator. Everything here is plain
// arithmetic on doubles and integers, so that the pictures come out byte for
// byte the same on every machine: no font rasteriser, no library blending
// code chosen at run time by processor, no libm trigonometry.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

constexpr double Pi = 3.14159265358979323846;

// Sine and cosine by series, identical everywhere (libm may differ in the last bit).
double Sinus(double angle);
double Cosinus(double angle);

// Smooth value noise in [0, 1] from an integer hash: the same texture everywhere.
double Bruit(double x, double y);
// Several octaves of it, for natural-looking irregularity.
double BruitFractal(double x, double y, int octaves);

struct Point {
  double x, y;
};
inline Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
inline Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
inline Point operator*(double k, Point a) { return {k * a.x, k * a.y}; }
double Longueur(Point v);
Point Unitaire(Point v);
Point Normale(Point v);  // the unit vector a quarter turn clockwise on screen (y down)

using Contour = std::vector<Point>;
// A shape is filled by the non-zero winding rule; contours made by the helpers
// below all turn the same way, so putting them together makes their union.
using Forme = std::vector<Contour>;

Contour Ellipse(Point centre, double rx, double ry, int cotes = 64);
Contour Cercle(Point centre, double rayon, int cotes = 64);
// Points along an arc, angles in radians, y pointing down (positive angles turn clockwise).
std::vector<Point> Arc(Point centre, double rx, double ry, double debut, double fin, int pas);
// Appends a cubic Bezier curve (without its first point) to a contour.
void Bezier(Contour& contour, Point p1, Point p2, Point p3, int pas = 16);
// Turns a contour to the positive sense, so that it adds to a union.
Contour Oriente(Contour contour);
Contour Inverse(Contour contour);  // the opposite sense: a hole in a union
// A stroke of the given width along a polyline, with round joins and ends.
Forme Trait(const std::vector<Point>& ligne, double epaisseur);
// A filled arrowhead: tip, direction it points to, length and half width at its base.
Contour PointeFleche(Point pointe, Point direction, double longueur, double demiLargeur);
// Moves every point by a shear x += k * (y - yReference), for italics.
Forme Incline(Forme forme, double k, double yReference);
Forme Deplace(Forme forme, Point decalage);
// Every point times k: a shape in logical pixels to the device pixels of a picture k times as dense.
Forme Agrandie(Forme forme, double k);

// How much of each pixel a shape covers, from 8 x 8 samples a pixel.
struct Masque {
  int x0 = 0, y0 = 0, largeur = 0, hauteur = 0;
  std::vector<double> couverture;  // largeur x hauteur, row by row
  double A(int x, int y) const;    // 0 outside the mask
};
Masque Couvrir(const Forme& forme, int largeurImage, int hauteurImage);

struct Rvb {
  double r, g, b;
};
Rvb Melange(Rvb a, Rvb b, double t);  // a when t = 0, b when t = 1
Rvb Eclaircit(Rvb c, double t);       // towards white
Rvb Assombrit(Rvb c, double t);       // towards black

// A colour picture under construction, in double precision until written out.
// Shapes are given in logical pixels, each `echelle` pixels of the picture
// across, and colour functions are asked at logical coordinates, so that one
// drawing makes the picture at every scale.
class Toile {
public:
  Toile(int largeur, int hauteur, Rvb fond, double echelle = 1);
  int Largeur() const { return FLargeur; }
  int Hauteur() const { return FHauteur; }
  double Echelle() const { return FEchelle; }
  // How much of each pixel of the picture a shape in logical pixels covers.
  Masque Couverture(const Forme& forme) const { return Couvrir(Agrandie(forme, FEchelle), FLargeur, FHauteur); }
  Rvb& At(int x, int y) { return Pixels[y * FLargeur + x]; }
  const Rvb& At(int x, int y) const { return Pixels[y * FLargeur + x]; }
  void Peindre(const Forme& forme, Rvb couleur, double opacite = 1);
  // Colour taken per pixel from a function of the pixel's centre.
  template <class Fonction>
  void PeindreAvec(const Forme& forme, Fonction couleurEn, double opacite = 1) {
    const Masque m = Couverture(forme);
    for (int y = 0; y < m.hauteur; ++y)
      for (int x = 0; x < m.largeur; ++x) {
        const double a = m.couverture[y * m.largeur + x] * opacite;
        if (a <= 0) continue;
        const int px = m.x0 + x, py = m.y0 + y;
        At(px, py) = Melange(At(px, py), couleurEn((px + 0.5) / FEchelle, (py + 0.5) / FEchelle), a);
      }
  }
  std::vector<std::uint8_t> Octets() const;  // RGB, 8 bits a channel, row by row

private:
  int FLargeur, FHauteur;
  double FEchelle;
  std::vector<Rvb> Pixels;
};

// The standard 16-colour palette of 4-bit pictures, in its usual order.
enum Couleur16 : std::uint8_t {
  cNoir, cBordeaux, cVertFonce, cOlive, cMarine, cPourpre, cSarcelle, cArgent,
  cGris, cRouge, cVert, cJaune, cBleu, cFuchsia, cCyan, cBlanc
};
extern const std::array<std::array<std::uint8_t, 3>, 16> Palette16;

// A 16-colour picture drawn pixel by pixel.
class ImageIndexee {
public:
  ImageIndexee(int largeur, int hauteur, std::uint8_t fond);
  int Largeur() const { return FLargeur; }
  int Hauteur() const { return FHauteur; }
  std::uint8_t At(int x, int y) const { return Pixels[y * FLargeur + x]; }
  void Pixel(int x, int y, std::uint8_t couleur);  // ignores pixels outside
  // Bresenham's line, both ends included.
  void Ligne(int x0, int y0, int x1, int y1, std::uint8_t couleur);
  // Calls f(x, y) for each pixel of that line, in order from the first end.
  template <class F>
  static void ParcourirLigne(int x0, int y0, int x1, int y1, F f) {
    const int dx = x1 > x0 ? x1 - x0 : x0 - x1, dy = -(y1 > y0 ? y1 - y0 : y0 - y1);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int erreur = dx + dy;
    for (;;) {
      f(x0, y0);
      if (x0 == x1 && y0 == y1) return;
      const int e2 = 2 * erreur;
      if (e2 >= dy) {
        erreur += dy;
        x0 += sx;
      }
      if (e2 <= dx) {
        erreur += dx;
        y0 += sy;
      }
    }
  }
  // Rows of characters, one a pixel, looked up in a key; ' ' leaves the pixel as it is.
  void Motif(int x, int y, const std::vector<const char*>& lignes, const char* cles,
             const std::uint8_t* couleurs);

private:
  int FLargeur, FHauteur;
  std::vector<std::uint8_t> Pixels;
};
