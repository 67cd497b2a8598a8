// SPDX-License-Identifier: GPL-3.0-or-later
// A small stroke font for the lettering of the pictures: each letter is a few
// centre lines drawn with a round pen, so the result does not depend on any
// font file or rasteriser.
#pragma once

#include <string>

#include "tools/genassets/Raster.h"

struct Ecriture {
  double Unite;        // pixels per font unit; the x-height is 5 units, capitals 7.5
  double Epaisseur;    // pen width in pixels
  double Inclinaison;  // italic slant: horizontal shift per pixel of height
  double Espacement = 1.4;  // units between letters
};

// Width in pixels of a text: the lower-case letters of the pictures' lettering
// (a b c d e i l m n o p q r s u v), the capital P and the space.
double LargeurTexte(const std::string& texte, const Ecriture& e);
// The text's strokes, its baseline starting at origine.
Forme EcrireTexte(const std::string& texte, Point origine, const Ecriture& e);
