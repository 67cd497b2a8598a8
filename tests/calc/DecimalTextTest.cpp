// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <random>
#include <string>

#include "calc/DecimalText.h"
#include "calc/Exceptions.h"
#include "tests/calc/CallerEnvironment.h"
#include "tests/calc/ExactReference.h"

namespace {

// The separator is shared state: every test sets the one it needs.
class WithSeparator {
public:
  // Reads the current separator before setting the new one, so nested or consecutive guards each
  // put back what they found.
  explicit WithSeparator(char s) : Saved(SeparateurDecimal()) { DefinirSeparateurDecimal(s); }
  // Runs also when a failed ASSERT returns early or an exception leaves the test, so the separator
  // does not leak into the next test.
  ~WithSeparator() { DefinirSeparateurDecimal(Saved); }

private:
  char Saved;
};

// Writes the text of the table with ',' as separator and '.' as the other mark;
// with a full stop as separator the two change places.
std::string Swap(std::string text, char separator) {
  // Both marks are exchanged in a single pass: two replacements in a row would turn every mark
  // into the same one. With a full stop in force, "+12,5" becomes "+12.5" and stays readable,
  // while the refused "12.5" becomes "12,5" and stays refused.
  if (separator == ',') return text;
  for (char& c : text) c = c == ',' ? '.' : c == '.' ? ',' : c;
  return text;
}

// NegativeZero is apart from Value because -0 == 0 holds, so only the sign bit can tell them. Near
// is for large powers of ten, where the last bits may differ from the compiler's constant.
enum class Read { Value, NegativeZero, Refused, Near };

struct ReadCase {
  const char* text;
  Read outcome;
  long double value;
};

// Texts are written for a comma. An exponent mark without digits counts as no exponent ("1E+" is
// 1), a lone separator is zero, and leading zeros of the exponent do not matter. Blanks around the
// number are accepted, tabs are not. The largest finite value is about 1,19E4932, so 1E4932 is
// read and 1E4933 is refused.
const ReadCase ReadCases[] = {
    {"  12  ", Read::Value, 12},
    {"+12,5", Read::Value, 12.5L},
    {",5", Read::Value, 0.5L},
    {"12,", Read::Value, 12},
    {",", Read::Value, 0},
    {"+,", Read::Value, 0},
    {"-,5", Read::Value, -0.5L},
    {"-0", Read::NegativeZero, 0},
    {"-,", Read::NegativeZero, 0},
    {"1,5e3", Read::Value, 1500},
    {"1,5E+3", Read::Value, 1500},
    {"1e", Read::Value, 1},
    {"1E+", Read::Value, 1},
    {"1E-", Read::Value, 1},
    {"1E0000000005", Read::Value, 100000},
    {",E5", Read::Value, 0},
    {"1E500", Read::Near, 1e500L},
    {"1E4932", Read::Near, 1e4932L},
    {"1E-500", Read::Near, 1e-500L},
    {"1E999", Read::Near, 1e999L},
    {"1E4933", Read::Refused, 0},
    {"1E5000", Read::Refused, 0},
    {"1E9999", Read::Refused, 0},
    {"", Read::Refused, 0},
    {"   ", Read::Refused, 0},
    {"+", Read::Refused, 0},
    {"-", Read::Refused, 0},
    {"12.5", Read::Refused, 0},
    {"1 000", Read::Refused, 0},
    {"1,2,3", Read::Refused, 0},
    {"E5", Read::Refused, 0},
    {"++1", Read::Refused, 0},
    {"+-1", Read::Refused, 0},
    {"0x10", Read::Refused, 0},
    {"INF", Read::Refused, 0},
    {"NAN", Read::Refused, 0},
    {"\t12", Read::Refused, 0},
    {"12\t", Read::Refused, 0},
    {"12a", Read::Refused, 0},
};

class TexteEnNombreTable : public testing::TestWithParam<char> {};

TEST_P(TexteEnNombreTable, ReadsOrRefusesEachText) {
  const char separator = GetParam();
  WithSeparator s(separator);
  for (const ReadCase& c : ReadCases) {
    const std::string text = Swap(c.text, separator);
    SCOPED_TRACE("text '" + text + "'");
    if (c.outcome == Read::Refused) {
      // The refused texts are settled here, since the call below would let the exception end the
      // whole loop at the first of them.
      EXPECT_THROW(TexteEnNombre(text), EConvertError);
      continue;
    }
    const long double v = TexteEnNombre(text);
    switch (c.outcome) {
      case Read::Value:
        EXPECT_EQ(v, c.value);
        // Equality alone would let a -0 pass where the table expects a plain zero, as for "," and
        // "+,".
        EXPECT_EQ(std::signbit(v), std::signbit(c.value));
        break;
      case Read::NegativeZero:
        EXPECT_EQ(v, 0);
        EXPECT_TRUE(std::signbit(v));
        break;
      case Read::Near:
        // The cast rounds the ratio to a double, whose neighbours of 1 lie about 1.1E-16 below and
        // 2.2E-16 above. A tolerance of 1E-17 therefore accepts only a ratio that rounds to
        // exactly 1, which still leaves room for a relative error of about 5E-17 in the extended
        // value.
        EXPECT_NEAR(static_cast<double>(v / c.value), 1.0, 1e-17);
        break;
      // Not reached, because refused texts left the loop body above; the label keeps the switch
      // complete over the enumeration.
      case Read::Refused:
        break;
    }
  }
}

// GoogleTest allows only letters, digits and underscores in a parameter's name, so the two marks
// are spelled out.
INSTANTIATE_TEST_SUITE_P(CommaAndFullStop, TexteEnNombreTable, testing::Values(',', '.'),
                         [](const auto& test) { return test.param == ',' ? "Comma" : "FullStop"; });

TEST(TexteEnNombre, RefusalCarriesTheWholeText) {
  WithSeparator s(',');
  try {
    TexteEnNombre(" 12.5 ");
    FAIL() << "accepted";
  } catch (const EConvertError& e) {
    // The message quotes the text with its outer blanks, although reading skips them: it must be
    // built from the argument and not from a trimmed copy.
    EXPECT_EQ(e.Message(), "' 12.5 ' n'est pas une valeur en virgule flottante correcte");
  }
}

TEST(TexteEnNombre, RestoresTheFloatingPointEnvironmentAlsoWhenItRefuses) {
  WithSeparator s(',');
  // One plain value, one overflow, one text that is no number, and one value below the smallest
  // normal extended number (about 3.4E-4932), so that both the normal return and the throwing exit
  // are covered.
  for (const char* text : {"1,5", "1E4933", "abc", "1E-4950"}) {
    SCOPED_TRACE(text);
    std::fesetround(FE_UPWARD);
    std::feclearexcept(FE_ALL_EXCEPT);
    // A flag raised beforehand shows whether the function puts flags back or merely clears them:
    // clearing would pass with a clean start.
    std::feraiseexcept(FE_INEXACT);
    std::fenv_t before;
    std::fegetenv(&before);
    try {
      TexteEnNombre(text);
    } catch (const EConvertError&) {
    }
    std::fenv_t after;
    std::fegetenv(&after);
    EXPECT_EQ(after.__control_word, before.__control_word);
    // The mask keeps the six exception flags. The other bits of the status word, such as the
    // condition codes and the stack top, may change with any x87 operation.
    EXPECT_EQ(after.__status_word & 0x3F, before.__status_word & 0x3F);
    EXPECT_EQ(after.__mxcsr, before.__mxcsr);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), FE_INEXACT);
    // Rounding mode and flags belong to the thread and outlive the test, so the default state is
    // put back before the next text.
    std::fesetround(FE_TONEAREST);
    std::feclearexcept(FE_ALL_EXCEPT);
  }
}

