// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Display.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <bitset>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, std::strlen(name), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

// The value of a Qt option, written -name or --name, or null.
const char* OptionValue(int argc, char** argv, std::string_view name) {
  for (int i = 1; i + 1 < argc; ++i) {
    std::string_view argument = argv[i];
    if (argument.starts_with("--")) argument.remove_prefix(1);
    if (argument.size() == name.size() + 1 && argument.front() == '-' && argument.substr(1) == name) return argv[i + 1];
  }
  return nullptr;
}

// A Wayland session, where Qt would open its windows on Wayland itself.
bool WaylandSession() {
  const char* session = std::getenv("XDG_SESSION_TYPE");
  const char* display = std::getenv("WAYLAND_DISPLAY");
  return (session && std::strcmp(session, "wayland") == 0) || (display && *display);
}

// The platform the user names, by the -platform argument or QT_QPA_PLATFORM, or null.
const char* NamedPlatform(int argc, char** argv) {
  if (const char* given = OptionValue(argc, argv, "platform")) return given;
  if (const char* given = std::getenv("QT_QPA_PLATFORM"); given && *given) return given;
  return nullptr;
}

// The platforms Qt tries, in the order it tries them, separated by ';'.
std::string_view PlatformList(int argc, char** argv) {
  if (const char* given = NamedPlatform(argc, argv)) return given;
  return "xcb";
}

// X11 alone, with or without options after a colon.
bool X11Only(std::string_view platforms) {
  return platforms.substr(0, platforms.find(':')) == "xcb";
}

// Connects to the display. A server that resets while the connection is set
// up closes it under libxcb's write, whose SIGPIPE would end the program
// without a word: the signal is held back for the calling thread meanwhile and
// taken, so the failure is reported as a display that does not open.
xcb_connection_t* ConnectWithoutSigpipe(const char* display) {
  sigset_t pipe, before;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, &before);
  xcb_connection_t* connection = xcb_connect(display, nullptr);
  if (!sigismember(&before, SIGPIPE)) {
    const timespec now{0, 0};
    while (sigtimedwait(&pipe, nullptr, &now) == SIGPIPE) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return connection;
}

// How long the display has to answer the connection's setup, in seconds. A
// server on the machine answers within tens of milliseconds even on a busy
// one; a server that took the connection while it reset never answers, and
// libxcb waits for its answer without a bound, as Qt's own connection would.
constexpr int SetupPatience = 10;

// For GiveUp: the descriptors open before the connection began, and whether
// the patience ran out.
std::bitset<1024> OpenBefore;
volatile sig_atomic_t GaveUp = 0;

// The patience over: each socket opened since the connection began, libxcb's
// waiting for the server's answer, is shut down, which ends libxcb's wait with
// a failed connection.
void GiveUp(int) {
  GaveUp = 1;
  for (int fd = 0; fd < int(OpenBefore.size()); ++fd) {
    struct stat status;
    if (!OpenBefore[fd] && fstat(fd, &status) == 0 && S_ISSOCK(status.st_mode)) shutdown(fd, SHUT_RDWR);
  }
}

// Connects to the display, waiting for its answer up to SetupPatience: null
// when it has not answered by then. A timer's signal ends the wait, since
// libxcb's own takes no bound.
xcb_connection_t* ConnectWithinPatience(const char* display) {
  for (int fd = 0; fd < int(OpenBefore.size()); ++fd) OpenBefore[fd] = fcntl(fd, F_GETFD) != -1;
  GaveUp = 0;
  struct sigaction giveUp {}, before {};
  giveUp.sa_handler = GiveUp;
  giveUp.sa_flags = SA_RESTART;
  sigemptyset(&giveUp.sa_mask);
  sigaction(SIGALRM, &giveUp, &before);
  const itimerval patience{{0, 0}, {SetupPatience, 0}}, off{};
  setitimer(ITIMER_REAL, &patience, nullptr);
  xcb_connection_t* connection = ConnectWithoutSigpipe(display);
  setitimer(ITIMER_REAL, &off, nullptr);
  sigaction(SIGALRM, &before, nullptr);
  if (GaveUp) {
    xcb_disconnect(connection);
    return nullptr;
  }
  return connection;
}

}  // namespace

int& ChoosePlatform(int& argc, char** argv) {
  if (!NamedPlatform(argc, argv) && WaylandSession()) qputenv("QT_QPA_PLATFORM", "xcb");
  return argc;
}

TDisplayCheck::TDisplayCheck(int argc, char** argv) {
  if (!X11Only(PlatformList(argc, argv))) return;
  const char* display = OptionValue(argc, argv, "display");
  if (!display) display = std::getenv("DISPLAY");
  // Without XWayland a Wayland session has no X11 display; the window can
  // still open on Wayland itself, when asked.
  const std::string waylandWay = !NamedPlatform(argc, argv) && WaylandSession()
                                     ? " Dans une session Wayland, le programme passe par XWayland ; avec "
                                       "QT_QPA_PLATFORM=wayland, il s'ouvre directement sur Wayland."
                                     : "";
  if (!display || !*display) {
    FFailure = "Impossible d'ouvrir l'affichage : la variable DISPLAY n'est pas définie." + waylandWay;
    return;
  }
  Connection = ConnectWithinPatience(display);
  if (!Connection || xcb_connection_has_error(Connection) != 0) {
    Close();
    FFailure = std::string("Impossible d'ouvrir l'affichage « ") + display + " »." + waylandWay;
  }
}

void TDisplayCheck::Close() {
  if (Connection) xcb_disconnect(Connection);
  Connection = nullptr;
}

void ShowEmptyCaption(const QWidget* window) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection || !window->testAttribute(Qt::WA_WState_Created)) return;
  // Interned once: the names stand for the same atoms as long as the server runs.
  static const xcb_atom_t NetWmName = Atom(connection, "_NET_WM_NAME");
  static const xcb_atom_t Utf8String = Atom(connection, "UTF8_STRING");
  const auto id = static_cast<xcb_window_t>(window->winId());
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, NetWmName, Utf8String, 8, 0, nullptr);
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
  xcb_flush(connection);
}
