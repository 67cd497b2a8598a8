// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/Pictures.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

#include <QList>
#include <QLocale>
#include <QResource>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// libjpeg reports errors through a callback that must not return; it jumps
// back into DecodeJpeg, which then throws. Warnings mean damaged data (a
// truncated file only draws a warning, and grey where the data is missing), so
// they end the decoding too.
struct ErreursJpeg {
  jpeg_error_mgr base;
  std::jmp_buf retour;
};

[[noreturn]] void SortirJpeg(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ErreursJpeg*>(cinfo->err)->retour, 1);
}

void MessageJpeg(j_common_ptr cinfo, int niveau) {
  if (niveau < 0) SortirJpeg(cinfo);
}

// Messages in Latin-1, like every text of the program.
const char* const DonneesAbsentes = "Image JPEG incorrecte : aucune donn\xE9" "e";
const char* const DonneesTronquees = "Image JPEG incorrecte : donn\xE9" "es tronqu\xE9" "es";
const char* const DonneesCorrompues = "Image JPEG incorrecte : donn\xE9" "es corrompues";
const char* const ImageTropGrande = "Image JPEG incorrecte : dimensions trop grandes";

constexpr int CoteMaximal = 8192;  // far beyond any picture of the program

// libjpeg-turbo writes the pixels in the layout of QImage::Format_RGB32, the
// fourth byte set to 0xFF, so that no conversion follows the decoding.
constexpr J_COLOR_SPACE CouleursRgb32 = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;

// The resource's bytes where the program holds them, without a copy: the
// pictures are stored uncompressed. They have no translations: the C locale
// spares reading the system's before the application object exists.
QByteArray Ressource(const char* nom) {
  const QResource ressource(QStringLiteral(":/pictures/") + QLatin1String(nom), QLocale::c());
  if (!ressource.isValid()) throw EInvalidGraphic(std::string("Image introuvable : ") + nom);
  if (ressource.compressionAlgorithm() != QResource::NoCompression) return ressource.uncompressedData();
  return QByteArray::fromRawData(reinterpret_cast<const char*>(ressource.data()), ressource.size());
}

// The bitmaps and the icon are 4-bit device-independent bitmaps, read here
// rather than by QImageReader, which would first look through the image
// plugins on disk.
class LecteurDib {
public:
  LecteurDib(const QByteArray& octets, const char* nom) : Octets(octets), Nom(nom) {}

  std::uint32_t U32(qsizetype i) const {
    Exiger(i >= 0 && i + 4 <= Octets.size());
    return std::uint32_t(Octet(i)) | std::uint32_t(Octet(i + 1)) << 8 | std::uint32_t(Octet(i + 2)) << 16 |
           std::uint32_t(Octet(i + 3)) << 24;
  }
  std::uint16_t U16(qsizetype i) const {
    Exiger(i >= 0 && i + 2 <= Octets.size());
    return std::uint16_t(Octet(i) | Octet(i + 1) << 8);
  }
  void Exiger(bool condition) const {
    if (!condition) throw EInvalidGraphic(std::string("Image incorrecte : ") + Nom);
  }

