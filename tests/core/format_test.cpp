// SPDX-License-Identifier: MIT
// "0" and "0.000" against a reference that applies the rounding rule with integer arithmetic:
// on the 15-significant-digit form, or, where that form holds no digit past the units, on the
// double's exact binary value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/numbers.h"

namespace kerumo {
namespace {

// The value's 15-digit form is M * 10^(e - 14) with M < 10^15; the result is that times
// 10^decimals, rounded half up on the magnitude. For |value| < 1e14, or below 2^52 when
// the value has a fraction and decimals is 3.
std::string ShortFormReference(double value, int decimals) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.14e", value);
  const bool negative = buf[0] == '-';
  const char* p = buf + (negative ? 1 : 0);
  std::uint64_t m = static_cast<std::uint64_t>(p[0] - '0');
  for (int i = 2; i < 16; ++i) m = m * 10 + static_cast<std::uint64_t>(p[i] - '0');
  const int shift = std::atoi(std::strchr(p, 'e') + 1) - 14 + decimals;
  std::uint64_t n = m;
  if (shift >= 0) {
    for (int i = 0; i < shift; ++i) n *= 10;
  } else if (shift < -16) {
    n = 0;
  } else {
    std::uint64_t divisor = 1;
    for (int i = 0; i < -shift; ++i) divisor *= 10;
    n = (m + divisor / 2) / divisor;
  }
  std::uint64_t unit = 1;
  for (int i = 0; i < decimals; ++i) unit *= 10;
  std::string out = negative && n != 0 ? "-" : "";
  out += std::to_string(n / unit);
  if (decimals > 0) {
    const std::string fraction = std::to_string(n % unit);
    out += '.' + std::string(static_cast<std::size_t>(decimals) - fraction.size(), '0') + fraction;
  }
  return out;
}

// |value| = m * 2^e exactly; the whole part in decimal digits (a number in base 1e9,
// doubled limb by limb) and whether the fraction is a half or more.
std::string ExactWholePart(double value, bool& halfOrMore) {
  int e = 0;
  const double f = std::frexp(std::fabs(value), &e);
  auto m = static_cast<std::uint64_t>(std::ldexp(f, 53));
  e -= 53;
  halfOrMore = false;
  if (e < 0) {
    if (-e > 53) return "0";
    halfOrMore = (m >> (-e - 1)) & 1;
    return std::to_string(m >> -e);
  }
  std::vector<std::uint64_t> limbs = {m % 1000000000, m / 1000000000 % 1000000000,
                                      m / 1000000000 / 1000000000};
  for (int left = e; left > 0;) {
    const int step = std::min(left, 32);
    std::uint64_t carry = 0;
    for (std::uint64_t& limb : limbs) {
      const std::uint64_t v = (limb << step) + carry;
      limb = v % 1000000000;
      carry = v / 1000000000;
    }
    while (carry > 0) {
      limbs.push_back(carry % 1000000000);
      carry /= 1000000000;
    }
    left -= step;
  }
  while (limbs.size() > 1 && limbs.back() == 0) limbs.pop_back();
  std::string out = std::to_string(limbs.back());
  for (std::size_t i = limbs.size() - 1; i-- > 0;) {
    const std::string part = std::to_string(limbs[i]);
    out += std::string(9 - part.size(), '0') + part;
  }
  return out;
}

std::string Reference(double value, int decimals) {
  const bool whole = std::floor(value) == value;
  if (std::fabs(value) < 1e14 || (decimals == 3 && !whole))
    return ShortFormReference(value, decimals);
  bool halfOrMore = false;
  std::string digits = ExactWholePart(value, halfOrMore);
  if (decimals == 0 && halfOrMore) {  // add one, carrying
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0)
      digits.insert(0, 1, '1');
    else
      ++digits[i - 1];
  }
  return (value < 0 ? "-" : "") + digits + (decimals == 3 ? ".000" : "");
}

void ExpectBothFormats(double value) {
  ASSERT_EQ(Format0(value), Reference(value, 0)) << std::hexfloat << value;
  ASSERT_EQ(Format000(value), Reference(value, 3)) << std::hexfloat << value;
}

