// SPDX-License-Identifier: GPL-3.0-or-later
// The floating-point environment of a calculation: saved, set to its known mode
// (every exception masked, 64-bit significand, round to nearest), and given back
// as found, flags included.
//
// On these processors reading the x87 status word costs about as much as a short
// conversion, clearing it three times that, and glibc's fegetenv/fesetenv (the
// whole x87 environment) ten times that. A caller almost always has every
// exception masked and at most the inexact flag raised (the window's own
// arithmetic raises it), so that state is kept with the control word and one
// read of the status at each end; the calculation only ever looks at the
// invalid-operation, division-by-zero and overflow flags, which such a caller
// has not raised. Any other state is saved and restored whole.
#pragma once

#include <cfenv>
#include <cstdint>

static_assert(sizeof(long double) == 16 && __x86_64__, "the calculation runs on the x86-64 x87 unit");

// The error flags (invalid operation, division by zero, overflow) raised on
// either unit, as fetestexcept reports them.
inline int DrapeauxErreur() noexcept {
  std::uint16_t x87;
  std::uint32_t sse;
  asm volatile("fnstsw %0" : "=a"(x87) : : "memory");
  asm volatile("stmxcsr %0" : "=m"(sse) : : "memory");
  return (x87 | sse) & (FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
}

// The x87 unit alone, which does all the arithmetic of the conversions.
class ModeX87 {
public:
  ModeX87() noexcept {
    asm volatile("fnstcw %0" : "=m"(Controle));
    asm volatile("fnstsw %0" : "=a"(Etat));
    // Every exception masked, nothing raised but inexact, no stack fault.
    Courant = (Controle & Drapeaux) == Drapeaux && (Etat & 0xFF & ~FE_INEXACT) == 0;
    if (!Courant) {
      std::fegetenv(&Environnement);
      asm volatile("fnclex");
    }
    if (Controle != Mode) Charger(Mode);
  }

  ~ModeX87() {
    if (!Courant) {
      std::fesetenv(&Environnement);
      return;
    }
    std::uint16_t etat;
    asm volatile("fnstsw %0" : "=a"(etat) : : "memory");
    if ((etat & Drapeaux) != (Etat & Drapeaux)) {
      asm volatile("fnclex" : : : "memory");
      if (Etat & FE_INEXACT) LeverInexact();
    }
    if (Controle != Mode) Charger(Controle);
  }

  ModeX87(const ModeX87&) = delete;
  ModeX87& operator=(const ModeX87&) = delete;

private:
  // All six exceptions masked, 64-bit significand, round to nearest.
  static constexpr std::uint16_t Mode = 0x037F;
  // The six exception flags of the status word, the denormal operand included,
  // and their six masks in the control word.
  static constexpr std::uint16_t Drapeaux = 0x3F;

  static void Charger(std::uint16_t controle) noexcept { asm volatile("fldcw %0" : : "m"(controle) : "memory"); }

  // 1 + 2^-70 is inexact at every precision, and raises nothing else.
  static void LeverInexact() noexcept {
    static constexpr float infime = 0x1p-70f;
    long double somme;
    asm volatile("fld1\n\tfadds %1" : "=t"(somme) : "m"(infime) : "memory");
  }

  std::uint16_t Controle;
  std::uint16_t Etat;
  bool Courant;
  std::fenv_t Environnement;
};

// Both units, for the calculation, whose library functions may also use SSE.
class EnvironnementFlottant {
public:
  EnvironnementFlottant() noexcept {
    asm volatile("stmxcsr %0" : "=m"(Mxcsr));
    // Flags other than these would read as errors of the calculation.
    constexpr std::uint32_t admis = FE_INEXACT | FE_UNDERFLOW | 0x02;  // 0x02: denormal operand
    if ((Mxcsr & ~admis) != Mode) Charger(Mode);
  }

  ~EnvironnementFlottant() { Charger(Mxcsr); }

  EnvironnementFlottant(const EnvironnementFlottant&) = delete;
  EnvironnementFlottant& operator=(const EnvironnementFlottant&) = delete;

private:
  // All six exceptions masked, round to nearest, no flag.
  static constexpr std::uint32_t Mode = 0x1F80;

  static void Charger(std::uint32_t mxcsr) noexcept { asm volatile("ldmxcsr %0" : : "m"(mxcsr) : "memory"); }

  std::uint32_t Mxcsr;
  ModeX87 X87;
};
