// SPDX-License-Identifier: GPL-3.0-or-later
// The tool-button glyphs: each holds the normal image at the left and, at the
// right, the disabled image that buttons show greyed, an embossed outline of the
// dark parts of the normal one. Olive, the colour of the bottom-left pixel, is
// the transparent background.
#include <algorithm>
#include <vector>

#include "tools/genassets/Dessins.h"

namespace {

// Pixel colours of the drawings below; '.' is the transparent olive.
constexpr char Cles[] = ".kswgrcGRy";
constexpr std::uint8_t Couleurs[] = {cOlive, cNoir,     cArgent, cBlanc, cGris, cRouge,
                                     cCyan,  cVertFonce, cBordeaux, cJaune};

const std::vector<const char*> Calculatrice = {
    "...kkkkkkkkkk...",
    "..kwwwwwwwwwsk..",
    "..kwkkkkkkkgsk..",
    "..kwkkkkckcgsk..",
    "..kwkkkkkkkgsk..",
    "..kwggggggggsk..",
    "..kwssssssssgk..",
    "..kwkskskskssk..",
    "..kwssssssssgk..",
    "..kwkskskskssk..",
    "..kwssssssssgk..",
    "..kwkskskskssk..",
    "..kwssssssssgk..",
    "..kwkskskskrsk..",
    "..ksggggggggsk..",
    "...kkkkkkkkkk...",
};

const std::vector<const char*> Imprimante = {
    "....kkkkkkkk....",
    "....kwwwwwwk....",
    "....kwkkkwwk....",
    "....kwwwwwwk....",
    "....kwkkkkwk....",
    "....kwwwwwwk....",
    "..kkkwkkwwwkkk..",
    ".kwwwwwwwwwwwsk.",
    ".kswswswswswsgk.",
    ".kwswswswswrwgk.",
    ".kswswswswswsgk.",
    ".kkkkkkkkkkkkkk.",
    ".kssssssssssssgk",
    ".kwwwwwwwwwwwsgk",
    "..kgggggggggggk.",
    "...kkkkkkkkkkk..",
};

const std::vector<const char*> Ampoule = {
    ".....kkkkk......",
    "...kkwwwwwkk....",
    "..kwwwwwwwssk...",
    ".kwwwwwwwwwssk..",
    ".kwwwgwwwgwwsk..",
    "kwwwwwgwgwwwwsk.",
    "kwwwwwwgwwwwwsk.",
    "kwwwwwwgwwwwwsk.",
    ".kwwwwwgwwwwsk..",
    ".kwwwwwgwwwwsk..",
    "..kwwwwgwwwsk...",
    "...kwwwgwwsk....",
    "....kkkkkkk.....",
    "....kgggggk.....",
    "....kkkkkkk.....",
    ".....kgggk......",
};

const std::vector<const char*> Porte = {
    "..................",
    ".....kkkkkkkk.....",
    ".....kGGGGwGk.....",
    ".....kGwwwwwk.....",
    ".....kGGGGwGk.....",
    ".....kkkkkkkk.....",
    "..................",
    "....kkkkkkkkkkk...",
    "...kkccccccccck...",
    "..kRkccccccccck...",
    ".kRRkccccccccck...",
    ".kRRkccccccccck...",
    ".kyRkccccccccck...",
    ".kRRkccccccccck...",
    ".kRRkGGGGGGGGGk...",
    ".kRRkGGGGGGGGGk...",
    ".kRkkssssssssskk..",
    ".kkkkkkkkkkkkkkkk.",
};

// The parts that the disabled image keeps: the dark ones.
bool Sombre(std::uint8_t couleur) {
  const auto& c = Palette16[couleur];
  return c[0] * 299 + c[1] * 587 + c[2] * 114 < 160 * 1000;
}

// The disabled image beside the normal one: a highlight one logical pixel down
// and right of each dark pixel, then the dark pixels themselves in grey over it.
ImageIndexee AvecImageGrisee(const ImageIndexee& normale, int echelle) {
  const int cote = normale.Largeur();
  ImageIndexee image(2 * cote, cote, cOlive);
  for (int y = 0; y < cote; ++y)
    for (int x = 0; x < cote; ++x) image.Pixel(x, y, normale.At(x, y));
  const auto marque = [&](int x, int y) {
    const std::uint8_t c = normale.At(x, y);
    return c != cOlive && Sombre(c);
  };
  for (int y = 0; y < cote; ++y)
    for (int x = 0; x < cote; ++x)
      if (marque(x, y) && x + echelle < cote && y + echelle < cote) image.Pixel(cote + x + echelle, y + echelle, cBlanc);
  for (int y = 0; y < cote; ++y)
    for (int x = 0; x < cote; ++x)
      if (marque(x, y)) image.Pixel(cote + x, y, cGris);
  return image;
}

ImageIndexee DeuxImages(const std::vector<const char*>& dessin) {
  const int cote = int(dessin.size());
  ImageIndexee normale(cote, cote, cOlive);
  normale.Motif(0, 0, dessin, Cles, Couleurs);
  return AvecImageGrisee(normale, 1);
}

// At a higher scale the glyphs are drawn as shapes in the 1x pixel grid (a
// pixel spans one unit), each filling the device pixels whose greater part it
// covers: no blending, since olive must stay the one transparent colour.
class GlypheFin {
public:
  GlypheFin(int cote, int echelle) : Echelle(echelle), Image(cote * echelle, cote * echelle, cOlive) {}

