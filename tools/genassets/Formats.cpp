// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/genassets/Formats.h"

#include <cstdio>
#include <cstdlib>

#include <QBuffer>
#include <QImage>

#include <jpeglib.h>

namespace {

// Builds whole image files in memory, each returned as a byte vector and none written to disk
// here. The BMP and icon writers append fields by hand, low byte first, and share one bitmap
// header, palette and 4-bit pixel writer. Their headers come before the pixels, so the sizes are
// worked out beforehand and must match what the pixel writer then appends. JPEG goes through
// libjpeg, and PNG through Qt.
void Mot(Octets& o, std::uint16_t v) {
  o.push_back(std::uint8_t(v));
  o.push_back(std::uint8_t(v >> 8));
}

void Double(Octets& o, std::uint32_t v) {
  Mot(o, std::uint16_t(v));
  Mot(o, std::uint16_t(v >> 16));
}

// The 40-byte header of a device-independent bitmap, then its palette.
void EnTeteDib(Octets& o, int largeur, int hauteurDeclaree, std::uint32_t tailleImage) {
  Double(o, 40);
  Double(o, std::uint32_t(largeur));
  Double(o, std::uint32_t(hauteurDeclaree));
  Mot(o, 1);  // planes
  Mot(o, 4);  // bits a pixel
  Double(o, 0);  // no compression
  Double(o, tailleImage);
  Double(o, 0);  // no stated resolution: shown pixel for pixel
  Double(o, 0);
  Double(o, 16);  // colours used
  Double(o, 0);
  for (const auto& c : Palette16) {
    // Palette16 holds red first, but the bitmap palette wants blue, green, red and a zero byte.
    o.push_back(c[2]);
    o.push_back(c[1]);
    o.push_back(c[0]);
    o.push_back(0);
  }
}

// Bitmap rows are padded to whole 32-bit words. A row 18 pixels wide at 4 bits has 72 bits: (72 +
// 31) / 32 gives 3 words, so 12 bytes.
std::size_t OctetsParLigne(int largeur, int bitsParPixel) {
  return (std::size_t(largeur) * bitsParPixel + 31) / 32 * 4;
}

// Rows from the bottom up, two pixels a byte, the left one in the high nibble.
void Pixels4(Octets& o, const ImageIndexee& image) {
  const std::size_t parLigne = OctetsParLigne(image.Largeur(), 4);
  for (int y = image.Hauteur() - 1; y >= 0; --y) {
    // Each row is written in place, its padding to 4 bytes left at zero.
    const std::size_t debut = o.size();
    o.resize(debut + parLigne, 0);
    for (int x = 0; x < image.Largeur(); ++x)
      o[debut + std::size_t(x / 2)] |= std::uint8_t(image.At(x, y) << (x % 2 == 0 ? 4 : 0));
  }
}

}  // namespace

Octets Bmp4(const ImageIndexee& image) {
  const std::uint32_t taillePixels = std::uint32_t(OctetsParLigne(image.Largeur(), 4) * image.Hauteur());
  // File header, bitmap header and 16 palette entries of 4 bytes: the pixels start at byte 118.
  const std::uint32_t debutPixels = 14 + 40 + 16 * 4;
  Octets o;
  o.push_back('B');
  o.push_back('M');
  Double(o, debutPixels + taillePixels);
  Double(o, 0);
  Double(o, debutPixels);
  EnTeteDib(o, image.Largeur(), image.Hauteur(), taillePixels);
  Pixels4(o, image);
  return o;
}

Octets Ico(const ImageIndexee& image) {
  const std::size_t tailleCouleurs = OctetsParLigne(image.Largeur(), 4) * image.Hauteur();
  // The mask has one bit a pixel with the same padding: at 32 x 32 it takes 4 * 32 = 128 bytes,
  // beside 512 for the colours.
  const std::size_t tailleMasque = OctetsParLigne(image.Largeur(), 1) * image.Hauteur();
  const std::uint32_t tailleImage = std::uint32_t(tailleCouleurs + tailleMasque);
  Octets o;
  Mot(o, 0);
  Mot(o, 1);  // an icon, not a cursor
  Mot(o, 1);  // one image
  // The sides have one byte each; 256 wraps to 0, which the format reads as 256.
  o.push_back(std::uint8_t(image.Largeur()));
  o.push_back(std::uint8_t(image.Hauteur()));
  o.push_back(16);  // colours
  o.push_back(0);
  Mot(o, 1);
  Mot(o, 4);
  Double(o, 40 + 16 * 4 + tailleImage);
  // The image follows the 6-byte directory and its single 16-byte entry.
  Double(o, 6 + 16);
  // The height counts the colour image and the transparency mask.
  EnTeteDib(o, image.Largeur(), 2 * image.Hauteur(), tailleImage);
  Pixels4(o, image);
  o.insert(o.end(), tailleMasque, 0);  // every pixel opaque
  return o;
}

