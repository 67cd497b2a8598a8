// SPDX-License-Identifier: GPL-3.0-or-later
// The main of every GoogleTest executable that needs Qt: the tests run
// offscreen under the program's own application object, so that an error
// leaving an event handler meets the program's error box.
#include <gtest/gtest.h>

#include "app/Application.h"
#include "tests/support/Failure.h"
#include "tests/support/TestApplication.h"

int main(int argc, char** argv) {
  const std::unique_ptr<TApplication> application = MakeTestApplication(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  // Qt runs threads of its own: a death test runs the whole program again
  // rather than fork this one.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  SetTestFailure([](const QString& why) { ADD_FAILURE() << why.toStdString(); });
  return RUN_ALL_TESTS();
}
