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

// The program icon: the table of its 32 x 32 pixels; the same stool drawn
// from its shapes on that grid (which gives the table back); drawn for a
// small size on whole pixels; drawn smoothed for a larger size; and its shapes
// as a scalable picture.
ImageIndexee DessinerIcone();
ImageIndexee DessinerIconeSurLaGrille();
ImageIndexee DessinerIconeNette(int cote);
Toile DessinerIconeLissee(int cote);
std::string IconeSvg();
