// How long the printer waits for a scheduler that does not answer, shortened
// for a test: TPrinter::SetPatience, where the printer has it; a printer
// without it fails the test that needs it.
#pragma once

#include "print/Printer.h"

#include <gtest/gtest.h>

template <typename Printer>
void SetPatience(Printer& printer, int milliseconds) {
  if constexpr (requires { printer.SetPatience(milliseconds); })
    printer.SetPatience(milliseconds);
  else
    ADD_FAILURE() << "TPrinter has no SetPatience(int milliseconds)";
}

// What the tests give a scheduler that does not answer, in milliseconds.
constexpr int ShortPatience = 1500;
