// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Application.h"

#include <QCloseEvent>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>

#include <cxxabi.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>

#include "app/Display.h"
#include "assets/Pictures.h"
#include "base/Exception.h"
#include "base/Latin1.h"
#include "calc/DecimalText.h"
#include "ui/Controls.h"
#include "ui/HandlerErrors.h"
#include "ui/MessageForm.h"

namespace {

QString KindName(const std::exception& error) {
  if (const auto* own = dynamic_cast<const Exception*>(&error)) return QString::fromLatin1(own->ClassName());
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(typeid(error).name(), nullptr, nullptr, &status),
                                                  &std::free);
  return QString::fromLatin1(status == 0 ? name.get() : typeid(error).name());
}

// The pipe's write end for the signal handler; -1 while nobody listens.
volatile sig_atomic_t EndSignalPipe = -1;

void OnEndSignal(int signal) {
  const int savedErrno = errno;
  const char byte = static_cast<char>(signal);
  if (EndSignalPipe >= 0) (void)!write(EndSignalPipe, &byte, 1);
  errno = savedErrno;
}

QString MessageOf(const std::exception& error) {
  if (const auto* own = dynamic_cast<const Exception*>(&error)) return FromLatin1(own->Message());
  return QString::fromLocal8Bit(error.what());
}

}  // namespace

QString ProgramTitle(const QString& programFile) {
  QString name = programFile.mid(programFile.lastIndexOf(QLatin1Char('/')) + 1);
  const qsizetype dot = name.indexOf(QLatin1Char('.'));
  if (dot >= 0) name.truncate(dot);
  return name.left(1) + name.mid(1).toLower();
}

QString ErrorBoxText(const QString& message) {
  if (!message.isEmpty() && message.back().unicode() > '.') return message + QLatin1Char('.');
  return message;
}

QString StartupFailureText(const QString& kind, const QString& module, const void* address,
                           const QString& message) {
  const QString where = QStringLiteral("%1").arg(reinterpret_cast<quintptr>(address), 8, 16, QLatin1Char('0')).toUpper();
  const bool stop = !message.isEmpty() && !message.endsWith(QLatin1Char('.'));
  return QStringLiteral("Exception %1 dans le module %2 à %3.\n%4%5")
      .arg(kind, module, where, message, stop ? QStringLiteral(".") : QString());
}

TApplication::TApplication(int& argc, char** argv) : QApplication(ChoosePlatform(argc, argv), argv), FHints(this) {
  FTitle = ProgramTitle(applicationFilePath());
  SetApplicationTitle(FTitle);
  // The program's identity on the desktop is its own, whatever its file is
  // named: X11's window class is the application's name, and its instance,
  // unless the user names one, would be the file's name; the Wayland app id
  // is the desktop file's name. Qt reads them when it makes the first window.
  setApplicationName(QString::fromLatin1(WindowClass));
  if (!qEnvironmentVariableIsSet("RESOURCE_NAME")) qputenv("RESOURCE_NAME", InstanceName);
  setDesktopFileName(QString::fromLatin1(DesktopId));
  LoadQtTranslations();
  setWindowIcon(ApplicationIcon());
  setStyle(QStringLiteral("Windows"));
  setPalette(ClassicPalette());
  installEventFilter(&FHints);
  // Sees every event: the main window's closing, the boxes' captions.
  installEventFilter(this);
  ReadRegionalSettings();
  ListenForEndSignals();
  // Every handler hands what it failed with to this one display.
  SetErrorDisplay([](std::exception_ptr error) { static_cast<TApplication*>(qApp)->ShowException(error); });
}

TApplication::~TApplication() {
  DestroyForms();
  SetErrorDisplay(nullptr);
  EndSignalPipe = -1;
  delete EndSignalNotifier;
  for (const int end : EndSignals)
    if (end >= 0) close(end);
}

