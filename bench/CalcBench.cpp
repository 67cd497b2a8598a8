// SPDX-License-Identifier: GPL-3.0-or-later
// The conversions and the calculation, each measured twice: with the caller's
// floating-point flags clean, and with the inexact flag raised, the state the
// window's handlers find them in: laying out a window leaves that flag raised
// and nothing in the program clears it. The C library's
// conversions run beside them in the same binary, in the same two states.
#include <benchmark/benchmark.h>

#include <cfenv>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "calc/DecimalText.h"
#include "calc/Pravolin.h"

namespace {

enum class Drapeaux { Propres, InexactLeve };

constexpr Drapeaux TousLesEtats[] = {Drapeaux::Propres, Drapeaux::InexactLeve};

const char* NomDe(Drapeaux d) { return d == Drapeaux::Propres ? "clean_flags" : "inexact_raised"; }

// Whether the call gives the caller's flags back as it found them: TexteEnNombre
// and CalculerPravolin do; NombreEnTexte and the C library's conversions may
// raise the inexact flag and do not look at the flags.
enum class Rend { Drapeaux, Rien };

// Runs the call with the caller's flags clean or raised, on the x87 unit and on
// SSE. A call that gives the flags back (checked on a first call) finds them in
// that state at every call of the loop.
template <class Appel>
void Mesurer(benchmark::State& state, Drapeaux d, Rend rend, Appel appel) {
  std::feclearexcept(FE_ALL_EXCEPT);
  if (d == Drapeaux::InexactLeve) {
    std::feraiseexcept(FE_INEXACT);  // glibc raises it on the x87 unit
    volatile double un = 1, trois = 3;
    benchmark::DoNotOptimize(un / trois);  // and on SSE
  }
  appel();
  if (rend == Rend::Drapeaux && std::fetestexcept(FE_ALL_EXCEPT) != (d == Drapeaux::Propres ? 0 : FE_INEXACT)) {
    state.SkipWithError("the flags did not come back as found");
    return;
  }
  for (auto _ : state) appel();
  std::feclearexcept(FE_ALL_EXCEPT);
}

const std::string Court = "650";
const std::string Long = "1234567890123456789012345678901234567890";
const long double Longueur = 806.2249669360197L;  // the default leg length

void TexteEnNombreBench(benchmark::State& state, const std::string& texte, Drapeaux d) {
  DefinirSeparateurDecimal('.');
  Mesurer(state, d, Rend::Drapeaux, [&] { benchmark::DoNotOptimize(TexteEnNombre(texte)); });
}

void StrtoldBench(benchmark::State& state, const std::string& texte, Drapeaux d) {
  Mesurer(state, d, Rend::Rien, [&] { benchmark::DoNotOptimize(std::strtold(texte.c_str(), nullptr)); });
}

void NombreEnTexteBench(benchmark::State& state, int precision, Drapeaux d) {
  DefinirSeparateurDecimal('.');
  Mesurer(state, d, Rend::Rien, [&] { benchmark::DoNotOptimize(NombreEnTexte(Longueur, precision, 1)); });
}

void SnprintfBench(benchmark::State& state, Drapeaux d) {
  char tampon[64];
  Mesurer(state, d, Rend::Rien, [&] {
    std::snprintf(tampon, sizeof tampon, "%.*Lf", 1, Longueur);
    benchmark::DoNotOptimize(tampon);
  });
}

// The window's default entries.
void CalculerPravolinBench(benchmark::State& state, TChoixSaisie mode, Drapeaux d) {
  DefinirSeparateurDecimal('.');
  const TSaisie saisie{"400", "600", "800", "200", "60", "40", "7", mode};
  Mesurer(state, d, Rend::Drapeaux, [&] { benchmark::DoNotOptimize(CalculerPravolin(saisie)); });
}

// Names read as function/case/flags, for instance TexteEnNombre/650/inexact_raised.
template <class... Parametres>
void Enregistrer(const std::string& nom, void (*bench)(benchmark::State&, Parametres...), Parametres... parametres) {
  benchmark::RegisterBenchmark(nom.c_str(), bench, parametres...);
}

[[maybe_unused]] const bool Enregistres = [] {
  for (Drapeaux d : TousLesEtats) {
    const std::string drapeaux = NomDe(d);
    for (const auto& [nom, texte] : {std::pair{"650", &Court}, std::pair{"forty_digits", &Long}}) {
      Enregistrer<const std::string&, Drapeaux>("TexteEnNombre/" + std::string(nom) + "/" + drapeaux,
                                                TexteEnNombreBench, *texte, d);
      Enregistrer<const std::string&, Drapeaux>("strtold/" + std::string(nom) + "/" + drapeaux, StrtoldBench,
                                                *texte, d);
    }
    for (int precision : {5, 3})
      Enregistrer("NombreEnTexte/precision:" + std::to_string(precision) + "/" + drapeaux, NombreEnTexteBench,
                  precision, d);
    Enregistrer("snprintf_Lf/" + drapeaux, SnprintfBench, d);
    for (TChoixSaisie mode : {csLargeurs, csAngleLargeurHaut, csAngleLargeurBas})
      Enregistrer("CalculerPravolin/mode:" + std::to_string(mode) + "/" + drapeaux, CalculerPravolinBench, mode, d);
  }
  return true;
}();

}  // namespace
