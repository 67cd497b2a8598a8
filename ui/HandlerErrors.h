// SPDX-License-Identifier: GPL-3.0-or-later
// Errors that end an event handler. A handler never lets an exception unwind
// through Qt's frames: it catches at its own edge and hands the error to the
// error display that the application installs once at start-up.
#pragma once

#include <exception>

using TErrorDisplay = void (*)(std::exception_ptr error);

void SetErrorDisplay(TErrorDisplay display) noexcept;

// Shows the error through the installed display; without one it is written
// to the standard error stream.
void ShowHandlerError(std::exception_ptr error) noexcept;

// Runs a handler; whatever it throws goes to the error display.
template <class THandler>
void RunHandler(THandler&& handler) noexcept {
  try {
    handler();
  } catch (...) {
    ShowHandlerError(std::current_exception());
  }
}