  void Remplir(const Forme& forme, std::uint8_t couleur) {
    const Masque m = Couvrir(Agrandie(forme, Echelle), Image.Largeur(), Image.Hauteur());
    for (int y = m.y0; y < m.y0 + m.hauteur; ++y)
      for (int x = m.x0; x < m.x0 + m.largeur; ++x)
        if (m.A(x, y) >= 0.5) Image.Pixel(x, y, couleur);
  }
  void Rectangle(double x0, double y0, double x1, double y1, std::uint8_t couleur) {
    Remplir({Oriente({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}})}, couleur);
  }
  // A rectangle with its corners rounded off to the radius.
  void Arrondi(double x0, double y0, double x1, double y1, double r, std::uint8_t couleur) {
    Contour c;
    const Point centres[] = {{x1 - r, y0 + r}, {x1 - r, y1 - r}, {x0 + r, y1 - r}, {x0 + r, y0 + r}};
    for (int k = 0; k < 4; ++k)
      for (const Point& p : Arc(centres[k], r, r, -Pi / 2 + k * Pi / 2, k * Pi / 2, 8)) c.push_back(p);
    Remplir({Oriente(c)}, couleur);
  }
  void Disque(Point centre, double rayon, std::uint8_t couleur) { Remplir({Cercle(centre, rayon)}, couleur); }
  void Polygone(const Contour& c, std::uint8_t couleur) { Remplir({Oriente(c)}, couleur); }
  void Trace(const std::vector<Point>& ligne, double epaisseur, std::uint8_t couleur) {
    Remplir(Trait(ligne, epaisseur), couleur);
  }
  ImageIndexee Terminer() const { return AvecImageGrisee(Image, Echelle); }

private:
  int Echelle;
  ImageIndexee Image;
};

ImageIndexee CalculatriceFine(int echelle) {
  GlypheFin g(16, echelle);
  g.Arrondi(2, 0, 14, 16, 1.5, cNoir);
  g.Arrondi(3, 1, 13, 15, 0.75, cArgent);
  g.Rectangle(3, 1, 12.5, 1.5, cBlanc);
  g.Rectangle(3, 1, 3.5, 14.5, cBlanc);
  g.Rectangle(3.5, 14, 12.5, 15, cGris);
  // The display, sunken, with two figures in cyan segments.
  g.Rectangle(4, 2, 12, 5, cGris);
  g.Rectangle(4, 2, 11.5, 4.5, cNoir);
  for (double x : {7.5, 9.5}) {
    g.Rectangle(x, 2.5, x + 1.5, 3, cCyan);
    g.Rectangle(x + 1, 2.5, x + 1.5, 4, cCyan);
  }
  // Four rows of raised keys, the last one red.
  for (int ligne = 0; ligne < 4; ++ligne)
    for (int colonne = 0; colonne < 4; ++colonne) {
      const double x = 4 + 2 * colonne, y = 6.5 + 2 * ligne;
      const bool egal = ligne == 3 && colonne == 3;
      g.Arrondi(x + 0.5, y + 0.5, x + 2, y + 2, 0.5, cGris);
      g.Arrondi(x, y, x + 1.5, y + 1.5, 0.5, egal ? cRouge : cNoir);
    }
  return g.Terminer();
}

