// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/DecimalText.h"

#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstring>

#include "calc/EnvironnementFlottant.h"
#include "calc/Exceptions.h"
#include "calc/PuissancesDeDix.h"


namespace {

char separateurDecimal = '.';

constexpr bool EstBlanc(char c) { return c == ' '; }
constexpr bool EstChiffre(char c) { return c >= '0' && c <= '9'; }

// v x 10^k or v / 10^|k|, one rounded multiplication (or division) per table.
// Ranges: |k| < 5120; the caller handles larger negative k.
long double Echelonner(long double v, int k) {
  const bool diviser = k < 0;
  const unsigned n = diviser ? static_cast<unsigned>(-k) : static_cast<unsigned>(k);
  auto appliquer = [&](long double p) { v = diviser ? v / p : v * p; };
  if (n % 32 != 0) appliquer(PuissancesUnites[n % 32]);
  if ((n / 32) % 16 != 0) appliquer(PuissancesTrentedeux[(n / 32) % 16]);
  if (n / 512 != 0) appliquer(PuissancesCinqCentDouze[n / 512]);
  return v;
}

struct Bits80 {
  std::uint64_t significande;
  std::uint16_t signeExposant;
};

Bits80 BitsDe(long double v) {
  Bits80 b{};
  unsigned char octets[sizeof(long double)];
  std::memcpy(octets, &v, sizeof octets);
  std::memcpy(&b.significande, octets, 8);
  std::memcpy(&b.signeExposant, octets + 8, 2);
  return b;
}

}  // namespace

char SeparateurDecimal() noexcept { return separateurDecimal; }

void DefinirSeparateurDecimal(char separateur) noexcept { separateurDecimal = separateur; }

char ChoisirSeparateurDecimal(std::string_view reponse) noexcept {
  return reponse.size() == 1 ? reponse[0] : '.';
}

char RegleTouche(char tape) noexcept {
  return (tape == ',' || tape == '.') ? separateurDecimal : tape;
}

bool LireNombre(std::string_view texte, long double& resultat) noexcept {
  std::size_t i = 0;
  const std::size_t fin = texte.size();
  const char separateur = separateurDecimal;

  while (i < fin && EstBlanc(texte[i])) ++i;

  bool negatif = false;
  if (i < fin && (texte[i] == '+' || texte[i] == '-')) {
    negatif = texte[i] == '-';
    ++i;
  }

  long double v = 0;
  bool lu = false;
  while (i < fin && EstChiffre(texte[i])) {
    v = v * 10;
    v = v + (texte[i] - '0');
    ++i;
    lu = true;
  }
  long k = 0;
  if (i < fin && texte[i] == separateur) {
    ++i;
    lu = true;
    while (i < fin && EstChiffre(texte[i])) {
      v = v * 10;
      v = v + (texte[i] - '0');
      ++i;
      --k;
    }
  }
  if (!lu) return false;

  if (i < fin && (texte[i] == 'E' || texte[i] == 'e')) {
    ++i;
    bool exposantNegatif = false;
    if (i < fin && (texte[i] == '+' || texte[i] == '-')) {
      exposantNegatif = texte[i] == '-';
      ++i;
    }
    long n = 0;
    while (i < fin && EstChiffre(texte[i]) && n < 500) {
      n = n * 10 + (texte[i] - '0');
      ++i;
    }
    k += exposantNegatif ? -n : n;
  }

  while (i < fin && EstBlanc(texte[i])) ++i;
  if (i != fin) return false;

  if (k <= -5120) {
    v = 0;
  } else if (k != 0) {
    v = Echelonner(v, static_cast<int>(k));
  }
  if (negatif) v = -v;

  if (std::fetestexcept(FE_OVERFLOW | FE_INVALID)) return false;
  resultat = v;
  return true;
}

long double TexteEnNombre(std::string_view texte) {
  long double resultat = 0;
  bool accepte;
  {
    EnvironnementFlottant environnement;
    accepte = LireNombre(texte, resultat);
  }
  if (!accepte) {
    std::string message;
    message.reserve(texte.size() + 52);
    message += '\'';
    message += texte;
    message += "' n'est pas une valeur en virgule flottante correcte";
    throw EConvertError(std::move(message));
  }
  return resultat;
}

