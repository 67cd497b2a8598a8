// The program's entry: the application object, then the main window and the
// About box, then the event loop.
#include "APropos.h"
#include "Application.h"
#include "Main.h"
#include "Pictures.h"

#include <fontconfig/fontconfig.h>

#include <future>

int main(int argc, char* argv[]) {
  // What the window waits for and Qt is not needed for, done on other cores
  // while Qt connects to the display: the font configuration its font
  // database is read from (the future waits for it when main returns), and
  // the pictures.
  const std::future<void> fontConfiguration = std::async(std::launch::async, [] { FcInit(); });
  PrechargerImages();
  TApplication application(argc, argv);
  return application.Run([&application] {
    application.CreateForm(MainForm);
    application.CreateForm(AboutBox);
  });
}
