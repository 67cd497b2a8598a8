// SPDX-License-Identifier: GPL-3.0-or-later
// What a written number may look like: the fixed form, the exponent form, INF or NAN.
#pragma once

#include <string_view>

#include "fuzz/Require.h"

inline bool IsWrittenNumber(std::string_view t, char separator) {
  if (t == "NAN" || t == "INF" || t == "-INF") return true;
  if (t.empty() || t.size() > 38) return false;
  std::size_t i = t[0] == '-' ? 1 : 0;
  auto digits = [&] {
    const std::size_t start = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    return i - start;
  };
  if (digits() == 0) return false;
  if (i < t.size() && t[i] == separator) {
    ++i;
    if (digits() == 0) return false;
  }
  if (i < t.size() && t[i] == 'E') {
    ++i;
    if (t[i - 2] == '0' || digits() == 0) return false;  // an exponent form never ends its digits in 0
  }
  return i == t.size();
}
