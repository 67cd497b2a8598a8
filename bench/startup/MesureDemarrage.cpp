// SPDX-License-Identifier: GPL-3.0-or-later
// Starts a GUI program on the current X display and reports, on one line:
// the milliseconds until its first top-level window is mapped, the
// milliseconds until that window's pixels show its content (its first painted
// frame), its resident memory in kilobytes read just after that frame has
// settled, and its peak resident memory.
//
// What counts as content is told on the command line:
//   --colour X,Y,RRGGBB   the pixel at X,Y of the window has that colour
//                         (an entry field's yellow for the program)
//   --ink X,Y,W,H         that rectangle holds both the window's light
//                         background and dark letters (a label's text)
// usage: mesure-demarrage (--colour X,Y,RRGGBB | --ink X,Y,W,H) PROGRAM
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

struct TContent {
  bool Colour = false;
  int X = 0, Y = 0, W = 1, H = 1;
  unsigned long Rgb = 0;
};

bool ParseContent(const char* kind, const char* value, TContent& content) {
  if (std::strcmp(kind, "--colour") == 0) {
    content.Colour = true;
    return std::sscanf(value, "%d,%d,%lx", &content.X, &content.Y, &content.Rgb) == 3;
  }
  if (std::strcmp(kind, "--ink") == 0)
    return std::sscanf(value, "%d,%d,%d,%d", &content.X, &content.Y, &content.W, &content.H) == 4 && content.W > 0 &&
           content.H > 0;
  return false;
}

// Before its first frame the window shows what lay beneath it (the black root
// of a server started with -br) or an error while it is not yet viewable.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

bool ShowsContent(Display* display, Window window, const TContent& content) {
  XImage* image = XGetImage(display, window, content.X, content.Y, content.W, content.H, AllPlanes, ZPixmap);
  if (!image) return false;
  bool shown = false;
  if (content.Colour) {
    shown = (XGetPixel(image, 0, 0) & 0xFFFFFF) == content.Rgb;
  } else {
    int light = 0, dark = 0;
    for (int y = 0; y < content.H; ++y)
      for (int x = 0; x < content.W; ++x) {
        const unsigned long pixel = XGetPixel(image, x, y);
        const unsigned sum = ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
        if (sum >= 3 * 0xC0) ++light;
        if (sum < 3 * 0x50) ++dark;
      }
    shown = dark >= 4 && light * 2 >= content.W * content.H;
  }
  XDestroyImage(image);
  return shown;
}

long ResidentKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

double Milliseconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

}  // namespace

int main(int argc, char* argv[]) {
  TContent content;
  if (argc != 4 || !ParseContent(argv[1], argv[2], content)) {
    std::fprintf(stderr, "usage: mesure-demarrage (--colour X,Y,RRGGBB | --ink X,Y,W,H) PROGRAM\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "no X display\n");
    return 2;
  }
  XSetErrorHandler(IgnoreErrors);
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);

  const auto start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execl(argv[3], argv[3], static_cast<char*>(nullptr));
    _exit(127);
  }
  Window window = 0;
  while (!window) {
    if (XPending(display) == 0) {
      int status = 0;
      if (waitpid(child, &status, WNOHANG) == child) {
        std::fprintf(stderr, "%s ended before it showed a window (status %d)\n", argv[3], status);
        return 1;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(500));
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapNotify && !event.xmap.override_redirect) window = event.xmap.window;
  }
  const auto mapped = Clock::now();
  // Polled every half millisecond: often enough for the figure, seldom enough
  // to leave the measured program its core.
  while (!ShowsContent(display, window, content) && Milliseconds(mapped, Clock::now()) < 10000)
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  const auto painted = Clock::now();

  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const long resident = ResidentKilobytes(child);
  kill(child, SIGTERM);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  XCloseDisplay(display);

  std::printf("%.1f %.1f %ld %ld\n", Milliseconds(start, mapped), Milliseconds(start, painted), resident,
              usage.ru_maxrss);
  return 0;
}
