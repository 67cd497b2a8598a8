// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/Faces.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QResource>

#include <string>

#include "base/Exception.h"

namespace {

void AddFace(const char* name) {
  // Read in place from the program's own pages: the resources are stored uncompressed.
  const QResource resource(QStringLiteral(":/faces/") + QLatin1String(name));
  if (!resource.isValid() ||
      QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
          reinterpret_cast<const char*>(resource.data()), static_cast<qsizetype>(resource.size()))) < 0)
    throw Exception(std::string("Police illisible : ") + name);
}

}  // namespace

void AddProgramFaces() {
  static const bool added = [] {
    for (const char* name : {"PravolinSans-11.bdf", "PravolinSans-13.bdf", "PravolinSans-Bold-16.bdf"}) AddFace(name);
    return true;
  }();
  (void)added;
}
