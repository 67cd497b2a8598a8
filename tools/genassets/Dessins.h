// SPDX-License-Identifier: GPL-3.0-or-later
// Every picture of the program, drawn from the coordinates of its layout.
#pragma once

#include <string>

#include "tools/genassets/Raster.h"

ImageIndexee DessinerFaceAvant();  // the front view of the stool with its dimensions
Toile DessinerCoin();              // the corner of the frame with the two cutting angles
Toile DessinerBanniere();          // the About box banner

// Tool-button glyphs: the normal image at the left, the disabled one at the right.
ImageIndexee DessinerGlypheCalcul();
ImageIndexee DessinerGlypheImpression();
ImageIndexee DessinerGlypheAPropos();
ImageIndexee DessinerGlypheFermer();

ImageIndexee DessinerIcone(int echelle);  // 32 x 32 times echelle
std::string IconeSvg();
