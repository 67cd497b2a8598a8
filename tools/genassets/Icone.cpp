// SPDX-License-Identifier: GPL-3.0-or-later
// The program icon: a front view of the stool in three colours. At 32 x 32 it
// is the table below, pixel for pixel; the other sizes and the scalable icon
// are drawn from the same stool as shapes, so that each size is drawn for its
// own grid rather than enlarged or reduced from the 32-pixel one.
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/genassets/Dessins.h"

namespace {

struct Rangee {
  int Premiere, Derniere;  // rows, both included
  struct Plage {
    int Debut, Fin;  // columns, both included
    std::uint8_t Couleur;
  } Plages[3];
  int NombrePlages;
};

// Seat, legs and stretcher in dark red, rail and stretcher fill in silver; the rest is white.
const Rangee Rangees[] = {
    {7, 8, {{6, 26, cBordeaux}}, 1},
    {9, 9, {{7, 25, cBordeaux}}, 1},
    {10, 12, {{9, 10, cBordeaux}, {22, 23, cBordeaux}, {11, 21, cArgent}}, 3},
    {13, 17, {{8, 9, cBordeaux}, {23, 24, cBordeaux}}, 2},
    {18, 21, {{7, 8, cBordeaux}, {24, 25, cBordeaux}}, 2},
    {22, 24, {{6, 7, cBordeaux}, {25, 26, cBordeaux}}, 2},
    {25, 26, {{6, 7, cBordeaux}, {25, 26, cBordeaux}, {8, 24, cArgent}}, 3},
    {27, 30, {{5, 6, cBordeaux}, {26, 27, cBordeaux}}, 2},
    {31, 31, {{4, 5, cBordeaux}, {27, 28, cBordeaux}}, 2},
};

constexpr int Cote = 32;

// The stool as shapes, in the table's units (32 across, y down), x measured
// from the stool's axis. The table's stool stands on the axis x = 16.5 of its
// grid; the drawings put it on the picture's middle.
constexpr double HautAssise = 7, BasAssise = 10, DemiAssise = 10.5;
// The seat's lower edges are bevelled: one unit in over the last one and a half.
constexpr double RetraitChanfrein = 1, HauteurChanfrein = 1.5;
constexpr double HautTraverse = 10, BasTraverse = 13, DemiTraverse = 6.5;
constexpr double HautBarre = 25, BasBarre = 27, DemiBarre = 9.5;
// Each leg's outer edge runs from (-6.5, 6.5) outward by 2 units every 9 down,
// and the leg is 2 units wide across; it starts under the seat and stands on
// the picture's bottom edge.
constexpr double PiedX = -6.5, PiedY = 6.5, Pente = 2.0 / 9, LargeurPied = 2, HautPied = 9;

struct Piece {
  std::uint8_t Couleur;
  Contour Sommets;
};

enum class Trace {
  Exact,  // the shapes as they are, for the scalable icon
  Lisse,  // horizontal edges on whole pixels, the rest smoothed
  Net,    // whole pixels everywhere, no part of one: for the smallest sizes
};

// The stool in a picture of `cote` pixels whose axis is at `axe`. Drawn in
// this order, each piece over the ones before it.
std::vector<Piece> Tabouret(int cote, double axe, Trace trace) {
  const double s = cote / double(Cote);
  const bool cale = trace != Trace::Exact;
  const auto y = [&](double v) { return cale ? double(std::lround(v * s)) : v * s; };
  const auto demi = [&](double v) { return cale ? double(std::lround(v * s)) : v * s; };
  const double basAssise = y(BasAssise);
  // The seat keeps two rows at the smallest sizes, so that its bevel shows.
  const double hautAssise = trace == Trace::Net ? std::min(y(HautAssise), basAssise - 2) : y(HautAssise);
  const double retrait = trace == Trace::Net ? std::max(1.0, double(std::lround(RetraitChanfrein * s)))
                                             : RetraitChanfrein * s;
  const double chanfrein = retrait * HauteurChanfrein / RetraitChanfrein;
  const double largeurPied =
      trace == Trace::Net ? std::max(1.0, double(std::lround(LargeurPied * s))) : LargeurPied * s;

  const auto bande = [&](double demiLargeur, double haut, double bas) {
    return Contour{{axe - demiLargeur, haut}, {axe + demiLargeur, haut}, {axe + demiLargeur, bas},
                   {axe - demiLargeur, bas}};
  };
  // The outer edge of the left leg at height v (pixels).
  const auto bordPied = [&](double v) { return axe + s * PiedX - (v - s * PiedY) * Pente; };
  const auto pied = [&](double cote_) {
    const double haut = s * HautPied, bas = cote;
    Contour gauche{{bordPied(haut), haut}, {bordPied(haut) + largeurPied, haut},
                   {bordPied(bas) + largeurPied, bas}, {bordPied(bas), bas}};
    if (cote_ < 0) return gauche;
    for (Point& p : gauche) p.x = 2 * axe - p.x;
    return gauche;
  };
  const double da = demi(DemiAssise);
  const Contour assise{{axe - da, hautAssise},
                       {axe + da, hautAssise},
                       {axe + da, basAssise - chanfrein},
                       {axe + da - retrait, basAssise},
                       {axe - da + retrait, basAssise},
                       {axe - da, basAssise - chanfrein}};
  return {
      {cArgent, bande(demi(DemiTraverse), y(HautTraverse), y(BasTraverse))},
      {cArgent, bande(demi(DemiBarre), y(HautBarre), y(BasBarre))},
      {cBordeaux, pied(-1)},
      {cBordeaux, pied(1)},
      {cBordeaux, assise},
  };
}

// Whether the point lies in the contour: its edges on the left side belong
// to it, those on the right do not, as for the smoothed drawings' samples.
bool Dedans(const Contour& c, Point p) {
  bool dedans = false;
  for (std::size_t i = 0; i < c.size(); ++i) {
    const Point a = c[i], b = c[(i + 1) % c.size()];
    if ((a.y > p.y) == (b.y > p.y)) continue;
    if (a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y) <= p.x) dedans = !dedans;
  }
  return dedans;
}

