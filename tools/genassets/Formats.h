// SPDX-License-Identifier: GPL-3.0-or-later
// The file formats the pictures are stored in, written byte for byte the same on every run.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/genassets/Raster.h"

using Octets = std::vector<std::uint8_t>;

// Uncompressed 4-bit BMP with the standard 16-colour palette.
Octets Bmp4(const ImageIndexee& image);
// Baseline colour JPEG with a JFIF header at 72 dots per inch for each unit of
// the picture's scale (144 for a picture drawn at twice the layout's pixels).
Octets Jpeg(const Toile& toile);
// An icon file holding one 4-bit image, fully opaque.
Octets Ico(const ImageIndexee& image);
// PNG, through the writer built into QtGui.
Octets Png(const ImageIndexee& image);
Octets Png(const Toile& toile);
