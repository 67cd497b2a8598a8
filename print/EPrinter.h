// SPDX-License-Identifier: GPL-3.0-or-later
// A print that could not be done, with what went wrong in French.
#pragma once

#include "base/Exception.h"

class EPrinter : public Exception {
public:
  using Exception::Exception;
  const char* ClassName() const noexcept override { return "EPrinter"; }
};
