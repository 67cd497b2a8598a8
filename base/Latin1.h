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