void TApplication::ListenForEndSignals() {
  if (pipe2(EndSignals, O_CLOEXEC | O_NONBLOCK) != 0) {
    std::fprintf(stderr, "Pas de tube pour les signaux de fin : %s\n", std::strerror(errno));
    return;
  }
  EndSignalPipe = EndSignals[1];
  EndSignalNotifier = new QSocketNotifier(EndSignals[0], QSocketNotifier::Read, this);
  connect(EndSignalNotifier, &QSocketNotifier::activated, this, [this] {
    char bytes[16];
    while (read(EndSignals[0], bytes, sizeof bytes) > 0) {
    }
    RequestEnd();
  });
  struct sigaction action = {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) sigaction(signal, &action, nullptr);
}

void TApplication::RequestEnd() {
  // Ends every running loop, a modal showing's too, with the main one.
  exit(0);
}

void TApplication::LoadQtTranslations() {
  // The texts of Qt's own menus and dialogs, such as an entry field's context
  // menu, in French whatever the user's language: the program speaks French
  // only.
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (QtTranslations.load(QStringLiteral("qtbase_fr"), folder))
    installTranslator(&QtTranslations);
  else
    std::fprintf(stderr, "Traductions de Qt introuvables dans %s : les menus de Qt resteront en anglais\n",
                 qPrintable(QDir::toNativeSeparators(folder)));
}

void TApplication::ReadRegionalSettings() {
  const QString point = QLocale::system().decimalPoint();
  std::string answer;
  if (point.size() == 1 && point.front().unicode() <= 0xFF) answer = static_cast<char>(point.front().unicode());
  DefinirSeparateurDecimal(ChoisirSeparateurDecimal(answer));
}

bool TApplication::event(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) ReadRegionalSettings();
  return QApplication::event(event);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  // The last resort: the program's own handlers catch their errors at their
  // edge, so only an error raised outside them arrives here, past frames of
  // Qt's that it skipped. A control that holds the mouse then leaves its
  // pressed or dragging state.
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    ShowException(std::current_exception());
    return true;
  }
}

void TApplication::ShowException(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    ShowErrorMessage(FTitle, ErrorBoxText(MessageOf(e)));
  } catch (...) {
    ShowErrorMessage(FTitle, QString());
  }
}

void TApplication::Adopt(QWidget* form, std::function<void()> forget) {
  if (!MainWindow) {
    MainWindow = form;
    SetMainWindow(form);
  }
  Forms.push_back({form, std::move(forget)});
}

bool TApplication::eventFilter(QObject* watched, QEvent* event) {
  // Closing the main window ends the run; the window stays on screen until it
  // is destroyed after the loop.
  if (watched == MainWindow && event->type() == QEvent::Close) {
    event->ignore();
    RequestEnd();
    return true;
  }
  // A window or box whose title is empty shows it empty, as the main window
  // shows its own: once its native window exists, and after every change.
  if (event->type() == QEvent::Show || event->type() == QEvent::WindowTitleChange) {
    const auto* widget = qobject_cast<const QWidget*>(watched);
    if (widget && widget->isWindow() && widget->windowTitle().isEmpty() &&
        (widget->windowType() == Qt::Window || widget->windowType() == Qt::Dialog))
      ShowEmptyCaption(widget);
  }
  return QApplication::eventFilter(watched, event);
}

void TApplication::DestroyForms() {
  while (!Forms.empty()) {
    const TOwnedForm owned = Forms.back();
    Forms.pop_back();
    if (owned.Form == MainWindow) MainWindow = nullptr;
    delete owned.Form;
    owned.Forget();
  }
}

int TApplication::Run(const std::function<void()>& createForms) {
  try {
    createForms();
  } catch (...) {
    DestroyForms();
    ShowStartupFailure(std::current_exception());
    return 1;
  }
  MainWindow->show();
  exec();
  DestroyForms();
  return 0;
}

void TApplication::ShowStartupFailure(std::exception_ptr error) {
  const QString module = applicationFilePath().mid(applicationFilePath().lastIndexOf(QLatin1Char('/')) + 1);
  QString text;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    text = StartupFailureText(KindName(e), module, &e, MessageOf(e));
  } catch (...) {
    text = StartupFailureText(QStringLiteral("Exception"), module, nullptr, QString());
  }
  ShowErrorMessage(QStringLiteral("Erreur d'application"), text);
}
