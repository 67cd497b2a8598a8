// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Application.h"
#include "tests/support/TestApplication.h"

#include <QByteArray>

std::unique_ptr<TApplication> MakeTestApplication(int& argc, char** argv) {
  // A run at another density names a screen of as many more device pixels.
  const QByteArray screen = qgetenv("PRAVOLIN_OFFSCREEN_SCREEN");
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + (screen.isEmpty() ? QByteArray(PRAVOLIN_OFFSCREEN_SCREEN) : screen));
  return std::make_unique<TApplication>(argc, argv);
}
