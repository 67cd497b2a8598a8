// SPDX-License-Identifier: GPL-3.0-or-later
// The program's entry: the display checked, the application object, then the
// main window and the About box, then the event loop.
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <future>
#include <string>

#include "app/Application.h"
#include "app/Display.h"
#include "app/Forms.h"

int main(int argc, char* argv[]) {
  if (const std::string failure = DisplayFailure(argc, argv); !failure.empty()) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    return 1;
  }
  // Qt's font database first waits for fontconfig to read its configuration
  // and font cache; reading it on another core while Qt connects to the
  // display takes that wait off the start-up. Nothing of the program runs
  // there, and the future is joined when main returns.
  const std::future<void> fontConfiguration = std::async(std::launch::async, [] { FcInit(); });
  TApplication application(argc, argv);
  return application.Run([&application] { CreateForms(application); });
}