// The reading sets its own mode, so whatever state the caller left gives the
// same value, and that state comes back: control word, flags and SSE included.
TEST(TexteEnNombre, SameValueAndTheCallersEnvironmentBackFromEveryCallerState) {
  WithSeparator s(',');
  struct Outcome {
    bool accepted = false;
    long double value = 0;
  };
  // Turns a refusal into a value that can be compared. On refusal the value stays 0, so the byte
  // comparison below also holds for two refusals.
  auto read = [](const std::string& text) {
    Outcome o;
    try {
      o.value = TexteEnNombre(text);
      o.accepted = true;
    } catch (const EConvertError&) {
    }
    return o;
  };
  // These texts reach places where rounding or flags could show: forty digits exceed the 64-bit
  // significand, -9223372036854775808 is -2^63, and 1E4932 and 1E-4950 lie near the ends of the
  // range.
  const std::string texts[] = {"650", "-0", "1,5", "1234567890123456789012345678901234567890", "-9223372036854775808",
                               "1E4932", "1E-4950", "1E4933", ",5E-5200", "abc"};
  for (const std::string& text : texts) {
    SCOPED_TRACE("text '" + text + "'");
    // The reference is read in the program's own state; this holds for each text because the inner
    // loop resets after every caller state.
    const Outcome expected = read(text);
    for (const CallerState& state : CallerStates) {
      SCOPED_TRACE(state.name);
      state.Apply();
      const Environment before = Environment::Now();
      const Outcome o = read(text);
      const Environment after = Environment::Now();
      // Must follow the second snapshot, or it would hide a change, and precede the expectations,
      // so that they do not run with a foreign rounding mode and a failed ASSERT does not leave
      // one behind.
      CallerState::Reset();
      EXPECT_EQ(after, before);
      ASSERT_EQ(o.accepted, expected.accepted);
      // An x87 value fills ten bytes of a long double and the rest is padding with no fixed
      // content. Comparing bytes also tells -0 from 0.
      EXPECT_EQ(std::memcmp(&o.value, &expected.value, 10), 0) << static_cast<double>(o.value);
    }
  }
}

