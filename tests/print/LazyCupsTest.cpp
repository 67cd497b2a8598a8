// SPDX-License-Identifier: GPL-3.0-or-later
// The program never loads libcups: its print process does, at the first
// print. This test is not linked with libcups, as the program is not: what
// the other print tests cannot see, since they call libcups themselves.
#include "app/Application.h"
#include "app/Forms.h"
#include "print/Printer.h"
#include "ui/APropos.h"
#include "ui/Main.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

bool CupsLoaded(const QString& process = QStringLiteral("self")) {
  QFile maps(QStringLiteral("/proc/%1/maps").arg(process));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libcups.so");
}

// The processes this one started, by their numbers.
QStringList Children() {
  QStringList children;
  for (const QString& process : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(process));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray line = stat.readAll();
    // After the name in parentheses: the state, then the parent.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() > 1 && fields[1].toLongLong() == QCoreApplication::applicationPid()) children << process;
  }
  return children;
}

}  // namespace

TEST(LazyCups, LoadedByThePrintProcessAtTheFirstPrintNeverByTheProgram) {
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
  EXPECT_FALSE(CupsLoaded());
  const QStringList children = Children();
  ASSERT_EQ(children.size(), 1);
  EXPECT_TRUE(CupsLoaded(children[0]));
}
