// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: the program's title and icon, its windows, the
// event loop and its end, the error box for what an event handler fails with,
// the tool tips and the re-reading of the regional settings.
#pragma once

#include <QApplication>
#include <QSocketNotifier>
#include <QTranslator>

#include <exception>
#include <functional>
#include <vector>

#include "app/Hints.h"

class TApplication : public QApplication {
  Q_OBJECT

public:
  // The program's names for the desktop: its X11 window class and, in lower
  // case, the instance; and the name of its desktop file, which is also its
  // Wayland app id and its AppStream id.
  static constexpr const char* WindowClass = "Pravolin";
  static constexpr const char* InstanceName = "pravolin";
  static constexpr const char* DesktopId = "io.github.quellamor.Pravolin";

  TApplication(int& argc, char** argv);
  ~TApplication() override;

  // The program's name as the user sees it; it captions the error box.
  QString Title() const { return FTitle; }
  THintController& Hints() { return FHints; }

  // Makes a window; the first one made is the main window, whose closing ends
  // the run. The windows are destroyed after the loop, the last made first.
  template <class TForm>
  void CreateForm(TForm*& reference) {
    reference = nullptr;
    reference = new TForm(MainWindow);
    Adopt(reference, [&reference] { reference = nullptr; });
  }

  // Runs `createForms`, shows the main window and runs the event loop until
  // the main window closes. Returns the exit code: 0, or 1 when the windows
  // could not be made.
  int Run(const std::function<void()>& createForms);

  // The error box for an error an event handler failed with; the one error
  // display of the program, installed for every handler at start-up.
  void ShowException(std::exception_ptr error);

  // Reads the decimal separator from the user's regional settings.
  static void ReadRegionalSettings();

  bool notify(QObject* receiver, QEvent* event) override;

protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void LoadQtTranslations();
  // SIGTERM, SIGHUP and SIGINT, the ways the end of a login or of a terminal
  // reaches the program, become the end request on the GUI thread: the
  // handler writes to a pipe that a notifier watches.
  void ListenForEndSignals();
  void RequestEnd();
  void Adopt(QWidget* form, std::function<void()> forget);
  void DestroyForms();
  void ShowStartupFailure(std::exception_ptr error);

  QString FTitle;
  QTranslator QtTranslations;
  THintController FHints;
  int EndSignals[2] = {-1, -1};  // the pipe's read and write ends
  QSocketNotifier* EndSignalNotifier = nullptr;
  QWidget* MainWindow = nullptr;
  struct TOwnedForm {
    QWidget* Form;
    std::function<void()> Forget;
  };
  std::vector<TOwnedForm> Forms;
};

// The title from the program file's path: its name up to the first full stop,
// every letter after the first in lower case.
QString ProgramTitle(const QString& programFile);

// The error box's text: a full stop follows a message whose last character
// sorts after the full stop.
QString ErrorBoxText(const QString& message);

// The two lines of the start-up failure box.
QString StartupFailureText(const QString& kind, const QString& module, const void* address,
                           const QString& message);