TEST(TexteEnNombre, AtMostNineteenDigitsAndSmallExponentsAreCorrectlyRounded) {
  WithSeparator s('.');
  std::mt19937_64 random(20261222);
  for (int i = 0; i < 20000; ++i) {
    const int digits = 1 + static_cast<int>(random() % 19);
    std::uint64_t limit = 1;
    // Nineteen digits is the most this can take: 10^19 fits in 64 bits, 10^20 does not.
    for (int d = 0; d < digits; ++d) limit *= 10;
    // Gives 1 to limit - 1, never zero; for one digit that is 1 to 9.
    const std::uint64_t m = 1 + random() % (limit - 1);
    // Exponents from -27 to 27: 10^27 is the last power of ten an extended value holds exactly, as
    // 5^27 needs 63 bits. With m exact too, a single multiplication or division rounds once and
    // can be held to the nearest value.
    const int k = static_cast<int>(random() % 55) - 27;
    const std::string text = std::to_string(m) + "E" + std::to_string(k);
    const long double v = TexteEnNombre(text);
    ASSERT_TRUE(IsNearest(v, m, k)) << text;
  }
}

TEST(TexteEnNombre, ResultIsTheNearestAtTheEdgesOfTheExactRange) {
  WithSeparator s('.');
  // Largest nineteen-digit number at both ends of the exponent range, 2^63 - 1, and 2^53 + 1,
  // which a double cannot hold and so reveals a detour through one. 12345678901234567891 has
  // twenty digits but still fits in 64 bits.
  for (const auto& [m, k] : std::initializer_list<std::pair<std::uint64_t, int>>{
           {9999999999999999999u, 27}, {9999999999999999999u, -27}, {1, -27}, {18446744073709551615u / 2, 0},
           {9007199254740993, 0}, {12345678901234567891u, -19}, {5, -1}, {1, 27}}) {
    const std::string text = std::to_string(m) + "E" + std::to_string(k);
    EXPECT_TRUE(IsNearest(TexteEnNombre(text), m, k)) << text;
  }
}

