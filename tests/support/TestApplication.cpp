// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Application.h"
#include "tests/support/TestApplication.h"

std::unique_ptr<TApplication> MakeTestApplication(int& argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" PRAVOLIN_OFFSCREEN_SCREEN);
  return std::make_unique<TApplication>(argc, argv);
}
