// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "calc/DecimalText.h"
#include "calc/Pravolin.h"

namespace {

void BM_CalculerPravolin(benchmark::State& state) {
  DefinirSeparateurDecimal('.');
  const TSaisie saisie{"400", "600", "800", "200", "60", "40", "7", static_cast<TChoixSaisie>(state.range(0))};
  for (auto _ : state) benchmark::DoNotOptimize(CalculerPravolin(saisie));
}
BENCHMARK(BM_CalculerPravolin)->DenseRange(csLargeurs, csAngleLargeurBas)->ArgName("mode");

const std::string Long = "1234567890123456789012345678901234567890";

void BM_TexteEnNombre(benchmark::State& state, const std::string& text) {
  DefinirSeparateurDecimal('.');
  for (auto _ : state) benchmark::DoNotOptimize(TexteEnNombre(text));
}
BENCHMARK_CAPTURE(BM_TexteEnNombre, short, std::string("650"));
BENCHMARK_CAPTURE(BM_TexteEnNombre, forty_digits, Long);

// The C library's conversions, measured in the same run for comparison.
void BM_strtold(benchmark::State& state, const std::string& text) {
  for (auto _ : state) benchmark::DoNotOptimize(std::strtold(text.c_str(), nullptr));
}
BENCHMARK_CAPTURE(BM_strtold, short, std::string("650"));
BENCHMARK_CAPTURE(BM_strtold, forty_digits, Long);

void BM_NombreEnTexte(benchmark::State& state) {
  DefinirSeparateurDecimal('.');
  const long double value = 806.2249669360197L;
  const int precision = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(NombreEnTexte(value, precision, 1));
}
BENCHMARK(BM_NombreEnTexte)->Arg(5)->Arg(3)->ArgName("precision");

void BM_snprintf(benchmark::State& state) {
  const long double value = 806.2249669360197L;
  char buffer[64];
  for (auto _ : state) {
    std::snprintf(buffer, sizeof buffer, "%.*Lf", 1, value);
    benchmark::DoNotOptimize(buffer);
  }
}
BENCHMARK(BM_snprintf);

}  // namespace
