// SPDX-License-Identifier: GPL-3.0-or-later
// The main of every QtTest executable.
#include <QTest>

#include <cstdio>
#include <vector>

#include "app/Application.h"
#include "tests/support/Failure.h"
#include "tests/support/QtTestMain.h"
#include "tests/support/TestApplication.h"

namespace {

// Makers gather here while static initialisers run, before main, which builds the application, has
// the one registered maker make its test and runs it. The function-local static makes the list
// exist whichever source file registers first. A count other than one ends the run with exit code
// 2.
std::vector<TQtTestMaker>& Registered() {
  static std::vector<TQtTestMaker> makers;
  return makers;
}

}  // namespace

bool RegisterQtTest(TQtTestMaker make) {
  Registered().push_back(make);
  return true;
}

int main(int argc, char** argv) {
  const std::unique_ptr<TApplication> application = MakeTestApplication(argc, argv);
  if (Registered().size() != 1) {
    std::fprintf(stderr, "%zu test classes registered, one expected\n", Registered().size());
    return 2;
  }
  SetTestFailure([](const QString& why) { QTest::qFail(qPrintable(why), __FILE__, __LINE__); });
  // Made after the application, so the test and the widgets it still holds are destroyed before
  // it.
  const std::unique_ptr<QObject> test = Registered().front()();
  return QTest::qExec(test.get(), argc, argv);
}
