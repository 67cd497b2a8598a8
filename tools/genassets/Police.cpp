// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/genassets/Police.h"

#include <vector>

namespace {

using Ligne = std::vector<Point>;

// A letter as pen paths, without thickness: EcrireTexte scales the paths, gives them the pen's
// thickness and slants them.
struct Lettre {
  // Distance between the outermost centre lines, so 0 for a lone stem such as 'l'; letter spacing
  // and pen thickness are added by the callers.
  double Largeur;
  std::vector<Ligne> Traits;
};

// Font units, y pointing down: baseline at 0, x-height at -5, capitals and
// ascenders at -7.5, descenders to 2.5.
constexpr double Haut = -5, Ascendante = -7.5, Descendante = 2.5;
constexpr double Rx = 2.25, Ry = 2.5;  // the round letters' bowl
// Puts the bowl from 0 to 4.5 across and from the x-height down to the baseline.
const Point CentreBol = {Rx, -Ry};

Ligne Bol() { return Arc(CentreBol, Rx, Ry, 0, 2 * Pi, 40); }

Ligne Courbe(Point p0, Point p1, Point p2, Point p3) {
  Ligne l = {p0};
  Bezier(l, p1, p2, p3, 12);
  return l;
}

Lettre Dessin(char c) {
  switch (c) {
    case 'a': return {2 * Rx, {Bol(), {{2 * Rx, Haut}, {2 * Rx, 0}}}};
    case 'b': return {2 * Rx, {Bol(), {{0, Ascendante}, {0, 0}}}};
    // Leaves a gap of 1.5 radians, centred on the right-hand side.
    case 'c': return {2 * Rx - 0.3, {Arc(CentreBol, Rx, Ry, -0.75, -2 * Pi + 0.75, 32)}};
    case 'd': return {2 * Rx, {Bol(), {{2 * Rx, Ascendante}, {2 * Rx, 0}}}};
    case 'e': {
      Ligne l = {{0, -Ry}, {2 * Rx, -Ry}};
      // Starts where the crossbar ends, at (4.5, -2.5), and goes over the top and round to the
      // lower right, so the letter is one unbroken stroke.
      const Ligne arc = Arc(CentreBol, Rx, Ry, 0, -2 * Pi + 0.8, 36);
      l.insert(l.end(), arc.begin(), arc.end());
      return {2 * Rx, {l}};
    }
    // The dot is a stroke of a single point.
    case 'i': return {0, {{{0, Haut}, {0, 0}}, {{0, -6.9}}}};
    case 'l': return {0, {{{0, Ascendante}, {0, 0}}}};
    case 'n': {
      Ligne arche = Arc({2, -3}, 2, 2, -Pi, 0, 16);
      // Rises from (0, -3) to the x-height and comes down to (4, -3), from where the added point
      // takes it to the baseline.
      arche.push_back({4, 0});
      return {4, {{{0, Haut}, {0, 0}}, arche}};
    }
    case 'm': {
      // Two narrow arches, so that the letter is no wider than the round ones.
      Ligne gauche = Arc({1, -4}, 1, 1, -Pi, 0, 12);
      gauche.push_back({2, 0});
      Ligne droite = Arc({3, -4}, 1, 1, -Pi, 0, 12);
      droite.push_back({4, 0});
      return {4, {{{0, Haut}, {0, 0}}, gauche, droite}};
    }
    case 'o': return {2 * Rx, {Bol()}};
    case 'p': return {2 * Rx, {Bol(), {{0, Haut}, {0, Descendante}}}};
    case 'q': return {2 * Rx, {Bol(), {{2 * Rx, Haut}, {2 * Rx, Descendante}}}};
    case 'r': return {2.6, {{{0, Haut}, {0, 0}}, Arc({2.4, -2.7}, 2.4, 2.3, -Pi, -Pi / 2 + 0.25, 12)}};
    case 's': {
      Ligne l = Courbe({3.7, -4.3}, {3.2, -5.1}, {0.3, -5.3}, {0.3, -3.8});
      const Ligne suite = Courbe({0.3, -3.8}, {0.3, -2.4}, {3.9, -2.8}, {3.9, -1.2});
      const Ligne fin = Courbe({3.9, -1.2}, {3.9, 0.3}, {0.6, 0.3}, {0.1, -0.7});
      // Each curve begins on the last point of the one before, so its first point is skipped to
      // avoid a double one.
      l.insert(l.end(), suite.begin() + 1, suite.end());
      l.insert(l.end(), fin.begin() + 1, fin.end());
      return {4, {l}};
    }
    case 'u': {
      Ligne l = {{0, Haut}};
      const Ligne arc = Arc({2, -2}, 2, 2, Pi, 0, 16);
      l.insert(l.end(), arc.begin(), arc.end());
      return {4, {l, {{4, Haut}, {4, 0}}}};
    }
    case 'v': return {4.4, {{{0, Haut}, {2.2, 0}, {4.4, Haut}}}};
    case 'P': {
      Ligne bol = {{0, Ascendante}, {2.6, Ascendante}};
      const Ligne arc = Arc({2.6, -5.5}, 2, 2, -Pi / 2, Pi / 2, 16);
      bol.insert(bol.end(), arc.begin(), arc.end());
      bol.push_back({0, -3.5});
      return {4.6, {{{0, Ascendante}, {0, 0}}, bol}};
    }
    // Any character without a case lands here too: it draws nothing and leaves a gap of 2.5 units.
    default: return {2.5, {}};  // space
  }
}

}  // namespace

// Spacing goes between letters only, and half the pen's thickness sticks out at each end. For "le"
// with spacing 1, unit 2 and thickness 1: (0 + 1 + 4.5) * 2 + 1 = 12. The slant is not counted.
double LargeurTexte(const std::string& texte, const Ecriture& e) {
  double largeur = 0;
  for (std::size_t i = 0; i < texte.size(); ++i) {
    largeur += Dessin(texte[i]).Largeur;
    if (i + 1 < texte.size()) largeur += e.Espacement;
  }
  return largeur * e.Unite + e.Epaisseur;
}

Forme EcrireTexte(const std::string& texte, Point origine, const Ecriture& e) {
  Forme forme;
  // Half the pen's thickness, turned into font units, so that the ink and not the centre line
  // starts at the origin. Unite must not be zero.
  double x = e.Epaisseur / 2 / e.Unite;
  for (char c : texte) {
    const Lettre l = Dessin(c);
    for (const Ligne& trait : l.Traits) {
      Ligne p;
      for (const Point& q : trait) p.push_back(origine + e.Unite * Point{x + q.x, q.y});
      // The stroke gets its thickness before it is slanted, so the slant applies to its outline
      // too. Every stroke is given the same reference height, the baseline, which keeps the
      // letters aligned.
      const Forme f = Incline(Trait(p, e.Epaisseur), -e.Inclinaison, origine.y);
      forme.insert(forme.end(), f.begin(), f.end());
    }
    x += l.Largeur + e.Espacement;
  }
  return forme;
}
