// SPDX-License-Identifier: GPL-3.0-or-later
// The About box banner: a strip of brown wood with the product name in embossed
// gold and a short white italic line at the lower right.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/genassets/Dessins.h"
#include "tools/genassets/Police.h"

namespace {

constexpr int Largeur = 314, Hauteur = 43;

// Dark and light growth rings along the strip, with fine streaks.
Rvb Bois(double x, double y) {
  const double deformation = 5 * BruitFractal(x * 0.012, y * 0.05, 3);
  const double cerne = y * 0.16 + deformation + 0.6 * Sinus(x * 0.01);
  double veine = 0.5 + 0.5 * Sinus(2 * Pi * cerne);
  veine = veine * veine * veine;
  const double fibre = BruitFractal(x * 0.35, y * 2.2, 2);
  const Rvb fonce = {78, 42, 20}, clair = {150, 92, 46};
  Rvb c = Melange(clair, fonce, 0.75 * veine + 0.35 * (fibre - 0.5) + 0.15);
  // A little relief along the edges of the strip.
  if (y < 1.5) c = Eclaircit(c, 0.18);
  if (y > Hauteur - 1.5) c = Assombrit(c, 0.3);
  return c;
}

// A value per pixel of the banner, for the relief computations.
class Champ {
public:
  explicit Champ(const Masque& m, int largeur, int hauteur)
      : Largeur(largeur), Hauteur(hauteur), Valeurs(std::size_t(largeur) * hauteur, 0.0) {
    for (int y = 0; y < Hauteur; ++y)
      for (int x = 0; x < Largeur; ++x) Valeurs[y * Largeur + x] = m.A(x, y);
  }
  double At(int x, int y) const {
    x = std::clamp(x, 0, Largeur - 1);
    y = std::clamp(y, 0, Hauteur - 1);
    return Valeurs[y * Largeur + x];
  }
  Champ Flou(int rayon) const {
    Champ r = *this;
    const double n = (2 * rayon + 1) * (2 * rayon + 1);
    for (int y = 0; y < Hauteur; ++y)
      for (int x = 0; x < Largeur; ++x) {
        double s = 0;
        for (int j = -rayon; j <= rayon; ++j)
          for (int i = -rayon; i <= rayon; ++i) s += At(x + i, y + j);
        r.Valeurs[y * Largeur + x] = s / n;
      }
    return r;
  }

private:
  int Largeur, Hauteur;
  std::vector<double> Valeurs;
};

// The product name in gold: lit from the upper left, its edges rounded off,
// casting a soft shadow on the wood. Distances are in logical pixels, e
// pixels of the picture each.
void Doree(Toile& t, const Forme& lettres, double haut, double bas) {
  const int e = int(t.Echelle());
  const Champ masque(t.Couverture(lettres), t.Largeur(), t.Hauteur());
  const Champ relief = masque.Flou(e).Flou(e);
  const Champ ombre = masque.Flou(2 * e);
  for (int y = 0; y < t.Hauteur(); ++y)
    for (int x = 0; x < t.Largeur(); ++x) {
      const double o = ombre.At(x - 2 * e, y - 2 * e);
      if (o > 0) t.At(x, y) = Assombrit(t.At(x, y), 0.55 * o);
    }
  const Rvb orClair = {255, 226, 120}, orFonce = {178, 116, 22};
  for (int y = 0; y < t.Hauteur(); ++y)
    for (int x = 0; x < t.Largeur(); ++x) {
      const double a = masque.At(x, y);
      if (a <= 0) continue;
      // The slope over one logical pixel either way.
      const double pente = ((relief.At(x - 1, y) - relief.At(x + 1, y)) + (relief.At(x, y - 1) - relief.At(x, y + 1))) * e;
      const double v = std::clamp(((y + 0.5) / e - haut) / (bas - haut), 0.0, 1.0);
      Rvb c = Melange(orClair, orFonce, v);
      const double lumiere = std::clamp(pente * 1.6, -1.0, 1.0);
      c = lumiere > 0 ? Melange(c, {255, 250, 215}, lumiere) : Melange(c, {105, 62, 8}, -lumiere);
      t.At(x, y) = Melange(t.At(x, y), c, a);
    }
}

// A small four-pointed sparkle of light.
void Reflet(Toile& t, Point centre, double taille) {
  const Rvb lumiere = {255, 246, 214};
  t.Peindre({Cercle(centre, taille * 0.45, 24)}, lumiere, 0.55);
  t.Peindre({Cercle(centre, taille * 0.22, 16)}, lumiere, 0.9);
  const double f = taille * 0.12;
  t.Peindre({Oriente({{centre.x - taille * 2, centre.y}, {centre.x, centre.y - f}, {centre.x + taille * 2, centre.y},
                      {centre.x, centre.y + f}})},
            lumiere, 0.8);
  t.Peindre({Oriente({{centre.x, centre.y - taille * 1.4}, {centre.x + f, centre.y}, {centre.x, centre.y + taille * 1.4},
                      {centre.x - f, centre.y}})},
            lumiere, 0.8);
}

}  // namespace

Toile DessinerBanniere(int echelle) {
  Toile t(Largeur * echelle, Hauteur * echelle, {0, 0, 0}, echelle);
  for (int y = 0; y < t.Hauteur(); ++y)
    for (int x = 0; x < t.Largeur(); ++x) t.At(x, y) = Bois((x + 0.5) / echelle, (y + 0.5) / echelle);

  const Ecriture titre = {3.3, 5.2, 0, 1.8};
  const std::string nom = "Pravolin";
  const double baseTitre = 29;
  const double xTitre = (Largeur - LargeurTexte(nom, titre)) / 2 - 58;
  Doree(t, EcrireTexte(nom, {xTitre, baseTitre}, titre), baseTitre - 7.5 * titre.Unite - 2, baseTitre + 2);

  const Ecriture ligne = {1.25, 1.25, 0.22, 1.2};
  const std::string devise = "calcul des pieds obliques";
  const Point origine = {Largeur - 10 - LargeurTexte(devise, ligne), 38.5};
  const Forme texte = EcrireTexte(devise, origine, ligne);
  t.Peindre(Deplace(texte, {0.8, 0.8}), {30, 15, 5}, 0.6);
  t.Peindre(texte, {255, 255, 255});

  Reflet(t, {7, 9}, 3.5);
  Reflet(t, {Largeur - 8, 12}, 3);
  return t;
}
