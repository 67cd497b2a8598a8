// SPDX-License-Identifier: GPL-3.0-or-later
// pravolin-probe: the calculation and the decimal rules over a line protocol, so
// that other programs can check them. One request a line, one answer a line.
//   sep <byte>                     -> ok
//   read <text>                    -> value <extended> | refused <text>
//   write <extended> <prec> <dig>  -> text <text>
//   key <byte>                     -> key <byte>
//   pick <text>                    -> ok <byte>
//   calc <mode> <t1> ... <t7>      -> ok <writes> | refus | erreur <text> <writes>
//   anything else                  -> error <reason>
// A line longer than MaxLine bytes is answered "error line too long" and not
// kept: the probe's memory stays bounded whatever it is fed.
// Texts are the hexadecimal of their bytes ("-" for the empty text); an extended
// value is 20 hex digits: sign and biased exponent, then the 64-bit significand.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/DecimalText.h"
#include "calc/Exceptions.h"
#include "calc/Pravolin.h"

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";
constexpr std::size_t MaxLine = std::size_t{16} << 20;  // bytes, its end of line not counted

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> DecodeText(std::string_view token) {
  if (token == "-") return std::string();
  if (token.empty() || token.size() % 2 != 0) return std::nullopt;
  std::string bytes(token.size() / 2, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int high = HexValue(token[2 * i]);
    const int low = HexValue(token[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes[i] = static_cast<char>(high * 16 + low);
  }
  return bytes;
}

std::string EncodeText(std::string_view bytes) {
  if (bytes.empty()) return "-";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    hex += HexDigits[c >> 4];
    hex += HexDigits[c & 15];
  }
  return hex;
}

std::optional<char> DecodeByte(std::string_view token) {
  if (token.size() != 2) return std::nullopt;
  const auto text = DecodeText(token);
  if (!text) return std::nullopt;
  return (*text)[0];
}

std::optional<long double> DecodeExtended(std::string_view token) {
  if (token.size() != 20) return std::nullopt;
  std::uint64_t fields[2] = {0, 0};  // sign and exponent, significand
  for (std::size_t i = 0; i < 20; ++i) {
    const int digit = HexValue(token[i]);
    if (digit < 0) return std::nullopt;
    std::uint64_t& field = fields[i < 4 ? 0 : 1];
    field = field * 16 + static_cast<unsigned>(digit);
  }
  unsigned char bytes[sizeof(long double)] = {};
  const std::uint16_t signAndExponent = static_cast<std::uint16_t>(fields[0]);
  std::memcpy(bytes, &fields[1], 8);
  std::memcpy(bytes + 8, &signAndExponent, 2);
  long double value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

std::string EncodeExtended(long double value) {
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &value, sizeof bytes);
  std::string hex;
  for (int i = 9; i >= 0; --i) {
    hex += HexDigits[bytes[i] >> 4];
    hex += HexDigits[bytes[i] & 15];
  }
  return hex;
}

std::optional<int> DecodeInteger(std::string_view token) {
  int value = 0;
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  if (error != std::errc() || end != token.data() + token.size()) return std::nullopt;
  return value;
}

std::vector<std::string_view> Split(std::string_view line) {
  std::vector<std::string_view> tokens;
  std::size_t start = 0;
  while (true) {
    const std::size_t space = line.find(' ', start);
    tokens.push_back(line.substr(start, space - start));
    if (space == std::string_view::npos) return tokens;
    start = space + 1;
  }
}

std::string Writes(const TResultat& resultat) {
  std::string out;
  for (const TEcriture& ecriture : resultat.Ecritures) {
    out += ' ';
    out += ecriture.Cible;
    out += '=';
    out += EncodeText(ecriture.Texte);
  }
  return out;
}

std::string Calc(const std::vector<std::string_view>& tokens) {
  if (tokens.size() != 9) return "error calc takes a mode and seven texts";
  const auto mode = DecodeInteger(tokens[1]);
  if (!mode || *mode < csLargeurs || *mode > csAngleLargeurBas) return "error mode must be 0, 1 or 2";
  std::string texts[7];
  for (int i = 0; i < 7; ++i) {
    auto text = DecodeText(tokens[2 + i]);
    if (!text) return "error bad text";
    texts[i] = std::move(*text);
  }
  const TSaisie saisie{texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], texts[6],
                       static_cast<TChoixSaisie>(*mode)};
  const TResultat resultat = CalculerPravolin(saisie);
  switch (resultat.Issue) {
    case TIssue::ok:
      return "ok" + Writes(resultat);
    case TIssue::refus:
      return "refus";
    case TIssue::erreur:
      try {
        std::rethrow_exception(resultat.Erreur);
      } catch (const Exception& e) {
        return "erreur " + EncodeText(e.Message()) + Writes(resultat);
      }
  }
  return "error unknown outcome";
}

