// SPDX-License-Identifier: GPL-3.0-or-later
// The corner drawing: one corner of the stool's frame seen from above and in
// front, in perspective, with the two cutting angles marked where the window's
// angle labels stand: in green the angle between the rails' top edges, in blue
// the one between the leg and the rail.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/genassets/Dessins.h"

namespace {

constexpr int Largeur = 225, Hauteur = 314;

struct V3 {
  double x, y, z;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(double k, V3 a) { return {k * a.x, k * a.y, k * a.z}; }
double Scalaire(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Vectoriel(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V3 Norme(V3 a) { return (1 / std::sqrt(Scalaire(a, a))) * a; }

// Millimetres, x along the front rail, y along the side rail toward the far leg,
// z up; the near leg's top is the square [0, Cote] x [0, Cote] at z 0.
constexpr double Cote = 40;           // leg section
constexpr double Pente = 0.1228;      // tangent of the 7 degree splay, on both faces
constexpr double Retrait = 38;        // rails' top below the legs' top
constexpr double HauteurRail = 60, EpaisseurRail = 22;
constexpr double Distance = 367;      // from the near leg to the far one
constexpr double LongueurPied = 180;  // of leg shown

// A pinhole camera at the viewer's eye, above and in front of the corner.
struct Camera {
  V3 oeil, avant, droite, haut;
  double focale;
  Point Centre;
  Camera(V3 o, V3 cible, double f, Point c) : oeil(o), focale(f), Centre(c) {
    avant = Norme(cible - o);
    droite = Norme(Vectoriel(avant, {0, 0, 1}));
    haut = Vectoriel(droite, avant);
  }
  Point Projeter(V3 p) const {
    const V3 d = p - oeil;
    const double profondeur = Scalaire(d, avant);
    return {Centre.x + focale * Scalaire(d, droite) / profondeur,
            Centre.y - focale * Scalaire(d, haut) / profondeur};
  }
  bool Voit(V3 pointDeFace, V3 normale) const { return Scalaire(pointDeFace - oeil, normale) < 0; }
};

const Camera Vue({373.4, -797.1, 587.4}, {-109.7, 547.3, -393.6}, 915.1, {112.5, 157});

// A piece of wood: eight corners, the long axis giving the grain's direction.
struct Piece {
  V3 c[8];  // bottom 0-3 then top 4-7, each counter-clockwise seen from above
  V3 axe;
  bool Casse = false;  // shown broken off at the bottom, as the drawing goes no lower
};

// A leg whose top is the square (x, y)-(x + Cote, y + Cote), leaning outward
// by (dx, dy) a millimetre of drop.
Piece Pied(double x, double y, double dx, double dy) {
  const double b = -LongueurPied;
  const V3 d = {-b * dx, -b * dy, 0};
  Piece p;
  p.c[0] = V3{x, y, b} + d;
  p.c[1] = V3{x + Cote, y, b} + d;
  p.c[2] = V3{x + Cote, y + Cote, b} + d;
  p.c[3] = V3{x, y + Cote, b} + d;
  p.c[4] = {x, y, 0};
  p.c[5] = {x + Cote, y, 0};
  p.c[6] = {x + Cote, y + Cote, 0};
  p.c[7] = {x, y + Cote, 0};
  p.axe = Norme(p.c[4] - p.c[0]);
  p.Casse = true;
  return p;
}

// A horizontal box between two corners (x0, y0) and (x1, y1) of its section in plan.
Piece Rail(double x0, double y0, double x1, double y1, V3 axe) {
  const double haut = -Retrait, bas = -Retrait - HauteurRail;
  return {{{x0, y0, bas}, {x1, y0, bas}, {x1, y1, bas}, {x0, y1, bas},
           {x0, y0, haut}, {x1, y0, haut}, {x1, y1, haut}, {x0, y1, haut}},
          axe};
}

// Faces by corner indices, turning so that their normal points out of the piece.
constexpr int Faces[6][4] = {
    {4, 5, 6, 7},  // top
    {0, 3, 2, 1},  // bottom
    {0, 1, 5, 4},  // front (y small)
    {1, 2, 6, 5},  // right (x large)
    {2, 3, 7, 6},  // back
    {3, 0, 4, 7},  // left
};

const Rvb BoisClair = {228, 196, 150};
const Rvb Encre = {96, 62, 30};
const V3 Lumiere = Norme({-0.45, -0.7, 0.8});

// Light wood with faint streaks along the piece, shaded by the face's slope to the light.
Rvb Teinte(V3 normale, double x, double y, Point origine, Point sens) {
  const double lumiere = 0.62 + 0.38 * std::max(0.0, Scalaire(normale, Lumiere));
  const Point p = {x - origine.x, y - origine.y};
  const double le_long = p.x * sens.x + p.y * sens.y;
  const double travers = -p.x * sens.y + p.y * sens.x;
  const double veine = 0.5 + 0.5 * Sinus(2 * Pi * (travers / 4.5 + 1.8 * BruitFractal(le_long / 40, travers / 9, 3)));
  const double fibre = BruitFractal(le_long / 6, travers * 1.4, 2);
  Rvb c = Assombrit(BoisClair, 0.1 * veine * veine + 0.06 * fibre);
  return {c.r * lumiere, c.g * lumiere, c.b * lumiere};
}

std::vector<Point> Projection(const std::vector<V3>& points) {
  std::vector<Point> r;
  for (const V3& p : points) r.push_back(Vue.Projeter(p));
  return r;
}

Forme Pourtour(const std::vector<Point>& polygone, double epaisseur = 1.0) {
  std::vector<Point> ferme = polygone;
  ferme.push_back(polygone.front());
  return Trait(ferme, epaisseur);
}

// The corners of a face; the side faces of a broken piece get a wavy lower edge,
// continuous around the piece.
std::vector<V3> CoinsDeFace(const Piece& piece, int face) {
  const auto& f = Faces[face];
  if (!piece.Casse || face < 2) return {piece.c[f[0]], piece.c[f[1]], piece.c[f[2]], piece.c[f[3]]};
  constexpr int Pas = 12;
  constexpr double Amplitude = 4, Periode = 4 * Cote / 3;
  std::vector<V3> coins;
  const double debut = (face - 2) * Cote;  // along the perimeter
  for (int i = 0; i <= Pas; ++i) {
    const double k = double(i) / Pas;
    const double onde = Amplitude * Sinus(2 * Pi * (debut + k * Cote) / Periode);
    coins.push_back(piece.c[f[0]] + k * (piece.c[f[1]] - piece.c[f[0]]) + V3{0, 0, onde});
  }
  coins.push_back(piece.c[f[2]]);
  coins.push_back(piece.c[f[3]]);
  return coins;
}

void DessinerPiece(Toile& t, const Piece& piece) {
  for (int i = 0; i < 6; ++i) {
    const auto& f = Faces[i];
    const V3 a = piece.c[f[0]], b = piece.c[f[1]], c = piece.c[f[2]];
    const V3 normale = Norme(Vectoriel(b - a, c - a));
    if (!Vue.Voit(a, normale)) continue;
    const std::vector<Point> quad = Projection(CoinsDeFace(piece, i));
    const Point origine = Vue.Projeter(piece.c[0]);
    const Point sens = Unitaire(Vue.Projeter(piece.c[0] + 100 * piece.axe) - origine);
    t.PeindreAvec({Oriente(quad)},
                  [&](double x, double y) { return Teinte(normale, x, y, origine, sens); });
    t.Peindre(Pourtour(quad), Encre, 0.9);
  }
}

// The top end of a leg: a grey end-grain square outlined in red.
void DessusDePied(Toile& t, const Piece& pied) {
  const std::vector<Point> dessus = Projection({pied.c[4], pied.c[5], pied.c[6], pied.c[7]});
  t.Peindre({Oriente(dessus)}, {176, 172, 166});
  const V3 milieu = 0.25 * (pied.c[4] + pied.c[5] + pied.c[6] + pied.c[7]);
  std::vector<V3> creux;
  for (int i = 4; i < 8; ++i) creux.push_back(milieu + 0.62 * (pied.c[i] - milieu));
  const std::vector<Point> interieur = Projection(creux);
  t.Peindre({Oriente(interieur)}, {214, 211, 205});
  t.Peindre(Pourtour(interieur, 0.9), {120, 118, 112});
  t.Peindre(Pourtour(dessus, 1.6), {220, 20, 20});
}

// A grey line of the construction plane, dashed where it passes behind the wood.
void LignePlan(Toile& t, V3 a, V3 b, bool tirets) {
  const Rvb gris = {150, 150, 150};
  const Point p = Vue.Projeter(a), q = Vue.Projeter(b);
  if (!tirets) {
    t.Peindre(Trait({p, q}, 0.8), gris);
    return;
  }
  const double l = Longueur(q - p);
  const Point u = Unitaire(q - p);
  for (double s = 0; s < l; s += 7) t.Peindre(Trait({p + s * u, p + std::min(s + 4, l) * u}, 0.8), gris);
}

// An arc about a centre from direction a to direction b (less than a half turn
// apart), with an arrowhead at its end.
void ArcFleche(Toile& t, Point centre, double rayon, Point a, Point b, Rvb couleur) {
  std::vector<Point> arc;
  constexpr int Pas = 40;
  for (int i = 0; i <= Pas; ++i) {
    const double k = double(i) / Pas;
    arc.push_back(centre + rayon * Unitaire((1 - k) * Unitaire(a) + k * Unitaire(b)));
  }
  const Point fin = arc.back();
  const Point tangente = fin - arc[Pas - 3];
  // The arc stops short of the tip so that the arrowhead shows clean.
  arc.resize(Pas - 3);
  t.Peindre(Trait(arc, 1.3), couleur);
  t.Peindre({PointeFleche(fin, tangente, 7, 2.6)}, couleur);
}

}  // namespace

Toile DessinerCoin(int echelle) {
  Toile t(Largeur * echelle, Hauteur * echelle, {255, 255, 255}, echelle);

  const Piece pres = Pied(0, 0, -Pente, -Pente);
  const Piece loin = Pied(0, Distance, -Pente, Pente);
  // The rails are flush with the legs' inner faces at their top edge.
  const double interieur = Cote - Retrait * Pente;
  const Piece railCote = Rail(interieur - EpaisseurRail, interieur, interieur, Distance + Retrait * Pente, {0, 1, 0});
  const Piece railAvant = Rail(interieur, interieur - EpaisseurRail, 420, interieur, {1, 0, 0});

  // The horizontal plane at the rails' top, around the legs.
  const double z = -Retrait;
  LignePlan(t, {-70, -60, z}, {-70, Distance + 90, z}, false);
  LignePlan(t, {-70, Distance + 90, z}, {300, Distance + 90, z}, false);

  DessinerPiece(t, loin);
  DessusDePied(t, loin);
  DessinerPiece(t, railCote);
  DessinerPiece(t, pres);
  DessusDePied(t, pres);
  DessinerPiece(t, railAvant);

  const V3 coin = {interieur, interieur, z};
  LignePlan(t, coin, {-70, interieur, z}, true);
  LignePlan(t, {-70, -60, z}, {420, -60, z}, false);

  // Green: the two rails' top edges from the corner, and the angle between them.
  const Point k = Vue.Projeter(coin);
  const Rvb vert = {0, 150, 40}, bleu = {0, 40, 255};
  const Point versAvant = Unitaire(Vue.Projeter(coin + V3{100, 0, 0}) - k);
  const Point versCote = Unitaire(Vue.Projeter(coin + V3{0, 100, 0}) - k);
  t.Peindre(Trait({k, k + 64 * versAvant}, 1.3), vert);
  t.Peindre(Trait({k, k + 52 * versCote}, 1.3), vert);
  ArcFleche(t, k, 38, versCote, versAvant, vert);

  // Blue: down the leg's inner edge from the corner, and the angle up to the rail.
  const V3 arete = {Cote - (Retrait + 80) * Pente, Cote - (Retrait + 80) * Pente, z - 80};
  const Point versBas = Unitaire(Vue.Projeter(arete) - k);
  t.Peindre(Trait({k, k + 60 * versBas}, 1.3), bleu);
  ArcFleche(t, k, 48, versBas, versAvant, bleu);
  return t;
}