FormeDecimale FormeDecimaleDe(long double valeur, int precision, int decimales) noexcept {
  FormeDecimale forme;
  const Bits80 bits = BitsDe(valeur);
  const int champExposant = bits.signeExposant & 0x7FFF;
  const bool negatif = (bits.signeExposant & 0x8000) != 0;

  if (champExposant == 0x7FFF) {
    if ((bits.significande << 1) == 0) {
      forme.Exposant = FormeDecimale::ExposantInfini;
      forme.Negatif = negatif;
    } else {
      forme.Exposant = FormeDecimale::ExposantNaN;
    }
    return forme;
  }
  if (champExposant == 0) return forme;

  // First estimate of the number of digits before the decimal point.
  const int e = champExposant - 16383;
  int exposant = ((e * 19728) >> 16) + 1;  // arithmetic shift: floor, also for negative e

  long double y = Echelonner(std::fabs(valeur), 18 - exposant);
  y = std::rint(y);
  if (y >= 1e18L) {
    y = y / 10;
    ++exposant;
  }
  y = std::rint(y);
  // A value whose encoding the processor does not accept as a number (an
  // unnormal) scales to NaN: it has no digits to show.
  if (!(y >= 0 && y <= 1e18L)) {
    forme.Exposant = FormeDecimale::ExposantNaN;
    return forme;
  }
  // Rounding the tenth of a 19-digit value can reach 10^18 itself.
  if (y == 1e18L) {
    y = 1e17L;
    ++exposant;
  }
  char chiffres[18];
  std::uint64_t entier = static_cast<std::uint64_t>(y);
  for (int i = 17; i >= 0; --i) {
    chiffres[i] = static_cast<char>('0' + entier % 10);
    entier /= 10;
  }

  int n = exposant + decimales;
  if (n < 0) return forme;
  if (n > precision) n = precision;
  if (n < 18 && chiffres[n] >= '5') {
    int dernier = n - 1;
    while (dernier >= 0 && chiffres[dernier] == '9') --dernier;
    if (dernier < 0) {
      chiffres[0] = '1';
      n = 1;
      ++exposant;
    } else {
      ++chiffres[dernier];
      n = dernier + 1;
    }
  }
  while (n > 0 && chiffres[n - 1] == '0') --n;
  forme.Exposant = static_cast<std::int16_t>(exposant);
  if (n == 0) return forme;
  forme.Negatif = negatif;
  forme.NombreChiffres = static_cast<std::uint8_t>(n);
  std::memcpy(forme.Chiffres, chiffres, static_cast<std::size_t>(n));
  return forme;
}

std::string NombreEnTexte(long double valeur, int precision, int decimales) {
  if (precision < 2) precision = 2;
  if (precision > 18) precision = 18;
  if (decimales < 0) decimales = 0;
  if (decimales > 18) decimales = 18;

  const FormeDecimale forme = FormeDecimaleDe(valeur, precision, decimales);
  const char separateur = separateurDecimal;
  const int x = forme.Exposant;
  const int nombre = forme.NombreChiffres;

  if (x == FormeDecimale::ExposantInfini) return forme.Negatif ? "-INF" : "INF";
  if (x == FormeDecimale::ExposantNaN) return "NAN";

  char texte[40];  // sign, 18 digits, separator, 18 decimals
  char* fin = texte;
  if (forme.Negatif) *fin++ = '-';
  if (x > precision) {
    *fin++ = forme.Chiffres[0];
    if (nombre > 1) {
      *fin++ = separateur;
      for (int i = 1; i < nombre; ++i) *fin++ = forme.Chiffres[i];
    }
    *fin++ = 'E';
    fin = std::to_chars(fin, texte + sizeof texte, x - 1).ptr;
    return std::string(texte, fin);
  }

  int suivant = 0;  // next digit of the string to write
  if (x <= 0) {
    *fin++ = '0';
  } else {
    for (; suivant < x; ++suivant) *fin++ = suivant < nombre ? forme.Chiffres[suivant] : '0';
  }
  if (decimales > 0) {
    *fin++ = separateur;
    const int zeros = x < 0 ? (-x < decimales ? -x : decimales) : 0;
    for (int i = 0; i < zeros; ++i) *fin++ = '0';
    for (int i = zeros; i < decimales; ++i, ++suivant) *fin++ = suivant < nombre ? forme.Chiffres[suivant] : '0';
  }
  return std::string(texte, fin);
}
