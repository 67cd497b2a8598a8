// SPDX-License-Identifier: GPL-3.0-or-later
// Saves a rectangle of the X screen as a PNG, for the tests that run the real
// program: pravolin-capture FILE X Y WIDTH HEIGHT.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char* argv[]) {
  QGuiApplication application(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() != 6) {
    std::fprintf(stderr, "usage: pravolin-capture FILE X Y WIDTH HEIGHT\n");
    return 2;
  }
  const QPixmap shot =
      QGuiApplication::primaryScreen()->grabWindow(0, args[2].toInt(), args[3].toInt(), args[4].toInt(), args[5].toInt());
  return shot.save(args[1], "PNG") ? 0 : 1;
}