  // The bitmap whose header starts at `entete`; its pixels start at `pixels`
  // (0: right after the palette). With `masque`, the declared height counts
  // the colours and the transparency mask after them, as in an icon.
  QImage Lire(qsizetype entete, qsizetype pixels, bool masque) const {
    const std::uint32_t tailleEntete = U32(entete);
    const std::int64_t largeur = std::int32_t(U32(entete + 4));
    std::int64_t hauteur = std::int32_t(U32(entete + 8));
    Exiger(tailleEntete >= 40 && U16(entete + 12) == 1 && U16(entete + 14) == 4 && U32(entete + 16) == 0);
    const bool basEnHaut = hauteur > 0;
    if (!basEnHaut) hauteur = -hauteur;
    if (masque) hauteur /= 2;
    Exiger(largeur > 0 && largeur <= CoteMaximal && hauteur > 0 && hauteur <= CoteMaximal);
    const std::uint32_t couleurs = U32(entete + 32) == 0 ? 16 : U32(entete + 32);
    Exiger(couleurs <= 16);
    const qsizetype palette = entete + tailleEntete;
    if (pixels == 0) pixels = palette + 4 * qsizetype(couleurs);
    const qsizetype rangee = (qsizetype(largeur) * 4 + 31) / 32 * 4;
    const qsizetype rangeeMasque = (qsizetype(largeur) + 31) / 32 * 4;
    Exiger(pixels + rangee * hauteur + (masque ? rangeeMasque * hauteur : 0) <= Octets.size());

    QList<QRgb> table(16, qRgb(0, 0, 0));
    for (std::uint32_t c = 0; c < couleurs; ++c) {
      const qsizetype p = palette + 4 * qsizetype(c);
      Exiger(p + 4 <= Octets.size());
      table[c] = qRgb(Octet(p + 2), Octet(p + 1), Octet(p));
    }
    QImage image(int(largeur), int(hauteur), QImage::Format_Indexed8);
    Exiger(!image.isNull());
    image.setColorTable(table);
    // Two pixels a byte, the left one in the high half; the size is checked above.
    const auto* debut = reinterpret_cast<const uchar*>(Octets.constData()) + pixels;
    uchar* destination = image.bits();
    const qsizetype paires = largeur / 2;
    for (int y = 0; y < hauteur; ++y, destination += image.bytesPerLine()) {
      const uchar* source = debut + rangee * (basEnHaut ? hauteur - 1 - y : y);
      uchar* ligne = destination;
      for (qsizetype i = 0; i < paires; ++i, ++source) {
        *ligne++ = *source >> 4;
        *ligne++ = *source & 0x0F;
      }
      if (largeur % 2 != 0) *ligne = *source >> 4;
    }
    if (!masque) return image;
    image = image.convertToFormat(QImage::Format_ARGB32);
    const qsizetype debutMasque = pixels + rangee * hauteur;
    for (int y = 0; y < hauteur; ++y) {
      const qsizetype source = debutMasque + rangeeMasque * (basEnHaut ? hauteur - 1 - y : y);
      auto* ligne = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < largeur; ++x)
        if (Octet(source + x / 8) & (0x80 >> (x % 8))) ligne[x] = qRgba(0, 0, 0, 0);
    }
    return image;
  }

private:
  int Octet(qsizetype i) const { return std::uint8_t(Octets[i]); }
  const QByteArray& Octets;
  const char* Nom;
};

QImage Bitmap(const char* nom) { return DecodeBmp(Ressource(nom), nom); }

// The picture of that name at the scale, from "name.ext" or "name@2x.ext".
template <QImage (*Decoder)(const char*)>
QImage AEchelle(const char* nom1x, const char* nom2x, int scale) {
  if (scale == 1) return Decoder(nom1x);
  if (scale != 2) throw EInvalidGraphic(std::string("Image introuvable \xE0 cette \xE9" "chelle : ") + nom1x);
  QImage image = Decoder(nom2x);
  image.setDevicePixelRatio(2);
  return image;
}

QImage Jpeg(const char* nom) { return DecodeJpeg(Ressource(nom)); }

// The part of the decoding that libjpeg may leave by its jump: everything it
// changes lives in the caller's frame, and it holds no object with a destructor.
bool Decompresser(jpeg_decompress_struct* cinfo, ErreursJpeg* erreurs, const QByteArray* donnees, QImage* image,
                  const char** echec) {
  if (setjmp(erreurs->retour) != 0) return false;
  jpeg_create_decompress(cinfo);
  jpeg_mem_src(cinfo, reinterpret_cast<const unsigned char*>(donnees->constData()),
               static_cast<unsigned long>(donnees->size()));
  jpeg_read_header(cinfo, TRUE);
  cinfo->out_color_space = CouleursRgb32;
  jpeg_start_decompress(cinfo);
  if (cinfo->output_width > CoteMaximal || cinfo->output_height > CoteMaximal) {
    *echec = ImageTropGrande;
    return false;
  }
  *image = QImage(int(cinfo->output_width), int(cinfo->output_height), QImage::Format_RGB32);
  if (image->isNull()) {
    *echec = ImageTropGrande;
    return false;
  }
  while (cinfo->output_scanline < cinfo->output_height) {
    JSAMPROW ligne = image->scanLine(int(cinfo->output_scanline));
    jpeg_read_scanlines(cinfo, &ligne, 1);
  }
  jpeg_finish_decompress(cinfo);
  return true;
}

}  // namespace

