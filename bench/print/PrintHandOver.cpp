// SPDX-License-Identifier: GPL-3.0-or-later
// The time from "&Oui" in the print question to the print handler's return,
// by which the whole window has been handed to the scheduler and its answer
// read, for the real main window offscreen against a CUPS scheduler of the
// benchmark's own with an A4 queue at 600 dpi. Prints the median, the fastest
// and the slowest of RUNS prints, in milliseconds. Offscreen, or with
// QT_QPA_PLATFORM=xcb on the X display (under a window manager, the handler
// also waits for the window to be active again before it takes its image).
// usage: [QT_QPA_PLATFORM=xcb] bench-print-hand-over [RUNS]
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/Application.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/PrivateCups.h"
#include "tests/support/TestApplication.h"
#include "ui/Controls.h"
#include "ui/Main.h"

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
  const std::unique_ptr<TApplication> application = qgetenv("QT_QPA_PLATFORM") == "xcb"
                                                        ? std::make_unique<TApplication>(argc, argv)
                                                        : MakeTestApplication(argc, argv);
  TPrivateCups cups;
  cups.AddPrinter("Atelier", {"media-default=iso_a4_210x297mm", "printer-resolution-default=600dpi"});
  cups.SetDefault("Atelier");
  TMainForm window;
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;

  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    QElapsedTimer sinceYes;
    TModalAnswerer boxes({[&sinceYes](QWidget* box) {
      sinceYes.start();
      QTest::mouseClick(box->findChild<QPushButton*>("Oui"), Qt::LeftButton);
    }});
    QTest::mouseClick(window.SpeedButtonPrint, Qt::LeftButton);
    times.push_back(double(sinceYes.nsecsElapsed()) / 1e6);
    if (boxes.Seen().size() != 1 || static_cast<int>(cups.Jobs().size()) != run + 1) {
      std::fprintf(stderr, "print %d: %lld boxes, %zu jobs\n", run + 1, static_cast<long long>(boxes.Seen().size()),
                   cups.Jobs().size());
      return 1;
    }
  }
  std::sort(times.begin(), times.end());
  std::printf("\"&Oui\" to the handler's return, %d prints: median %.1f ms, fastest %.1f, slowest %.1f\n", runs,
              times[times.size() / 2], times.front(), times.back());
  return 0;
}
