// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes read as a 16-colour bitmap and as an icon: no crash, no read
// outside the bytes; either a refusal (EInvalidGraphic, naming the picture) or
// an image within the decoder's bounds, in the format each reader promises.
#include <cstdint>
#include <string>

#include <QByteArray>
#include <QImage>

#include "assets/Pictures.h"
#include "fuzz/Require.h"

namespace {

constexpr char Nom[] = "fuzz.bmp";
constexpr int CoteMaximal = 8192;

void VerifierRefus(const EInvalidGraphic& e) { Require(e.Message().find(Nom) != std::string::npos); }

void VerifierDimensions(const QImage& image) {
  Require(!image.isNull());
  Require(image.width() > 0 && image.width() <= CoteMaximal);
  Require(image.height() > 0 && image.height() <= CoteMaximal);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy of exactly `size` bytes, so that AddressSanitizer sees any read past them.
  const QByteArray octets(reinterpret_cast<const char*>(data), qsizetype(size));
  try {
    const QImage image = DecodeBmp(octets, Nom);
    VerifierDimensions(image);
    Require(image.format() == QImage::Format_Indexed8 && image.colorCount() == 16);
    // Every pixel is an index into the 16 colours.
    for (int y = 0; y < image.height(); ++y) {
      const uchar* ligne = image.constScanLine(y);
      for (int x = 0; x < image.width(); ++x) Require(ligne[x] < 16);
    }
  } catch (const EInvalidGraphic& e) {
    VerifierRefus(e);
  }
  try {
    const QImage image = DecodeIco(octets, Nom);
    VerifierDimensions(image);
    Require(image.format() == QImage::Format_ARGB32);
  } catch (const EInvalidGraphic& e) {
    VerifierRefus(e);
  }
  return 0;
}
