// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes read as a JPEG: no crash, no hang, no read outside the bytes;
// either a refusal (EInvalidGraphic) or an RGB32 image within the decoder's bounds.
#include <cstdint>

#include <QByteArray>
#include <QImage>

#include "assets/Pictures.h"
#include "fuzz/Require.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy of exactly `size` bytes, so that AddressSanitizer sees any read past them.
  const QByteArray octets(reinterpret_cast<const char*>(data), qsizetype(size));
  try {
    const QImage image = DecodeJpeg(octets);
    Require(!image.isNull() && image.format() == QImage::Format_RGB32);
    Require(image.width() > 0 && image.width() <= 8192 && image.height() > 0 && image.height() <= 8192);
  } catch (const EInvalidGraphic& e) {
    Require(!e.Message().empty());
  }
  return 0;
}
