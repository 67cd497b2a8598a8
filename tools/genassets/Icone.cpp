// SPDX-License-Identifier: GPL-3.0-or-later
// The program icon: a front view of the stool in three colours, 32 x 32 pixels.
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

}  // namespace

ImageIndexee DessinerIcone(int echelle) {
  ImageIndexee image(Cote * echelle, Cote * echelle, cBlanc);
  for (const Rangee& r : Rangees)
    for (int i = 0; i < r.NombrePlages; ++i)
      for (int y = r.Premiere * echelle; y < (r.Derniere + 1) * echelle; ++y)
        for (int x = r.Plages[i].Debut * echelle; x < (r.Plages[i].Fin + 1) * echelle; ++x)
          image.Pixel(x, y, r.Plages[i].Couleur);
  return image;
}

std::string IconeSvg() {
  std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" viewBox=\"0 0 32 32\""
      " shape-rendering=\"crispEdges\">\n"
      "<rect width=\"32\" height=\"32\" fill=\"#ffffff\"/>\n";
  for (const Rangee& r : Rangees)
    for (int i = 0; i < r.NombrePlages; ++i) {
      const auto& p = r.Plages[i];
      const auto& c = Palette16[p.Couleur];
      char couleur[8];
      std::snprintf(couleur, sizeof couleur, "#%02x%02x%02x", c[0], c[1], c[2]);
      svg += "<rect x=\"" + std::to_string(p.Debut) + "\" y=\"" + std::to_string(r.Premiere) +
             "\" width=\"" + std::to_string(p.Fin - p.Debut + 1) + "\" height=\"" +
             std::to_string(r.Derniere - r.Premiere + 1) + "\" fill=\"" + couleur + "\"/>\n";
    }
  return svg + "</svg>\n";
}
