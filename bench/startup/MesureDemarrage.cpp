// SPDX-License-Identifier: GPL-3.0-or-later
// Starts a GUI program on the current X display and reports, on one line, the
// milliseconds until its first top-level window is mapped (the X server
// exposes it then) and the program's peak resident memory in kilobytes,
// measured once it has had time to paint and settle.
// usage: mesure-demarrage PROGRAM
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mesure-demarrage PROGRAM\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "no X display\n");
    return 2;
  }
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);

  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execl(argv[1], argv[1], static_cast<char*>(nullptr));
    _exit(127);
  }
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapNotify && !event.xmap.override_redirect) break;
  }
  const auto mapped = std::chrono::steady_clock::now();

  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  kill(child, SIGTERM);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  XCloseDisplay(display);

  std::printf("%.1f %ld\n", std::chrono::duration<double, std::milli>(mapped - start).count(), usage.ru_maxrss);
  return 0;
}