// The label names the case in failures. Each of the two texts is for one decimal, at a precision
// of five or three significant digits.
struct WriteCase {
  const char* label;
  long double value;
  const char* precision5;
  const char* precision3;
};

// Too many integer digits for the precision give the exponent form: 12345.67 is "12346,0" at five
// digits and "1,23E4" at three, and 99999.5 rounds up to "1E5". The text is that of a value first
// rounded to eighteen digits: 0.25 - 2^-66 becomes 0.25 and then "0,3", while the double 0.15,
// really 0.14999999999999999445, stays below the half and gives "0,1". A result of zero carries no
// sign.
const WriteCase WriteCases[] = {
    {"523.46", 523.46, "523,5", "523,0"},
    {"12345.67", 12345.67, "12346,0", "1,23E4"},
    {"123456", 123456, "1,2346E5", "1,23E5"},
    {"-123456", -123456, "-1,2346E5", "-1,23E5"},
    {"100000", 100000, "1E5", "1E5"},
    {"99999.5", 99999.5, "1E5", "1E5"},
    {"99999.4", 99999.4, "99999,0", "1E5"},
    {"1000", 1000, "1000,0", "1E3"},
    {"999.96", 999.96, "1000,0", "1E3"},
    {"99.95", 99.95, "100,0", "100,0"},
    {"99.95 extended", 99.95L, "100,0", "100,0"},
    {"95.26", 95.26, "95,3", "95,3"},
    {"7", 7, "7,0", "7,0"},
    {"2.25", 2.25, "2,3", "2,3"},
    {"-2.25", -2.25, "-2,3", "-2,3"},
    {"0.05", 0.05, "0,1", "0,1"},
    {"-0.05", -0.05, "-0,1", "-0,1"},
    {"0.04", 0.04, "0,0", "0,0"},
    {"-0.04", -0.04, "0,0", "0,0"},
    {"0.15 double", 0.15, "0,1", "0,1"},
    {"0.15 extended", 0.15L, "0,2", "0,2"},
    {"0.25 - 2^-66", 0.25L - 0x1p-66L, "0,3", "0,3"},
    {"0", 0.0L, "0,0", "0,0"},
    {"-0", -0.0L, "0,0", "0,0"},
    {"+inf", INFINITY, "INF", "INF"},
    {"-inf", -INFINITY, "-INF", "-INF"},
    {"nan", NAN, "NAN", "NAN"},
    {"-nan", -NAN, "NAN", "NAN"},
    {"subnormal", 0x1p-16400L, "0,0", "0,0"},
    {"largest", 1.18973149535723176502e+4932L, "1,1897E4932", "1,19E4932"},
    {"0.0001", 0.0001, "0,0", "0,0"},
};

TEST(NombreEnTexte, WritesTheTableWithACommaAndWithAFullStop) {
  for (char separator : {',', '.'}) {
    WithSeparator s(separator);
    for (const WriteCase& c : WriteCases) {
      SCOPED_TRACE(c.label);
      EXPECT_EQ(NombreEnTexte(c.value, 5, 1), Swap(c.precision5, separator));
      EXPECT_EQ(NombreEnTexte(c.value, 3, 1), Swap(c.precision3, separator));
    }
  }
}

