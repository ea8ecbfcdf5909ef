// SPDX-License-Identifier: MIT
// The picture's numbers against the plain conversion they stand for (the exact value rounded
// to three decimals, no "-0.000"), and the check itself shown to find planted faults.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <optional>
#include <random>
#include <string>

#include "geometry/toolpath_svg.h"
#include "platform/numbers.h"
#include "random_values.h"

namespace kerumo {
namespace {

using Put = char* (*)(char*, double);

std::string Reference(double value) {
  if (!std::isfinite(value)) return "none";
  char out[kSvgNumberRoom];
  const auto end = std::to_chars(out, out + sizeof out, value, std::chars_format::fixed, 3);
  const std::string text(out, end.ptr);
  return text == "-0.000" ? "0.000" : text;
}

std::string Written(Put put, double value) {
  char out[kSvgNumberRoom];
  const char* const end = put(out, value);
  return end ? std::string(static_cast<const char*>(out), end) : "none";
}

// The first of `count` random values whose text differs from the reference.
std::optional<double> FirstDifference(Put put, std::uint64_t seed, int count) {
  std::mt19937_64 rng(seed);
  for (int i = 0; i < count; ++i) {
    const double v = RandomNumberValue(rng);
    if (Written(put, v) != Reference(v)) return v;
  }
  return std::nullopt;
}

TEST(SvgNumber, NumbersAreTheExactValuesRounded) {
  for (const std::uint64_t seed : {1u, 2u, 3u}) {
    const std::optional<double> wrong = FirstDifference(&PutSvgNumber, seed, 400'000);
    EXPECT_FALSE(wrong) << "seed " << seed << ": " << Reference(*wrong);
  }
}

TEST(SvgNumber, TheCheckFindsPlantedFaults) {
  const Put planted[] = {
      // A guard that lets an exact half through: 0.0625 must give 0.062.
      [](char* out, double v) {
        char* const end = PutClearThousandths(out, v, 0.51);
        return end ? end : PutSvgNumber(out, v);
      },
      // A minus lost below one.
      [](char* out, double v) { return PutSvgNumber(out, v > -1 && v < 0 ? -v : v); },
      // Values past the integer path cut to it.
      [](char* out, double v) { return PutSvgNumber(out, std::fmax(-9e8, std::fmin(v, 9e8))); },
  };
  for (const Put put : planted) EXPECT_TRUE(FirstDifference(put, 1, 400'000));
}

}  // namespace
}  // namespace kerumo