ImageIndexee ImprimanteFine(int echelle) {
  GlypheFin g(16, echelle);
  // The body: outlined, lit from the top, with ribs and its red light.
  g.Arrondi(1, 6, 15, 12, 1, cNoir);
  g.Rectangle(2, 7, 14, 11, cArgent);
  g.Rectangle(2, 7, 13, 8, cBlanc);
  for (double y = 8.5; y < 11; y += 1) g.Rectangle(2, y, 13, y + 0.5, cBlanc);
  g.Rectangle(13, 7.5, 14, 11, cGris);
  g.Disque({11.5, 9.5}, 0.7, cRouge);
  // The sheet rising out of it, with lines of print.
  g.Rectangle(4, 0, 12, 7, cNoir);
  g.Rectangle(5, 1, 11, 7, cBlanc);
  for (const double y : {2.0, 3.5, 5.0}) g.Rectangle(6, y, y == 5.0 ? 8 : 10, y + 0.5, cNoir);
  // The base, a step wider at the right.
  g.Arrondi(1, 11, 16, 16, 1, cNoir);
  g.Rectangle(2, 12, 15, 15, cArgent);
  g.Rectangle(2, 13, 14, 14, cBlanc);
  g.Rectangle(14, 12, 15, 15, cGris);
  g.Rectangle(3, 15, 14, 16, cNoir);
  g.Rectangle(2, 14.5, 14, 15, cGris);
  return g.Terminer();
}

ImageIndexee AmpouleFine(int echelle) {
  GlypheFin g(16, echelle);
  // The neck narrowing into the base, then the round glass over it.
  g.Polygone({{3, 8}, {11, 8}, {10.5, 12.5}, {3.5, 12.5}}, cNoir);
  g.Disque({7, 6.2}, 6.5, cNoir);
  g.Polygone({{4, 8}, {10, 8}, {9.5, 12}, {4.5, 12}}, cBlanc);
  g.Disque({7, 6.2}, 5.5, cArgent);
  g.Disque({6.6, 5.8}, 4.9, cBlanc);
  // The filament: a V hanging from its stem.
  g.Trace({{5, 4.5}, {7, 7}, {9, 4.5}}, 0.8, cGris);
  g.Trace({{7, 7}, {7, 12}}, 0.8, cGris);
  // The screw base, its threads in grey, and its tip.
  g.Rectangle(4, 12, 10.5, 15, cNoir);
  g.Rectangle(5, 12.75, 9.5, 13.25, cGris);
  g.Rectangle(5, 13.75, 9.5, 14.25, cGris);
  g.Arrondi(5, 14.5, 9.5, 16, 0.6, cNoir);
  g.Rectangle(6, 15, 8.5, 15.5, cGris);
  return g.Terminer();
}

ImageIndexee PorteFine(int echelle) {
  GlypheFin g(18, echelle);
  // The exit sign: a white arrow on green.
  g.Rectangle(5, 1, 13, 6, cNoir);
  g.Rectangle(6, 2, 12, 5, cVertFonce);
  g.Rectangle(6.5, 3.25, 9.5, 3.75, cBlanc);
  g.Polygone({{9, 2.25}, {11.5, 3.5}, {9, 4.75}}, cBlanc);
  // The doorway: sky and grass through it, the sill at its foot.
  g.Rectangle(4, 7, 15, 17, cNoir);
  g.Rectangle(5, 8, 14, 14, cCyan);
  g.Rectangle(5, 14, 14, 16, cVertFonce);
  g.Rectangle(5, 16, 14, 17, cArgent);
  g.Rectangle(1, 17, 17, 18, cNoir);
  g.Rectangle(14, 16, 16, 17, cNoir);
  // The door swung open towards the viewer, its knob in yellow.
  g.Polygone({{4.5, 7.5}, {4.5, 17}, {1, 18}, {1, 9.5}}, cNoir);
  g.Polygone({{3.8, 8.8}, {3.8, 16.3}, {1.8, 16.9}, {1.8, 10}}, cBordeaux);
  g.Disque({2.6, 12.6}, 0.55, cJaune);
  return g.Terminer();
}

}  // namespace

ImageIndexee DessinerGlypheCalcul(int echelle) { return echelle == 1 ? DeuxImages(Calculatrice) : CalculatriceFine(echelle); }
ImageIndexee DessinerGlypheImpression(int echelle) { return echelle == 1 ? DeuxImages(Imprimante) : ImprimanteFine(echelle); }
ImageIndexee DessinerGlypheAPropos(int echelle) { return echelle == 1 ? DeuxImages(Ampoule) : AmpouleFine(echelle); }
ImageIndexee DessinerGlypheFermer(int echelle) { return echelle == 1 ? DeuxImages(Porte) : PorteFine(echelle); }
