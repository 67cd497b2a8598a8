// SPDX-License-Identifier: GPL-3.0-or-later
// The table of the default entries and of what a calculation from them
// writes in each entry mode (default-results.tsv), for the C++ tests; the
// Python tests read the same file. Standard C++ only, for the core's tests.
#pragma once

#include <array>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Control name and text, UTF-8.
using TControlTexts = std::vector<std::pair<std::string, std::string>>;

struct TDefaultResults {
  TControlTexts Entries;             // in the order the calculation reads them
  std::array<TControlTexts, 3> Writes;  // by entry mode, in the order they are written

  // The text of `control` in `texts`; throws when it has none.
  static const std::string& TextOf(const TControlTexts& texts, const std::string& control) {
    for (const auto& [name, text] : texts)
      if (name == control) return text;
    throw std::out_of_range("no text for " + control + " in the default results");
  }
};

// Reads the table; a missing file, a malformed row, a missing entry or a mode
// without writes throws, so that no test checks against an empty table.
inline TDefaultResults ReadDefaultResults(const std::string& path = PRAVOLIN_DEFAULT_RESULTS) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  TDefaultResults table;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line.front() == '#') continue;
    const std::size_t first = line.find('\t');
    const std::size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
    if (second == std::string::npos || line.find('\t', second + 1) != std::string::npos)
      throw std::runtime_error(path + ":" + std::to_string(number) + ": not three columns");
    const std::string kind = line.substr(0, first);
    std::pair<std::string, std::string> row{line.substr(first + 1, second - first - 1), line.substr(second + 1)};
    if (kind == "entry")
      table.Entries.push_back(std::move(row));
    else if (kind == "0" || kind == "1" || kind == "2")
      table.Writes[kind[0] - '0'].push_back(std::move(row));
    else
      throw std::runtime_error(path + ":" + std::to_string(number) + ": unknown kind " + kind);
  }
  if (table.Entries.size() != 7) throw std::runtime_error(path + ": seven entries expected");
  for (const TControlTexts& writes : table.Writes)
    if (writes.empty()) throw std::runtime_error(path + ": an entry mode without writes");
  return table;
}

// The core's 8-bit Latin-1 text for a UTF-8 one of the table.
inline std::string Utf8ToLatin1(const std::string& text) {
  std::string latin1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      latin1 += static_cast<char>(byte);
    } else if ((byte == 0xC2 || byte == 0xC3) && i + 1 < text.size()) {
      latin1 += static_cast<char>(((byte & 0x03) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F));
    } else {
      throw std::runtime_error("not Latin-1: " + text);
    }
  }
  return latin1;
}
