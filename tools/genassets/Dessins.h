// SPDX-License-Identifier: GPL-3.0-or-later
// Every picture of the program, drawn from the coordinates of its layout.
#pragma once

#include <string>

#include "tools/genassets/Raster.h"

// The pictures the windows show, at a scale of 1 (the layout's pixels) or more
// (that many pixels each way for each of them, for denser screens).
ImageIndexee DessinerFaceAvant(int echelle);  // the front view of the stool with its dimensions
Toile DessinerCoin(int echelle);              // the corner of the frame with the two cutting angles
Toile DessinerBanniere(int echelle);          // the About box banner

// Tool-button glyphs: the normal image at the left, the disabled one at the right.
ImageIndexee DessinerGlypheCalcul(int echelle);
ImageIndexee DessinerGlypheImpression(int echelle);
ImageIndexee DessinerGlypheAPropos(int echelle);
ImageIndexee DessinerGlypheFermer(int echelle);

ImageIndexee DessinerIcone(int echelle);  // 32 x 32 times echelle
std::string IconeSvg();
