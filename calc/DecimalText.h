// SPDX-License-Identifier: GPL-3.0-or-later
// Decimal numbers as text: the program's own reading and writing rules, the
// regional decimal separator they share, and the key rule of the entry fields.
// Texts are strings of 8-bit (Latin-1) characters.
#pragma once

#include <cfloat>
#include <cstdint>
#include <string>
#include <string_view>

static_assert(LDBL_MANT_DIG == 64, "the calculation needs the x87 80-bit extended format");

// The regional decimal separator, read by both conversions and the key rule.
char SeparateurDecimal() noexcept;
void DefinirSeparateurDecimal(char separateur) noexcept;

// The platform's answer for the decimal separator -> the separator: its one
// character, or the full stop when the answer is empty, failed or longer.
char ChoisirSeparateurDecimal(std::string_view reponse) noexcept;

// A typed comma or full stop becomes the separator; every other character passes.
char RegleTouche(char tape) noexcept;

// Reads a whole entry text; throws EConvertError for a text outside the grammar
// or beyond the extended range. Leaves the floating-point environment as found.
long double TexteEnNombre(std::string_view texte);

// The reading of TexteEnNombre for a caller that already works in the
// calculation's mode (exceptions masked, 64-bit significand, round to nearest):
// false for a refused text, and the flags are left as the reading raised them.
bool LireNombre(std::string_view texte, long double& valeur) noexcept;

// The decimal form of a number: 0.d1 d2 ... dn x 10^Exposant.
struct FormeDecimale {
  static constexpr std::int16_t ExposantInfini = 32767;
  static constexpr std::int16_t ExposantNaN = INT16_MIN;  // 32768 read as unsigned

  std::int16_t Exposant = 0;
  bool Negatif = false;
  std::uint8_t NombreChiffres = 0;  // 0 to 18, no trailing zero
  char Chiffres[18] = {};
};

// The number rounded to 18 significant digits, then to `decimales` decimals and
// at most `precision` digits (2 to 18, 0 to 18: the caller clamps).
FormeDecimale FormeDecimaleDe(long double valeur, int precision, int decimales) noexcept;

// Writes a number with `decimales` decimals and at most `precision` significant
// digits, falling back to the exponent form. At most 38 characters.
std::string NombreEnTexte(long double valeur, int precision, int decimales);
