// SPDX-License-Identifier: GPL-3.0-or-later
// Exact integer arithmetic to check the extended values against: just enough of
// an unsigned big integer for powers of ten and the rounding distance.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// Limbs hold 32 bits each, least significant first, with no zero limb at the top; zero is the
// empty vector. Compare and BitLength depend on this, so operations that can leave zero limbs at
// the top end with Trim.
class BigUint {
public:
  BigUint() = default;
  explicit BigUint(std::uint64_t v) {
    while (v != 0) {
      Limbs.push_back(static_cast<std::uint32_t>(v));
      v >>= 32;
    }
  }

  static BigUint PowerOfTen(int n) {
    BigUint r(1);
    for (int i = 0; i < n; ++i) r.MultiplySmall(10);
    return r;
  }

  void MultiplySmall(std::uint32_t m) {
    std::uint64_t carry = 0;
    for (auto& limb : Limbs) {
      // Cannot overflow: (2^32 - 1)^2 plus a carry below 2^32 stays under 2^64.
      const std::uint64_t p = static_cast<std::uint64_t>(limb) * m + carry;
      limb = static_cast<std::uint32_t>(p);
      carry = p >> 32;
    }
    if (carry != 0) Limbs.push_back(static_cast<std::uint32_t>(carry));
    Trim();
  }

  friend BigUint operator*(const BigUint& a, const BigUint& b) {
    BigUint r;
    r.Limbs.assign(a.Limbs.size() + b.Limbs.size(), 0);
    for (std::size_t i = 0; i < a.Limbs.size(); ++i) {
      std::uint64_t carry = 0;
      for (std::size_t j = 0; j < b.Limbs.size(); ++j) {
        // Product, old limb and carry together reach at most (2^32 - 1)^2 + 2(2^32 - 1) = 2^64 -
        // 1, so the sum just fits.
        const std::uint64_t p = static_cast<std::uint64_t>(a.Limbs[i]) * b.Limbs[j] + r.Limbs[i + j] + carry;
        r.Limbs[i + j] = static_cast<std::uint32_t>(p);
        carry = p >> 32;
      }
      // Earlier rows ended one limb lower, so this limb is still zero and the addition cannot
      // carry.
      r.Limbs[i + b.Limbs.size()] += static_cast<std::uint32_t>(carry);
    }
    r.Trim();
    return r;
  }

  BigUint ShiftedLeft(int bits) const {
    BigUint r;
    const int words = bits / 32, rest = bits % 32;
    // One limb more than the whole-word shift needs, to take the bits pushed out of the top. A
    // shift by 40 moves one word and 8 bits. The count must not be negative.
    r.Limbs.assign(Limbs.size() + words + 1, 0);
    for (std::size_t i = 0; i < Limbs.size(); ++i) {
      const std::uint64_t v = static_cast<std::uint64_t>(Limbs[i]) << rest;
      r.Limbs[i + words] |= static_cast<std::uint32_t>(v);
      r.Limbs[i + words + 1] |= static_cast<std::uint32_t>(v >> 32);
    }
    r.Trim();
    return r;
  }

  int BitLength() const {
    if (Limbs.empty()) return 0;
    int bits = 32 * static_cast<int>(Limbs.size() - 1);
    for (std::uint32_t top = Limbs.back(); top != 0; top >>= 1) ++bits;
    return bits;
  }

  bool Bit(int i) const {
    const std::size_t w = static_cast<std::size_t>(i / 32);
    return w < Limbs.size() && ((Limbs[w] >> (i % 32)) & 1) != 0;
  }

  friend int Compare(const BigUint& a, const BigUint& b) {
    // A longer number is larger only because neither has zero limbs at the top.
    if (a.Limbs.size() != b.Limbs.size()) return a.Limbs.size() < b.Limbs.size() ? -1 : 1;
    for (std::size_t i = a.Limbs.size(); i-- > 0;) {
      if (a.Limbs[i] != b.Limbs[i]) return a.Limbs[i] < b.Limbs[i] ? -1 : 1;
    }
    return 0;
  }

