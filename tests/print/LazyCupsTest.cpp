// SPDX-License-Identifier: GPL-3.0-or-later
// The program starts without libcups and loads it at the first print. This
// test is not linked with libcups, as the program is not: what the other
// print tests cannot see, since they call libcups themselves.
#include "app/Application.h"
#include "app/Forms.h"
#include "print/Printer.h"
#include "ui/APropos.h"
#include "ui/Main.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

bool CupsLoaded() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libcups.so");
}

}  // namespace

TEST(LazyCups, LoadedAtTheFirstPrintNotAtStartUp) {
  // The windows as the program makes them, shown.
  auto* app = static_cast<TApplication*>(QCoreApplication::instance());
  CreateForms(*app);
  MainForm->show();
  QCoreApplication::processEvents();
  EXPECT_FALSE(CupsLoaded());

  // No scheduler behind the socket: libcups is loaded, asked, and its failure told.
  const QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  setenv("CUPS_SERVER", (folder.path() + QStringLiteral("/cups.sock")).toLocal8Bit().constData(), 1);
  setenv("CUPS_SERVERROOT", folder.path().toLocal8Bit().constData(), 1);
  setenv("HOME", folder.path().toLocal8Bit().constData(), 1);
  unsetenv("LPDEST");
  unsetenv("PRINTER");
  std::string message = "(no error)";
  try {
    SharedPrinter().SetPageOrientation(orLandscape);
  } catch (const EPrinter& error) {
    message = error.Message();
  }
  EXPECT_EQ(message, std::string("Erreur syst\xE8me 2 : ") + std::strerror(ENOENT));
  EXPECT_TRUE(CupsLoaded());
}
