// SPDX-License-Identifier: GPL-3.0-or-later
// Floating-point states that a caller may leave when it calls the conversions or
// the calculation, and the parts of the environment that must come back as found.
#pragma once

#include <cfenv>
#include <cstdint>
#include <fpu_control.h>
#include <ostream>

struct Environment {
  std::uint16_t controlWord;
  std::uint16_t x87Flags;  // the six exception flags of the status word
  std::uint32_t mxcsr;

  static Environment Now() {
    std::fenv_t e;
    std::fegetenv(&e);
    return {e.__control_word, static_cast<std::uint16_t>(e.__status_word & 0x3F), e.__mxcsr};
  }
  friend bool operator==(const Environment&, const Environment&) = default;
  friend std::ostream& operator<<(std::ostream& o, const Environment& e) {
    return o << std::hex << "control word " << e.controlWord << ", x87 flags " << e.x87Flags << ", mxcsr " << e.mxcsr
             << std::dec;
  }
};

// Each flag raised by an operation that raises it, on the unit named.
enum Raised : unsigned {
  None = 0,
  X87Inexact = 1 << 0,
  X87Errors = 1 << 1,  // invalid operation, division by zero, overflow
  X87Underflow = 1 << 2,
  SseInexact = 1 << 3,
  SseErrors = 1 << 4,
};

struct CallerState {
  const char* name;
  int rounding;
  fpu_control_t precision;  // _FPU_EXTENDED or _FPU_DOUBLE
  unsigned raised;

  // Sets the state; Reset puts back the program's own.
  void Apply() const {
    Reset();
    fpu_control_t cw;
    _FPU_GETCW(cw);
    cw = (cw & ~_FPU_EXTENDED) | precision;
    _FPU_SETCW(cw);
    std::fesetround(rounding);
    volatile long double zero = 0, one = 1, three = 3, big = 1e4000L, tiny = 1e-4000L;
    volatile double zeroD = 0, oneD = 1, threeD = 3;
    if (raised & X87Inexact) zero = one / three;
    if (raised & X87Errors) zero = (zero - zero) / (zero - zero) + one / (zero - zero) + big * big;
    if (raised & X87Underflow) zero = tiny * tiny;
    if (raised & SseInexact) zeroD = oneD / threeD;
    if (raised & SseErrors) zeroD = (zeroD - zeroD) / (zeroD - zeroD) + oneD / (zeroD - zeroD) + 1e300 * (oneD * 1e300);
  }

  static void Reset() {
    std::feclearexcept(FE_ALL_EXCEPT);
    std::fesetround(FE_TONEAREST);
    fpu_control_t cw;
    _FPU_GETCW(cw);
    cw = (cw & ~_FPU_EXTENDED) | _FPU_EXTENDED;
    _FPU_SETCW(cw);
  }
};

inline constexpr CallerState CallerStates[] = {
    {"clean", FE_TONEAREST, _FPU_EXTENDED, None},
    {"inexact raised, as the window leaves it", FE_TONEAREST, _FPU_EXTENDED, X87Inexact | SseInexact},
    {"inexact raised, rounding upward", FE_UPWARD, _FPU_EXTENDED, X87Inexact | SseInexact},
    {"inexact raised, rounding downward, 53-bit significand", FE_DOWNWARD, _FPU_DOUBLE, X87Inexact},
    {"rounding toward zero, 53-bit significand", FE_TOWARDZERO, _FPU_DOUBLE, None},
    {"x87 errors raised", FE_TONEAREST, _FPU_EXTENDED, X87Errors | SseInexact},
    {"x87 underflow raised", FE_TONEAREST, _FPU_EXTENDED, X87Underflow},
    {"SSE errors raised", FE_TONEAREST, _FPU_EXTENDED, X87Inexact | SseErrors},
};
