// SPDX-License-Identifier: GPL-3.0-or-later
// Any text, with a comma or a full stop as separator: no crash, the caller's
// floating-point environment kept, and an accepted value written back by the rules.
#include <cfenv>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "calc/DecimalText.h"
#include "calc/Exceptions.h"
#include "fuzz/TextGrammar.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const char separator = (data[0] & 1) ? ',' : '.';
  DefinirSeparateurDecimal(separator);
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  std::fesetround((data[0] & 2) ? FE_UPWARD : FE_TONEAREST);
  std::feclearexcept(FE_ALL_EXCEPT);
  std::fenv_t before;
  std::fegetenv(&before);
  long double value = 0;
  bool accepted = true;
  try {
    value = TexteEnNombre(text);
  } catch (const EConvertError& e) {
    accepted = false;
    Require(e.Message().size() == text.size() + 53);
  }
  std::fenv_t after;
  std::fegetenv(&after);
  Require(after.__control_word == before.__control_word);
  Require((after.__status_word & 0x3F) == (before.__status_word & 0x3F));
  Require(after.__mxcsr == before.__mxcsr);
  std::fesetround(FE_TONEAREST);
  if (accepted) Require(IsWrittenNumber(NombreEnTexte(value, 18, 18), separator));
  return 0;
}
