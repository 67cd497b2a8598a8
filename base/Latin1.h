// SPDX-License-Identifier: GPL-3.0-or-later
// The edge between the core's texts, 8-bit Latin-1 strings, and Qt's.
#pragma once

#include <QString>

#include <string>

// A character outside Latin-1 becomes "?", which no number reading accepts.
inline std::string ToLatin1(const QString& text) {
  const QByteArray bytes = text.toLatin1();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

inline QString FromLatin1(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// A message from elsewhere (a service's or the system's words) for the
// program's 8-bit boxes: the typographic marks that have a plain equivalent
// take it (’ becomes ', “ ” become ", … becomes ...), the narrow and
// thin spaces a no-break space; what has none becomes "?".
inline std::string MessageToLatin1(const QString& text) {
  QString plain;
  plain.reserve(text.size());
  for (const QChar c : text) {
    switch (c.unicode()) {
      case 0x2018: case 0x2019: case 0x201A: case 0x2032: plain += QLatin1Char('\''); break;
      case 0x201C: case 0x201D: case 0x201E: case 0x2033: plain += QLatin1Char('"'); break;
      case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2212: plain += QLatin1Char('-'); break;
      case 0x2026: plain += QLatin1String("..."); break;
      case 0x2009: case 0x200A: case 0x202F: plain += QChar(0xA0); break;
      default: plain += c;
    }
  }
  return ToLatin1(plain);
}
