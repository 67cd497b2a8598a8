// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "calc/PuissancesDeDix.h"
#include "tests/calc/ExactReference.h"

namespace {

// Compares the two parts as integers, so an entry off by one unit in the last place fails.
void ExpectNearest(long double entry, int n) {
  const Extended expected = NearestExtendedPowerOfTen(n);
  const Extended actual = Decompose(entry);
  EXPECT_EQ(actual.significand, expected.significand) << "10^" << n;
  EXPECT_EQ(actual.exponent, expected.exponent) << "10^" << n;
}

TEST(PowersOfTen, EveryEntryIsTheNearestExtendedValue) {
  // The last entries checked are 10^31, 10^480 and 10^4608.
  for (int i = 0; i < 32; ++i) ExpectNearest(PuissancesUnites[i], i);
  for (int i = 1; i < 16; ++i) ExpectNearest(PuissancesTrentedeux[i], 32 * i);
  for (int i = 1; i < 10; ++i) ExpectNearest(PuissancesCinqCentDouze[i], 512 * i);
}

TEST(PowersOfTen, UpToTenToTheTwentySevenTheyAreExact) {
  long double exact = 1;
  // The running product stays exact up to 10^27 because 5^27 fits in the significand; the final
  // step to 10^28 is not compared.
  for (int i = 0; i <= 27; ++i, exact *= 10) EXPECT_EQ(PuissancesUnites[i], exact) << "10^" << i;
}

}  // namespace
