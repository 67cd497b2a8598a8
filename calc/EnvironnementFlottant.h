// SPDX-License-Identifier: GPL-3.0-or-later
// The floating-point environment of a calculation: saved, set to its known mode
// (every exception masked, 64-bit significand, round to nearest, no flag
// raised), and given back as found. glibc's fegetenv/fesetenv store and load
// the whole x87 environment, which costs more than a short conversion itself;
// the control words and the flags are all that a conversion touches.
#pragma once

#include <cfenv>
#include <cstdint>

static_assert(sizeof(long double) == 16 && __x86_64__, "the calculation runs on the x86-64 x87 unit");

class EnvironnementFlottant {
public:
  EnvironnementFlottant() {
    asm volatile("fnstcw %0" : "=m"(Controle));
    asm volatile("stmxcsr %0" : "=m"(Mxcsr));
    std::uint16_t etat;
    asm volatile("fnstsw %0" : "=am"(etat));
    // Flags the caller left raised can only be put back through the whole environment.
    Complet = (etat & 0x3F) != 0;
    if (Complet) std::fegetenv(&Environnement);
    const std::uint16_t controle = MasqueX87;
    const std::uint32_t mxcsr = MasqueSse;
    asm volatile("fnclex\n\tfldcw %0" : : "m"(controle));
    asm volatile("ldmxcsr %0" : : "m"(mxcsr));
  }

  ~EnvironnementFlottant() {
    if (Complet) {
      std::fesetenv(&Environnement);
      return;
    }
    asm volatile("fnclex\n\tfldcw %0" : : "m"(Controle));
    asm volatile("ldmxcsr %0" : : "m"(Mxcsr));
  }

  EnvironnementFlottant(const EnvironnementFlottant&) = delete;
  EnvironnementFlottant& operator=(const EnvironnementFlottant&) = delete;

private:
  // x87: all six exceptions masked, 64-bit significand, round to nearest.
  static constexpr std::uint16_t MasqueX87 = 0x037F;
  // SSE: all six exceptions masked, round to nearest, no flag.
  static constexpr std::uint32_t MasqueSse = 0x1F80;

  std::uint16_t Controle;
  std::uint32_t Mxcsr;
  bool Complet;
  std::fenv_t Environnement;
};
