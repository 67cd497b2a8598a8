// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/DecimalText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "calc/EnvironnementFlottant.h"
#include "calc/Exceptions.h"
#include "calc/PuissancesDeDix.h"


namespace {

char separateurDecimal = '.';

constexpr bool EstBlanc(char c) { return c == ' '; }
constexpr bool EstChiffre(char c) { return c >= '0' && c <= '9'; }

// v x 10^k or v / 10^|k|, one rounded multiplication (or division) per table.
// Ranges: |k| < 5120; the caller handles larger negative k. Inline: an extended
// argument passed on the stack would cost more than the scaling itself.
[[gnu::always_inline]] inline long double Echelonner(long double v, int k) {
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

// "00" to "99".
constexpr auto PairesDeChiffres = [] {
  std::array<char, 200> paires{};
  for (int i = 0; i < 100; ++i) {
    paires[2 * i] = static_cast<char>('0' + i / 10);
    paires[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return paires;
}();

// n < 10^9 as exactly nine digits, a pair at a time.
[[gnu::always_inline]] inline void EcrireNeufChiffres(char* p, std::uint32_t n) {
  p[0] = static_cast<char>('0' + n / 100000000);
  n %= 100000000;
  const std::uint32_t haut = n / 10000, bas = n % 10000;
  std::memcpy(p + 1, &PairesDeChiffres[2 * (haut / 100)], 2);
  std::memcpy(p + 3, &PairesDeChiffres[2 * (haut % 100)], 2);
  std::memcpy(p + 5, &PairesDeChiffres[2 * (bas / 100)], 2);
  std::memcpy(p + 7, &PairesDeChiffres[2 * (bas % 100)], 2);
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

namespace {

// A text that the grammar accepts, read as far as integer arithmetic gives the
// same value as the extended arithmetic: the leading digits while every step
// v x 10 + d stays below 2^63 (each step then exact), the digits left over, the
// power of ten and the sign.
struct Lecture {
  std::int64_t Entier = 0;
  std::string_view Reste[2];  // digits not in Entier: end of the first run, second run
  long K = 0;
  bool Negatif = false;

  // No arithmetic left that rounds: the value is Entier, with its sign.
  bool Exacte() const { return Reste[0].empty() && Reste[1].empty() && K == 0; }
};

// Reads a run of digits from i on: into l.Entier while it stays exact, the rest
// into `reste`. Returns the number of digits of the run.
std::size_t LireChiffres(std::string_view texte, std::size_t& i, Lecture& l, std::string_view& reste) {
  // entier x 10 + d <= 2^63 - 1 exactly when entier < Limite, or entier == Limite and d <= 7.
  constexpr std::int64_t Limite = INT64_MAX / 10;
  const char* const debut = texte.data() + i;
  const char* const fin = texte.data() + texte.size();
  const char* p = debut;
  if (l.Reste[0].empty()) {
    std::int64_t entier = l.Entier;
    while (p < fin && EstChiffre(*p)) {
      const int d = *p - '0';
      if (entier > Limite || (entier == Limite && d > 7)) break;
      entier = entier * 10 + d;
      ++p;
    }
    l.Entier = entier;
  }
  const char* const suite = p;
  while (p < fin && EstChiffre(*p)) ++p;
  reste = std::string_view(suite, static_cast<std::size_t>(p - suite));
  i = static_cast<std::size_t>(p - texte.data());
  return static_cast<std::size_t>(p - debut);
}

// The grammar of an entry text; no floating-point arithmetic.
bool Analyser(std::string_view texte, Lecture& l) noexcept {
  std::size_t i = 0;
  const std::size_t fin = texte.size();

  while (i < fin && EstBlanc(texte[i])) ++i;

  if (i < fin && (texte[i] == '+' || texte[i] == '-')) {
    l.Negatif = texte[i] == '-';
    ++i;
  }

  bool lu = LireChiffres(texte, i, l, l.Reste[0]) != 0;
  if (i < fin && texte[i] == separateurDecimal) {
    ++i;
    lu = true;
    l.K = -static_cast<long>(LireChiffres(texte, i, l, l.Reste[1]));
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
    l.K += exposantNegatif ? -n : n;
  }

  while (i < fin && EstBlanc(texte[i])) ++i;
  return i == fin;
}

// An integer below 2^63 loads exactly whatever the mode: nothing to set.
long double ValeurExacte(const Lecture& l) {
  const auto v = static_cast<long double>(l.Entier);
  return l.Negatif ? -v : v;
}

// v is 0 or at least 1 here, never a subnormal that the comparison would flag.
bool AuDelaDuDomaine(long double v) { return v > std::numeric_limits<long double>::max(); }

// The value of an analysed text, in the calculation's mode: the digits left
// over each multiply by ten and add, rounded, then one rounded scaling per
// table. False when the value lies beyond the extended range. In this mode a
// digit run or a scaling beyond the range overflows to infinity and stays
// there, and nothing raises an invalid operation, so the infinite value is
// exactly the overflow. Kept out of line so that none of its arithmetic can
// move past the setting or the restoring of the mode around the call.
[[gnu::noinline]] bool Evaluer(const Lecture& l, long double& resultat) noexcept {
  // The digits as operands that the extended addition takes from memory directly.
  static constexpr float Chiffres[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  long double v = static_cast<long double>(l.Entier);
  for (std::string_view reste : l.Reste) {
    for (char c : reste) {
      v = v * 10;
      v = v + Chiffres[c - '0'];
    }
  }
  if (AuDelaDuDomaine(v)) return false;
  if (l.K <= -5120) {
    v = 0;
  } else if (l.K != 0) {
    // Only a multiplication can leave the range; a division never does.
    v = Echelonner(v, static_cast<int>(l.K));
    if (l.K > 0 && AuDelaDuDomaine(v)) return false;
  }
  resultat = l.Negatif ? -v : v;
  return true;
}

}  // namespace

bool LireNombre(std::string_view texte, long double& resultat) noexcept {
  Lecture l;
  if (!Analyser(texte, l)) return false;
  if (l.Exacte()) {
    resultat = ValeurExacte(l);
    return true;
  }
  return Evaluer(l, resultat);
}

long double TexteEnNombre(std::string_view texte) {
  Lecture l;
  long double resultat = 0;
  bool accepte = Analyser(texte, l);
  if (accepte && l.Exacte()) {
    resultat = ValeurExacte(l);
  } else if (accepte) {
    ModeX87 mode;
    accepte = Evaluer(l, resultat);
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
    y = std::rint(y);  // otherwise y is an integer already
  }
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
  const auto entier = static_cast<std::uint64_t>(static_cast<std::int64_t>(y));  // below 2^63
  EcrireNeufChiffres(chiffres, static_cast<std::uint32_t>(entier / 1000000000));
  EcrireNeufChiffres(chiffres + 9, static_cast<std::uint32_t>(entier % 1000000000));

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