QImage DecodeBmp(const QByteArray& donnees, const char* nom) {
  const LecteurDib dib(donnees, nom);
  dib.Exiger(donnees.startsWith("BM"));
  return dib.Lire(14, dib.U32(10), false);
}

QImage DecodeIco(const QByteArray& donnees, const char* nom) {
  const LecteurDib dib(donnees, nom);
  dib.Exiger(dib.U16(0) == 0 && dib.U16(2) == 1 && dib.U16(4) >= 1);
  const qsizetype debut = dib.U32(18);
  dib.Exiger(debut + qsizetype(dib.U32(14)) <= donnees.size());
  return dib.Lire(debut, 0, true);
}

QImage DecodeJpeg(const QByteArray& donnees) {
  if (donnees.isEmpty()) throw EInvalidGraphic(DonneesAbsentes);
  jpeg_decompress_struct cinfo;
  ErreursJpeg erreurs;
  cinfo.err = jpeg_std_error(&erreurs.base);
  erreurs.base.error_exit = SortirJpeg;
  erreurs.base.emit_message = MessageJpeg;
  erreurs.base.msg_code = 0;
  QImage image;
  const char* echec = DonneesCorrompues;
  const bool reussi = Decompresser(&cinfo, &erreurs, &donnees, &image, &echec);
  jpeg_destroy_decompress(&cinfo);
  if (!reussi) throw EInvalidGraphic(erreurs.base.msg_code == JWRN_JPEG_EOF ? DonneesTronquees : echec);
  return image;
}

int PictureScale(qreal devicePixelRatio) { return devicePixelRatio > 1 ? 2 : 1; }

QImage FrontViewPicture(int scale) { return AEchelle<Bitmap>("face-avant.bmp", "face-avant@2x.bmp", scale); }
QImage CornerPicture(int scale) { return AEchelle<Jpeg>("coin.jpg", "coin@2x.jpg", scale); }
QImage BannerPicture(int scale) { return AEchelle<Jpeg>("banniere.jpg", "banniere@2x.jpg", scale); }

QImage CalculGlyph(int scale) { return AEchelle<Bitmap>("glyphe-calcul.bmp", "glyphe-calcul@2x.bmp", scale); }
QImage PrintGlyph(int scale) { return AEchelle<Bitmap>("glyphe-impression.bmp", "glyphe-impression@2x.bmp", scale); }
QImage AboutGlyph(int scale) { return AEchelle<Bitmap>("glyphe-apropos.bmp", "glyphe-apropos@2x.bmp", scale); }
QImage CloseGlyph(int scale) { return AEchelle<Bitmap>("glyphe-fermer.bmp", "glyphe-fermer@2x.bmp", scale); }

QPixmap NormalGlyph(const QImage& glyphe) {
  if (glyphe.isNull()) return QPixmap();
  QImage normale = glyphe.copy(0, 0, glyphe.width() / 2, glyphe.height()).convertToFormat(QImage::Format_ARGB32);
  normale.setDevicePixelRatio(glyphe.devicePixelRatio());
  const QRgb transparente = normale.pixel(0, normale.height() - 1);
  for (int y = 0; y < normale.height(); ++y) {
    auto* ligne = reinterpret_cast<QRgb*>(normale.scanLine(y));
    for (int x = 0; x < normale.width(); ++x)
      if (ligne[x] == transparente) ligne[x] = qRgba(0, 0, 0, 0);
  }
  return QPixmap::fromImage(normale);
}

QIcon ApplicationIcon() {
  // The 32-pixel picture and the others, each drawn for its size in the
  // icon's three colours: bitmaps read in microseconds, where the desktop
  // entry's smoothed PNGs would have Qt look through its image plugins first.
  QIcon icone(QPixmap::fromImage(DecodeIco(Ressource("pravolin.ico"), "pravolin.ico")));
  for (const char* nom : {"pravolin-16.bmp", "pravolin-24.bmp", "pravolin-48.bmp", "pravolin-64.bmp"})
    icone.addPixmap(QPixmap::fromImage(Bitmap(nom)));
  return icone;
}
