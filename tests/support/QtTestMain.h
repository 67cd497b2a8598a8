// SPDX-License-Identifier: GPL-3.0-or-later
// The QtTest main: the test class of the executable registers itself with
// PRAVOLIN_QTEST(TestClass), and the one main (QtTestMain.cpp) runs it
// offscreen under the program's own application object, so that an error
// leaving an event handler meets the program's error box.
#pragma once

#include <QObject>

#include <memory>

using TQtTestMaker = std::unique_ptr<QObject> (*)();

bool RegisterQtTest(TQtTestMaker make);

#define PRAVOLIN_QTEST(TestClass)                                                              \
  namespace {                                                                                  \
  const bool TestClass##Registered =                                                           \
      RegisterQtTest([]() -> std::unique_ptr<QObject> { return std::make_unique<TestClass>(); }); \
  }
