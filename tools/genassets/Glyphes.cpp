// SPDX-License-Identifier: GPL-3.0-or-later
// The tool-button glyphs: each holds the normal image at the left and, at the
// right, the disabled image that buttons show greyed, an embossed outline of the
// dark parts of the normal one. Olive, the colour of the bottom-left pixel, is
// the transparent background.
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

ImageIndexee DeuxImages(const std::vector<const char*>& dessin) {
  const int cote = int(dessin.size());
  ImageIndexee normale(cote, cote, cOlive);
  normale.Motif(0, 0, dessin, Cles, Couleurs);
  ImageIndexee image(2 * cote, cote, cOlive);
  for (int y = 0; y < cote; ++y)
    for (int x = 0; x < cote; ++x) image.Pixel(x, y, normale.At(x, y));
  // Disabled: a highlight one pixel down and right of each dark pixel, then the
  // dark pixels themselves in grey over it.
  const auto marque = [&](int x, int y) {
    const std::uint8_t c = normale.At(x, y);
    return c != cOlive && Sombre(c);
  };
  for (int y = 0; y < cote; ++y)
    for (int x = 0; x < cote; ++x)
      if (marque(x, y) && x + 1 < cote && y + 1 < cote) image.Pixel(cote + x + 1, y + 1, cBlanc);
  for (int y = 0; y < cote; ++y)
    for (int x = 0; x < cote; ++x)
      if (marque(x, y)) image.Pixel(cote + x, y, cGris);
  return image;
}

}  // namespace

ImageIndexee DessinerGlypheCalcul() { return DeuxImages(Calculatrice); }
ImageIndexee DessinerGlypheImpression() { return DeuxImages(Imprimante); }
ImageIndexee DessinerGlypheAPropos() { return DeuxImages(Ampoule); }
ImageIndexee DessinerGlypheFermer() { return DeuxImages(Porte); }
