// The program's exceptions: every failure carries a French message in the
// program's 8-bit character set (Latin-1), shown by the application's error box.
#pragma once

#include <exception>
#include <string>
#include <utility>

class Exception : public std::exception {
public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const std::string& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }
  // Name of the exception's kind, as the start-up failure box shows it.
  virtual const char* ClassName() const noexcept { return "Exception"; }

private:
  std::string message_;
};

// The silent kind: the error box shows nothing for it.
class EAbort : public Exception {
public:
  using Exception::Exception;
  const char* ClassName() const noexcept override { return "EAbort"; }
};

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
