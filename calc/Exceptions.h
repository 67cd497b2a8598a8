// SPDX-License-Identifier: GPL-3.0-or-later
// The calculation's own failures: a text that is not a number, and the
// floating-point errors with their French messages (Latin-1).
#pragma once

#include "base/Exception.h"

// A text that is not a number by the program's decimal rules.
class EConvertError : public Exception {
public:
  using Exception::Exception;
  const char* ClassName() const noexcept override { return "EConvertError"; }
};

class EMathError : public Exception {
public:
  using Exception::Exception;
  const char* ClassName() const noexcept override { return "EMathError"; }
};

class EInvalidOp : public EMathError {
public:
  EInvalidOp() : EMathError("Op\xE9ration en virgule flottante incorrecte") {}
  const char* ClassName() const noexcept override { return "EInvalidOp"; }
};

class EZeroDivide : public EMathError {
public:
  EZeroDivide() : EMathError("Division par z\xE9ro en virgule flottante") {}
  const char* ClassName() const noexcept override { return "EZeroDivide"; }
};

class EOverflow : public EMathError {
public:
  EOverflow() : EMathError("D\xE9" "bordement en virgule flottante") {}
  const char* ClassName() const noexcept override { return "EOverflow"; }
};
