// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/Failure.h"

#include <QtGlobal>

namespace {

// Null until a test main calls SetTestFailure; as long as it is null, FailTest ends the process.
void (*Fail)(const QString&) = nullptr;

}  // namespace

void SetTestFailure(void (*fail)(const QString&)) { Fail = fail; }

void FailTest(const QString& why) {
  if (!Fail) qFatal("test failure outside a test: %s", qPrintable(why));
  Fail(why);
}