// Each pixel takes the colour of the last piece over its centre. The left
// half is sampled and mirrored, so that a centre on an edge falls the same way
// on both sides.
ImageIndexee Echantillonner(const std::vector<Piece>& pieces, int cote, double axe) {
  ImageIndexee image(cote, cote, cBlanc);
  for (int y = 0; y < cote; ++y)
    for (int x = 0; x + 0.5 <= axe; ++x)
      for (const Piece& piece : pieces)
        if (Dedans(piece.Sommets, {x + 0.5, y + 0.5})) {
          image.Pixel(x, y, piece.Couleur);
          image.Pixel(int(2 * axe) - 1 - x, y, piece.Couleur);
        }
  return image;
}

Rvb Teinte(std::uint8_t couleur) {
  const auto& c = Palette16[couleur];
  return {double(c[0]), double(c[1]), double(c[2])};
}

std::string Nombre(double v) {
  char texte[32];
  std::snprintf(texte, sizeof texte, "%.3f", v);
  std::string s = texte;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

}  // namespace

ImageIndexee DessinerIcone() {
  ImageIndexee image(Cote, Cote, cBlanc);
  for (const Rangee& r : Rangees)
    for (int i = 0; i < r.NombrePlages; ++i)
      for (int y = r.Premiere; y <= r.Derniere; ++y)
        for (int x = r.Plages[i].Debut; x <= r.Plages[i].Fin; ++x) image.Pixel(x, y, r.Plages[i].Couleur);
  return image;
}

ImageIndexee DessinerIconeSurLaGrille() { return Echantillonner(Tabouret(Cote, 16.5, Trace::Exact), Cote, 16.5); }

ImageIndexee DessinerIconeNette(int cote) {
  return Echantillonner(Tabouret(cote, cote / 2.0, Trace::Net), cote, cote / 2.0);
}

Toile DessinerIconeLissee(int cote) {
  Toile toile(cote, cote, Teinte(cBlanc));
  for (const Piece& piece : Tabouret(cote, cote / 2.0, Trace::Lisse))
    toile.Peindre({Oriente(piece.Sommets)}, Teinte(piece.Couleur));
  return toile;
}

std::string IconeSvg() {
  std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" viewBox=\"0 0 32 32\">\n"
      "<title>Pravolin</title>\n"
      "<rect width=\"32\" height=\"32\" fill=\"#ffffff\"/>\n";
  for (const Piece& piece : Tabouret(Cote, Cote / 2.0, Trace::Exact)) {
    const auto& c = Palette16[piece.Couleur];
    char couleur[8];
    std::snprintf(couleur, sizeof couleur, "#%02x%02x%02x", c[0], c[1], c[2]);
    std::string chemin;
    for (const Point& p : piece.Sommets) chemin += (chemin.empty() ? "M" : " L") + Nombre(p.x) + "," + Nombre(p.y);
    svg += "<path d=\"" + chemin + " Z\" fill=\"" + couleur + "\"/>\n";
  }
  return svg + "</svg>\n";
}
