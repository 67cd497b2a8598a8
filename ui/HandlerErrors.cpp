// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/HandlerErrors.h"

#include <cstdio>

namespace {

TErrorDisplay Display = nullptr;

}  // namespace

void SetErrorDisplay(TErrorDisplay display) noexcept { Display = display; }

void ShowHandlerError(std::exception_ptr error) noexcept {
  if (!error) return;
  if (Display) {
    try {
      Display(error);
      return;
    } catch (...) {
      // The display itself failed: the error is written out below instead.
    }
  }
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "Exception\n");
  }
}