std::string Answer(std::string_view line) {
  const std::vector<std::string_view> tokens = Split(line);
  const std::string_view command = tokens[0];
  if (command == "calc") return Calc(tokens);
  if (command == "write") {
    if (tokens.size() != 4) return "error write takes a value, a precision and a number of digits";
    const auto value = DecodeExtended(tokens[1]);
    const auto precision = DecodeInteger(tokens[2]);
    const auto digits = DecodeInteger(tokens[3]);
    if (!value || !precision || !digits) return "error bad arguments";
    return "text " + EncodeText(NombreEnTexte(*value, *precision, *digits));
  }
  if (tokens.size() != 2) return "error unknown request or wrong number of arguments";
  const std::string_view argument = tokens[1];
  if (command == "sep" || command == "key") {
    const auto byte = DecodeByte(argument);
    if (!byte) return "error bad byte";
    if (command == "sep") {
      DefinirSeparateurDecimal(*byte);
      return "ok";
    }
    return "key " + EncodeText(std::string(1, RegleTouche(*byte)));
  }
  const auto text = DecodeText(argument);
  if (!text) return "error bad text";
  if (command == "read") {
    try {
      return "value " + EncodeExtended(TexteEnNombre(*text));
    } catch (const Exception& e) {
      return "refused " + EncodeText(e.Message());
    }
  }
  if (command == "pick") return "ok " + EncodeText(std::string(1, ChoisirSeparateurDecimal(*text)));
  return "error unknown request";
}

enum class TLine { Read, TooLong, End };

// Reads the next line without its LF or CR LF, a piece at a time. Past
// MaxLine bytes (a CR that ends the line not counted) what was kept is
// dropped and the rest of the line is skipped.
TLine ReadLine(std::istream& input, std::string& line) {
  static char piece[64 * 1024];
  line.clear();
  bool any = false;
  bool tooLong = false;
  while (true) {
    input.getline(piece, sizeof piece);
    const auto got = static_cast<std::size_t>(input.gcount());
    const bool ended = input.eof();
    if (got == 0 && ended) break;
    any = true;
    // The piece filled up before the line's end: failbit without eofbit.
    const bool full = input.fail() && !ended;
    const std::size_t stored = ended || full ? got : got - 1;  // gcount counts the LF it took
    if (!tooLong && line.size() + stored > MaxLine + 1) {
      tooLong = true;
      std::string().swap(line);
    } else if (!tooLong) {
      // Grown by doubling up to the limit and never past it, so that a line
      // at the limit holds no more than the limit.
      if (line.size() + stored > line.capacity())
        line.reserve(std::min(std::max(2 * line.capacity(), line.size() + stored), MaxLine + 1));
      line.append(piece, stored);
    }
    if (!full) break;
    input.clear();
  }
  if (!any) return TLine::End;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (tooLong || line.size() > MaxLine) {
    std::string().swap(line);
    return TLine::TooLong;
  }
  return TLine::Read;
}

}  // namespace

int main() {
  std::ios::sync_with_stdio(false);
  std::string line;
  while (true) {
    const TLine read = ReadLine(std::cin, line);
    if (read == TLine::End) break;
    std::cout << (read == TLine::TooLong ? std::string("error line too long") : Answer(line)) << '\n' << std::flush;
  }
  return 0;
}
