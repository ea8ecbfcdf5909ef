// SPDX-License-Identifier: MIT
// The integer writer of clear thousandths against plain references: which values it takes,
// their text from the rounded thousandths, and the exact value's rounding; the check itself
// shown to find planted faults.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/numbers.h"
#include "random_values.h"

namespace kerumo {
namespace {

using Put = char* (*)(char*, double, double);

constexpr double kWithins[] = {0.499, 0.25, 0.01};

// What the writer must give: "none" for a value it must refuse, else the text.
std::string Expected(double value, double within) {
  const double product = value * 1000.0;
  if (!(std::fabs(value) < 1e9) || !(std::fabs(product - std::round(product)) < within))
    return "none";
  const long long n = std::llround(std::fabs(product));
  char text[40];
  std::snprintf(text, sizeof text, "%s%lld.%03lld", value < 0 && n != 0 ? "-" : "", n / 1000,
                n % 1000);
  return text;
}

// The exact value rounded to three decimals, no "-0.000".
std::string Rounded(double value) {
  char text[400];
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
  const std::string s(text, end.ptr);
  return s == "-0.000" ? "0.000" : s;
}

// The writer's text, with the room past it filled first so that a short or long write shows.
std::string Written(Put put, double value, double within) {
  char out[32];
  std::memset(out, '#', sizeof out);
  const char* const end = put(out, value, within);
  if (!end) {
    for (const char c : out)
      if (c != '#') return "wrote though it refused";
    return "none";
  }
  return std::string(static_cast<const char*>(out), end);
}

// Whole parts of every length from 1 to 10 digits, with thousandths and a nudge of a few
// steps either way, of either sign.
double RandomOfAnyLength(std::mt19937_64& rng) {
  std::uniform_int_distribution<int> digits(1, 10);
  std::uniform_int_distribution<int> rest(0, 999);
  std::uniform_int_distribution<int> nudge(-2, 2);
  std::uniform_int_distribution<int> sign(0, 1);
  const int d = digits(rng);
  std::uniform_int_distribution<std::int64_t> whole(
      d == 1 ? 0 : static_cast<std::int64_t>(std::pow(10.0, d - 1)),
      static_cast<std::int64_t>(std::pow(10.0, d)) - 1);
  double v = static_cast<double>(whole(rng) * 1000 + rest(rng)) / 1000.0;
  for (int k = nudge(rng); k != 0; k += k > 0 ? -1 : 1)
    v = std::nextafter(v, k > 0 ? 1e300 : -1e300);
  return sign(rng) ? -v : v;
}

std::vector<double> EdgeValues() {
  std::vector<double> values = {0.0,
                                -0.0,
                                0.0004,
                                -0.0004,
                                -0.0001,
                                -1e-300,
                                std::numeric_limits<double>::denorm_min(),
                                999.9995,
                                -999.9995,
                                999.9994999,
                                999.9995001,
                                99999999.9995,
                                99999999.999,
                                100000000.0,
                                999999999.999,
                                -999999999.999,
                                std::nextafter(1e9, 0.0),
                                -std::nextafter(1e9, 0.0),
                                1e9,
                                -1e9,
                                std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
  for (double p = 1; p < 1e10; p *= 10)
    for (const double v : {p, p - 0.001, p + 0.001, p - 0.0005, p - 0.0004})
      for (const double s : {v, std::nextafter(v, 0.0), std::nextafter(v, 1e300)}) {
        values.push_back(s);
        values.push_back(-s);
      }
  return values;
}

// The first value, and the within it was written with, whose text is not the expected one.
std::optional<std::string> FirstDifference(Put put, std::uint64_t seed, int count) {
  auto check = [put](double v, double within) -> std::optional<std::string> {
    const std::string expected = Expected(v, within);
    const std::string written = Written(put, v, within);
    const bool exact = expected == "none" || within > 0.499 || expected == Rounded(v);
    if (written == expected && exact) return std::nullopt;
    char value[40];
    std::snprintf(value, sizeof value, "%.17g", v);
    return std::string(value) + " within " + std::to_string(within) + ": wrote " + written +
           ", expected " + expected + ", rounded " + Rounded(v);
  };
  for (const double v : EdgeValues())
    for (const double within : kWithins)
      if (auto wrong = check(v, within)) return wrong;
  std::mt19937_64 rng(seed);
  for (int i = 0; i < count; ++i) {
    const double v = i % 2 ? RandomOfAnyLength(rng) : RandomNumberValue(rng);
    if (auto wrong = check(v, kWithins[i % 3])) return wrong;
  }
  return std::nullopt;
}

TEST(Thousandths, TextsAreThoseOfTheRoundedThousandths) {
  for (const std::uint64_t seed : {1u, 2u, 3u}) {
    const std::optional<std::string> wrong = FirstDifference(&PutClearThousandths, seed, 1'000'000);
    EXPECT_FALSE(wrong) << "seed " << seed << ": " << *wrong;
  }
}

TEST(Thousandths, TheCheckFindsPlantedFaults) {
  const Put planted[] = {
      // "-0.000" for a negative that rounds to zero.
      [](char* out, double v, double within) {
        if (v < 0 && v > -0.0005) *out++ = '-';
        return PutClearThousandths(out, v, within);
      },
      // An eight-digit whole part loses its first digit.
      [](char* out, double v, double within) {
        const double w = std::fabs(v) >= 1e7 && std::fabs(v) < 1e8 ? std::fmod(v, 1e7) : v;
        return PutClearThousandths(out, w, within);
      },
      // Values a little farther from a whole number of thousandths taken.
      [](char* out, double v, double within) { return PutClearThousandths(out, v, within * 2); },
  };
  for (const Put put : planted) EXPECT_TRUE(FirstDifference(put, 1, 600'000));
}

}  // namespace
}  // namespace kerumo
