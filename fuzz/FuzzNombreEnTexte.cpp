// SPDX-License-Identifier: GPL-3.0-or-later
// Any 80-bit pattern, precision and number of decimals: the text keeps its grammar and bound.
#include <cstdint>
#include <cstring>

#include "calc/DecimalText.h"
#include "fuzz/TextGrammar.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 12) return 0;
  long double value = 0;
  std::memcpy(&value, data, 10);
  const int precision = static_cast<int8_t>(data[10]);
  const int digits = static_cast<int8_t>(data[11]);
  const char separator = (size > 12 && (data[12] & 1)) ? ',' : '.';
  DefinirSeparateurDecimal(separator);
  Require(IsWrittenNumber(NombreEnTexte(value, precision, digits), separator));
  return 0;
}
