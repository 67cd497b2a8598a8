// SPDX-License-Identifier: GPL-3.0-or-later
// A fuzz target's check: a broken promise stops the run on the input that broke it.
#pragma once

#include <cstdlib>

inline void Require(bool condition) {
  if (!condition) std::abort();
}
