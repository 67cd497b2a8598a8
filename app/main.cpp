// SPDX-License-Identifier: GPL-3.0-or-later
// The program's entry: the display checked, the application object, then the
// main window and the About box, then the event loop.
#include <cstdio>
#include <string>

#include "app/Application.h"
#include "app/Display.h"
#include "app/Forms.h"

int main(int argc, char* argv[]) {
  if (const std::string failure = DisplayFailure(argc, argv); !failure.empty()) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    return 1;
  }
  TApplication application(argc, argv);
  return application.Run([&application] { CreateForms(application); });
}