  // |a - b|
  friend BigUint Distance(const BigUint& a, const BigUint& b) {
    // Subtracting the smaller from the larger leaves no borrow after the last limb.
    const bool aBigger = Compare(a, b) >= 0;
    const BigUint& big = aBigger ? a : b;
    const BigUint& small = aBigger ? b : a;
    BigUint r = big;
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < r.Limbs.size(); ++i) {
      // The lowest possible value is 0 - 1 - (2^32 - 1) = -2^32, so adding 2^32 once always brings
      // the limb back into range.
      std::int64_t d = static_cast<std::int64_t>(r.Limbs[i]) - borrow -
                       (i < small.Limbs.size() ? small.Limbs[i] : 0);
      borrow = d < 0;
      if (d < 0) d += std::int64_t{1} << 32;
      r.Limbs[i] = static_cast<std::uint32_t>(d);
    }
    r.Trim();
    return r;
  }

private:
  void Trim() {
    while (!Limbs.empty() && Limbs.back() == 0) Limbs.pop_back();
  }
  std::vector<std::uint32_t> Limbs;
};

// A positive finite normal extended value as significand x 2^exponent.
struct Extended {
  std::uint64_t significand;
  int exponent;
};

inline Extended Decompose(long double v) {
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &v, sizeof bytes);
  Extended e{};
  std::uint16_t se;
  std::memcpy(&e.significand, bytes, 8);
  std::memcpy(&se, bytes + 8, 2);
  // Masks the sign and removes the bias of 16383; the further 63 is there because the significand
  // is read as an integer. 1.0 gives 2^63 and -63.
  e.exponent = (se & 0x7FFF) - 16383 - 63;
  return e;
}

// 10^n rounded to 64 significant bits, to nearest with ties to even.
inline Extended NearestExtendedPowerOfTen(int n) {
  const BigUint p = BigUint::PowerOfTen(n);
  const int bits = p.BitLength();
  // Up to 10^19 the power fits in 64 bits and only needs its top bit moved to bit 63: 10 has four
  // bits and becomes 10 x 2^60 with exponent -60.
  if (bits <= 64) {
    std::uint64_t v = 1;
    for (int i = 0; i < n; ++i) v *= 10;
    const int shift = 64 - bits;
    return {v << shift, -shift};
  }
  const int shift = bits - 64;
  std::uint64_t s = 0;
  for (int i = bits - 1; i >= shift; --i) s = (s << 1) | (p.Bit(i) ? 1 : 0);
  const bool half = p.Bit(shift - 1);
  bool sticky = false;
  for (int i = shift - 2; i >= 0 && !sticky; --i) sticky = p.Bit(i);
  int exponent = shift;
  if (half && (sticky || (s & 1))) {
    // A significand of all ones wraps to zero when rounded up; the value is then the next power of
    // two.
    if (++s == 0) {
      s = std::uint64_t{1} << 63;
      ++exponent;
    }
  }
  return {s, exponent};
}

// Whether r is the extended value nearest to m x 10^k (ties to even).
inline bool IsNearest(long double r, std::uint64_t m, int k) {
  // The sign is dropped here, so r must be positive, and normal for the spacing used below to
  // hold.
  const Extended e = Decompose(r);
  const BigUint num = BigUint(m) * BigUint::PowerOfTen(std::max(k, 0));
  const BigUint den = BigUint::PowerOfTen(std::max(-k, 0));
  // Compare 2|S 2^q D - N| with 2^q D, both scaled by 2^-q when q < 0.
  const int q = e.exponent;
  // With r = S 2^q and x = N / D, multiplying by D avoids division. For 5E-1, S = 2^63, q = -64
  // and D = 10: both sides come to 10 x 2^63 and the distance is zero.
  BigUint scaledR = BigUint(e.significand) * den;
  BigUint scaledX = num;
  BigUint ulp = den;
  if (q >= 0) {
    scaledR = scaledR.ShiftedLeft(q);
    ulp = ulp.ShiftedLeft(q);
  } else {
    scaledX = scaledX.ShiftedLeft(-q);
  }
  const BigUint twiceDistance = Distance(scaledR, scaledX).ShiftedLeft(1);
  // Just below a power of two the next value down is half an ulp away.
  const bool belowPowerOfTwo = e.significand == (std::uint64_t{1} << 63) && Compare(scaledX, scaledR) < 0;
  // Both sides carry a factor of four: the distance may be half a step (4d against 2 ulp), or a
  // quarter just below a power of two (4d against ulp).
  const BigUint bound = belowPowerOfTwo ? ulp : ulp.ShiftedLeft(1);
  const int c = Compare(twiceDistance.ShiftedLeft(1), bound);
  return c < 0 || (c == 0 && (e.significand & 1) == 0);
}