TEST(FormatRounding, MatchesTheReferenceOnDecimalValuesHalvesAndSums) {
  std::mt19937_64 random(20261220);
  const auto below = [&](std::uint64_t n) {
    return std::uniform_int_distribution<std::uint64_t>(0, n - 1)(random);
  };
  const auto sign = [&](double v) { return below(2) == 0 ? v : -v; };
  constexpr double kPow10[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};

  for (int i = 0; i < 50000; ++i) {
    // k / 10^d as the parser gives it, at every magnitude up to 1e15.
    const int d = static_cast<int>(below(7));
    const std::uint64_t k = below(std::uint64_t{1} << (1 + below(50)));
    ExpectBothFormats(sign(static_cast<double>(k) / kPow10[d]));

    // Around a half of the last kept place: the ulps on either side, and the decimal
    // values just off it.
    const double half = (static_cast<double>(below(std::uint64_t{1} << (1 + below(36)))) + 0.5);
    for (const double scale : {1.0, 1000.0}) {
      const double h = sign(half / scale);
      ExpectBothFormats(h);
      ExpectBothFormats(std::nextafter(h, 0.0));
      ExpectBothFormats(std::nextafter(h, 2 * h));
      ExpectBothFormats(h + h * 1e-14);
      ExpectBothFormats(h - h * 1e-14);
      ExpectBothFormats(h + 1e-7 / scale);
    }
  }

  // Positions that accumulate incremental moves carry the error of every addition.
  double position = 0;
  for (int i = 0; i < 100000; ++i) {
    position += sign(static_cast<double>(below(200000)) / kPow10[below(5)]);
    ExpectBothFormats(position);
  }

  // Any finite double, whatever its bits.
  for (int i = 0; i < 100000; ++i) {
    const std::uint64_t bits = random();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (std::isfinite(v)) ExpectBothFormats(v);
  }
}

TEST(FormatRounding, WholeNumbersAreExactAtAnySizeAndHalvesPastTheShortFormGoUp) {
  std::mt19937_64 random(14);
  const auto below = [&](std::uint64_t n) {
    return std::uniform_int_distribution<std::uint64_t>(0, n - 1)(random);
  };
  const auto sign = [&](double v) { return below(2) == 0 ? v : -v; };
  for (int i = 0; i < 20000; ++i) {
    // A whole value up to 1e300: 53 random bits times a power of two.
    const auto m = static_cast<double>((std::uint64_t{1} << 52) | below(std::uint64_t{1} << 52));
    ExpectBothFormats(sign(std::ldexp(m, static_cast<int>(below(945)))));
    // A whole value from 1e14 to 2^53, where the 15-digit form drops the last digits.
    const double w = 1e14 + static_cast<double>(below((std::uint64_t{1} << 53) - 100000000000000));
    ExpectBothFormats(sign(w));
    ExpectBothFormats(sign(std::nextafter(w, 0.0)));
    // A half from 2^30 to 2^52 and the doubles either side of it.
    const double h = sign(static_cast<double>(below(std::uint64_t{1} << (30 + below(22))))) + 0.5;
    ExpectBothFormats(h);
    ExpectBothFormats(std::nextafter(h, 0.0));
    ExpectBothFormats(std::nextafter(h, 2 * h));
  }
}

TEST(FormatRounding, LargeAndSpecialValues) {
  struct Case {
    double value;
    const char* zero;
    const char* thousand;
  };
  const std::vector<Case> cases = {
      {999999999.9995, "1000000000", "1000000000.000"},
      {-999999999.9994, "-1000000000", "-999999999.999"},
      {1e9, "1000000000", "1000000000.000"},
      {123456789012345.6, "123456789012346", "123456789012346.000"},
      {1e20, "100000000000000000000", "100000000000000000000.000"},
      {-1.2345678901234567e22, "-12345678901234567741440", "-12345678901234567741440.000"},
      {1e15 + 1, "1000000000000001", "1000000000000001.000"},
      // A fraction in "0.000" still rounds on the 15-digit form, which has no room for it.
      {2000000000000001.5, "2000000000000002", "2000000000000000.000"},
      {100000000000000.5, "100000000000001", "100000000000000.000"},
      {0x1p100, "1267650600228229401496703205376", "1267650600228229401496703205376.000"},
      {5e-324, "0", "0.000"},
      {-5e-324, "0", "0.000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Format0(c.value), c.zero);
    EXPECT_EQ(Format000(c.value), c.thousand);
  }
}

}  // namespace
}  // namespace kerumo
