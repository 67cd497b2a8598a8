// SPDX-License-Identifier: GPL-3.0-or-later
// The program's entry: the display checked, the application object, then the
// main window and the About box, then the event loop.
#include <cstdio>
#include <string>

#include "app/Application.h"
#include "app/Display.h"
#include "app/Forms.h"

int main(int argc, char* argv[]) {
  TDisplayCheck display(argc, argv);
  if (!display.Failure().empty()) {
    std::fprintf(stderr, "%s\n", display.Failure().c_str());
    return 1;
  }
  TApplication application(argc, argv);
  display.Close();
  return application.Run([&application] { CreateForms(application); });
}
