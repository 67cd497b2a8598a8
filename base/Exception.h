// SPDX-License-Identifier: GPL-3.0-or-later
// The root of the program's exceptions: every failure carries a French message
// in the program's 8-bit character set (Latin-1), which the application's error
// box shows. Each layer derives its own kinds from it.
#pragma once

#include <exception>
#include <string>
#include <utility>

class Exception : public std::exception {
public:
  explicit Exception(std::string message) : FMessage(std::move(message)) {}
  const std::string& Message() const noexcept { return FMessage; }
  const char* what() const noexcept override { return FMessage.c_str(); }
  // Name of the exception's kind, as the start-up failure box shows it.
  virtual const char* ClassName() const noexcept { return "Exception"; }

private:
  std::string FMessage;
};

// The silent kind: the error box shows nothing for it.
class EAbort : public Exception {
public:
  using Exception::Exception;
  const char* ClassName() const noexcept override { return "EAbort"; }
};
