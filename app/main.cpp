// The program's entry: the application object, then the main window and the
// About box, then the event loop.
#include "APropos.h"
#include "Application.h"
#include "Main.h"

int main(int argc, char* argv[]) {
  TApplication application(argc, argv);
  return application.Run([&application] {
    application.CreateForm(MainForm);
    application.CreateForm(AboutBox);
  });
}