Octets Jpeg(const Toile& toile) {
  const Octets rvb = toile.Octets();
  jpeg_compress_struct cinfo;
  jpeg_error_mgr erreurs;
  // The error handler must be in place before the compressor is created. The standard one ends the
  // process on a fatal error.
  cinfo.err = jpeg_std_error(&erreurs);
  jpeg_create_compress(&cinfo);
  unsigned char* tampon = nullptr;
  unsigned long taille = 0;
  // Given a null buffer, libjpeg allocates its own and enlarges it as needed; pointer and size are
  // final only after jpeg_finish_compress.
  jpeg_mem_dest(&cinfo, &tampon, &taille);
  cinfo.image_width = JDIMENSION(toile.Largeur());
  cinfo.image_height = JDIMENSION(toile.Hauteur());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // Needs the input colour space already set, and resets the settings changed below, so it has to
  // stay between the two.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 92, TRUE);
  cinfo.dct_method = JDCT_ISLOW;  // the integer transform gives the same bytes everywhere
  // Full colour resolution: the drawings have thin coloured lines.
  for (int i = 0; i < 3; ++i) {
    cinfo.comp_info[i].h_samp_factor = 1;
    cinfo.comp_info[i].v_samp_factor = 1;
  }
  cinfo.write_JFIF_header = TRUE;
  cinfo.density_unit = 1;  // dots per inch
  cinfo.X_density = UINT16(72 * toile.Echelle());
  cinfo.Y_density = UINT16(72 * toile.Echelle());
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // Points straight into rvb, without a copy. The cast is there because libjpeg's row type is
    // not const; writing a row moves next_scanline on, which ends the loop.
    JSAMPROW ligne = const_cast<JSAMPROW>(&rvb[std::size_t(cinfo.next_scanline) * toile.Largeur() * 3]);
    jpeg_write_scanlines(&cinfo, &ligne, 1);
  }
  jpeg_finish_compress(&cinfo);
  Octets o(tampon, tampon + taille);
  jpeg_destroy_compress(&cinfo);
  // Destroying the compressor does not release the output buffer.
  std::free(tampon);
  return o;
}

Octets Png(const ImageIndexee& image) {
  QImage q(image.Largeur(), image.Hauteur(), QImage::Format_Indexed8);
  QList<QRgb> table;
  for (const auto& c : Palette16) table.push_back(qRgb(c[0], c[1], c[2]));
  // The table must be set before the pixels, as Qt refuses an index that has no colour in it.
  q.setColorTable(table);
  for (int y = 0; y < image.Hauteur(); ++y)
    for (int x = 0; x < image.Largeur(); ++x) q.setPixel(x, y, image.At(x, y));
  QByteArray donnees;
  QBuffer tampon(&donnees);
  tampon.open(QIODevice::WriteOnly);
  q.save(&tampon, "PNG");
  return Octets(donnees.begin(), donnees.end());
}

Octets Png(const Toile& toile) {
  const std::vector<std::uint8_t> rvb = toile.Octets();
  // The image only borrows rvb, which must outlive it. The row length is given because Qt would
  // otherwise expect rows padded to 4 bytes: 50 pixels take 150 bytes, not 152.
  const QImage q(rvb.data(), toile.Largeur(), toile.Hauteur(), toile.Largeur() * 3, QImage::Format_RGB888);
  QByteArray donnees;
  QBuffer tampon(&donnees);
  tampon.open(QIODevice::WriteOnly);
  q.save(&tampon, "PNG");
  return Octets(donnees.begin(), donnees.end());
}