TEST(NombreEnTexte, OtherPrecisionsAndDecimals) {
  WithSeparator s(',');
  // Eighteen digits show a double's own error: 123.456 is stored as 123.45600000000000307, so the
  // digits end at the fifteenth decimal and the remaining three places are filled with zeros.
  struct Case {
    long double value;
    int precision, digits;
    const char* text;
  } cases[] = {
      {0.001234, 5, 5, "0,00123"},   // leading zeros of the fraction count as decimals
      {0.001234, 5, 2, "0,00"},
      {1.5, 5, 0, "2"},              // halves round away from zero at the requested place
      {2.5, 5, 0, "3"},
      {-0.4, 5, 0, "0"},
      {123.456, 18, 18, "123,456000000000003000"},
      {123.456, 1, 1, "1,2E2"},      // precision below 2 counts as 2
      {123.456, 40, 1, "123,5"},     // above 18 counts as 18
      {1e20, 18, 0, "1E20"},
      {1234567890123456789.0L, 18, 0, "1,23456789012345679E18"},
      {9999999999999999999.0L, 18, 2, "1E19"},  // the 18-digit rounding carries into a new digit
      {-1e-30, 5, 1, "0,0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NombreEnTexte(c.value, c.precision, c.digits), c.text)
        << static_cast<double>(c.value) << " " << c.precision << " " << c.digits;
  }
}

// The bound is one sign, eighteen integer digits, the separator and eighteen decimals: 1 + 18 + 1
// + 18 = 38.
TEST(NombreEnTexte, NeverLongerThanThirtyEightCharacters) {
  WithSeparator s(',');
  std::mt19937_64 random(7);
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t bits = random();
    long double v;
    // Finite normal values across the whole extended range.
    unsigned char bytes[sizeof(long double)] = {};
    // An extended value stores its leading one explicitly; without bit 63 a nonzero exponent would
    // give an invalid encoding.
    const std::uint64_t significand = bits | (std::uint64_t{1} << 63);
    // Exponents run from 1 to 0x7FFE, which leaves out 0 (zero and subnormals) and 0x7FFF
    // (infinities and NaN). Bit 15 of the random word becomes the sign.
    const std::uint16_t exponent = static_cast<std::uint16_t>(1 + random() % 0x7FFE) | (bits & 0x8000);
    std::memcpy(bytes, &significand, 8);
    std::memcpy(bytes + 8, &exponent, 2);
    std::memcpy(&v, bytes, sizeof v);
    const int precision = 2 + static_cast<int>(random() % 17);
    const int digits = static_cast<int>(random() % 19);
    ASSERT_LE(NombreEnTexte(v, precision, digits).size(), 38u);
  }
  // Random values seldom come near the bound, so this one reaches it: a sign, eighteen nines and
  // eighteen decimals.
  EXPECT_EQ(NombreEnTexte(-999999999999999999.0L, 18, 18).size(), 38u);
}

TEST(KeyRule, CommaAndFullStopBecomeTheSeparator) {
  for (char separator : {',', '.'}) {
    WithSeparator s(separator);
    EXPECT_EQ(RegleTouche(','), separator);
    EXPECT_EQ(RegleTouche('.'), separator);
    // Everything else passes unchanged, including the backspace control character and a byte above
    // 0x7F, which is negative where char is signed.
    for (char other : {';', 'a', '-', '\b', '5', '\xB0'}) EXPECT_EQ(RegleTouche(other), other);
  }
  WithSeparator s(',');
  std::string field;
  for (char typed : std::string("12.5")) field += RegleTouche(typed);
  EXPECT_EQ(field, "12,5");
}

TEST(SeparatorPick, OneCharacterElseTheFullStop) {
  EXPECT_EQ(ChoisirSeparateurDecimal(","), ',');
  EXPECT_EQ(ChoisirSeparateurDecimal("."), '.');
  // One Latin-1 byte outside ASCII still counts as one character and is taken as it is.
  EXPECT_EQ(ChoisirSeparateurDecimal("\xA0"), '\xA0');
  EXPECT_EQ(ChoisirSeparateurDecimal(""), '.');
  EXPECT_EQ(ChoisirSeparateurDecimal(",,"), '.');
}

TEST(SeparatorPick, BothConversionsFollowTheSeparatorInForce) {
  WithSeparator s(',');
  EXPECT_EQ(TexteEnNombre("2,5"), 2.5L);
  // Changes the separator under the guard, which still restores the one saved at the start of the
  // test.
  DefinirSeparateurDecimal('.');
  EXPECT_EQ(TexteEnNombre("2.5"), 2.5L);
  EXPECT_EQ(NombreEnTexte(2.5L, 5, 1), "2.5");
  EXPECT_THROW(TexteEnNombre("2,5"), EConvertError);
}

}  // namespace
