#include "Pictures.h"

#include <csetjmp>
#include <cstdio>
#include <string>

#include <QFile>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// libjpeg reports errors through a callback that must not return; it jumps
// back into DecoderJpeg, which then throws. Warnings mean damaged data (a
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

QByteArray Ressource(const char* nom) {
  QFile fichier(QStringLiteral(":/pictures/") + QLatin1String(nom));
  if (!fichier.open(QIODevice::ReadOnly))
    throw EInvalidGraphic(std::string("Image introuvable : ") + nom);
  return fichier.readAll();
}

QImage Bitmap(const char* nom) {
  QImage image = QImage::fromData(Ressource(nom), "BMP");
  if (image.isNull()) throw EInvalidGraphic(std::string("Image illisible : ") + nom);
  return image;
}

// The part of the decoding that libjpeg may leave by its jump: everything it
// changes lives in the caller's frame, and it holds no object with a destructor.
bool Decompresser(jpeg_decompress_struct* cinfo, ErreursJpeg* erreurs, const QByteArray* donnees, QImage* image,
                  const char** echec) {
  if (setjmp(erreurs->retour) != 0) return false;
  jpeg_create_decompress(cinfo);
  jpeg_mem_src(cinfo, reinterpret_cast<const unsigned char*>(donnees->constData()),
               static_cast<unsigned long>(donnees->size()));
  jpeg_read_header(cinfo, TRUE);
  cinfo->out_color_space = JCS_RGB;
  jpeg_start_decompress(cinfo);
  if (cinfo->output_width > CoteMaximal || cinfo->output_height > CoteMaximal) {
    *echec = ImageTropGrande;
    return false;
  }
  *image = QImage(int(cinfo->output_width), int(cinfo->output_height), QImage::Format_RGB888);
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

QImage DecoderJpeg(const QByteArray& donnees) {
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

QImage ImageFaceAvant() { return Bitmap("face-avant.bmp"); }
QImage ImageCoin() { return DecoderJpeg(Ressource("coin.jpg")); }
QImage ImageBanniere() { return DecoderJpeg(Ressource("banniere.jpg")); }

QImage GlypheCalcul() { return Bitmap("glyphe-calcul.bmp"); }
QImage GlyphePrint() { return Bitmap("glyphe-impression.bmp"); }
QImage GlypheAPropos() { return Bitmap("glyphe-apropos.bmp"); }
QImage GlypheFermer() { return Bitmap("glyphe-fermer.bmp"); }

QPixmap GlypheNormal(const QImage& glyphe) {
  if (glyphe.isNull()) return QPixmap();
  QImage normale = glyphe.copy(0, 0, glyphe.width() / 2, glyphe.height()).convertToFormat(QImage::Format_ARGB32);
  const QRgb transparente = normale.pixel(0, normale.height() - 1);
  for (int y = 0; y < normale.height(); ++y) {
    auto* ligne = reinterpret_cast<QRgb*>(normale.scanLine(y));
    for (int x = 0; x < normale.width(); ++x)
      if (ligne[x] == transparente) ligne[x] = qRgba(0, 0, 0, 0);
  }
  return QPixmap::fromImage(normale);
}

QIcon IconeProgramme() {
  QIcon icone;
  icone.addFile(QStringLiteral(":/pictures/pravolin.png"), QSize(32, 32));
  icone.addFile(QStringLiteral(":/pictures/pravolin-64.png"), QSize(64, 64));
  return icone;
}
