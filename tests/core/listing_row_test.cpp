// SPDX-License-Identifier: MIT
// The listing's row formatter against Format000: random values of every kind a program gives
// (whole thousandths, values a hair from a half, sums, huge, tiny, not finite), and the check
// itself shown to find planted faults.
#include "commands/listing_row.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/numbers.h"
#include "random_values.h"

namespace kerumo {
namespace {

using Put = char* (*)(char*, double);

// The first of `count` random values whose text differs from Format000's.
std::optional<double> FirstDifference(Put put, std::uint64_t seed, int count) {
  std::mt19937_64 rng(seed);
  char out[kFormat000Room];
  for (int i = 0; i < count; ++i) {
    const double v = RandomNumberValue(rng);
    if (std::string(out, put(out, v)) != Format000(v)) return v;
  }
  return std::nullopt;
}

TEST(ListingRow, NumbersAreThoseOfFormat000) {
  for (const std::uint64_t seed : {1u, 2u, 3u}) {
    const std::optional<double> wrong = FirstDifference(&PutListingNumber, seed, 400'000);
    EXPECT_FALSE(wrong) << "seed " << seed << ": " << Format000(*wrong);
  }
}

// Faults a fast path could have: each is found by the same check.
TEST(ListingRow, TheCheckFindsPlantedFaults) {
  const Put planted[] = {
      // Integer rounding without the guard near a half.
      [](char* out, double v) -> char* {
        if (!(std::fabs(v) < 1e9)) return PutFormat000(out, v);
        const double scaled = std::fabs(v * 1000.0);
        const auto n = static_cast<std::uint64_t>(scaled + 0.5);
        const std::string text = Format000(static_cast<double>(n) / 1000.0);
        const bool minus = v < 0 && n != 0;
        out[0] = '-';
        return std::copy(text.begin(), text.end(), out + minus);
      },
      // A minus lost below one.
      [](char* out, double v) { return PutListingNumber(out, v > -1 && v < 0 ? -v : v); },
      // Values past the integer path cut to it.
      [](char* out, double v) { return PutListingNumber(out, std::fmax(-9e8, std::fmin(v, 9e8))); },
  };
  for (const Put put : planted) EXPECT_TRUE(FirstDifference(put, 1, 400'000));
}

// Line numbers against std::to_chars: every number up to a million, each count of digits
// at its ends, the path for the longest numbers and random ones of every size.
TEST(ListingRow, LineNumbersAreThoseOfToChars) {
  std::vector<std::int32_t> numbers;
  for (std::int32_t n = 0; n <= 1'000'000; ++n) numbers.push_back(n);
  for (std::int64_t p = 10; p <= 1'000'000'000; p *= 10)
    for (const std::int64_t n : {p - 1, p, p + 1}) numbers.push_back(static_cast<std::int32_t>(n));
  numbers.insert(numbers.end(), {INT32_MAX, INT32_MIN, -1, 99'999'999, 100'000'000});
  std::mt19937_64 rng(4);
  for (int i = 0; i < 200'000; ++i) {
    const int bits = std::uniform_int_distribution<int>(1, 31)(rng);
    numbers.push_back(static_cast<std::int32_t>(rng() >> (64 - bits)));
  }
  for (const std::int32_t n : numbers) {
    char expected[20], got[20];
    const char* const put = PutLineNumber(got, n);
    const char* const end = std::to_chars(expected, expected + 20, n).ptr;
    ASSERT_EQ(std::string_view(got, static_cast<std::size_t>(put - got)),
              std::string_view(expected, static_cast<std::size_t>(end - expected)))
        << n;
  }
}

// Texts of every length up to 40 bytes against themselves and against a copy with one byte
// changed at each place.
TEST(ListingRow, SameBytesSeesAChangeAtAnyPlace) {
  for (std::size_t n = 0; n <= 40; ++n) {
    std::string a;
    for (std::size_t i = 0; i < n; ++i) a.push_back(static_cast<char>('A' + i % 26));
    std::string b = a;
    EXPECT_TRUE(SameBytes(a, b)) << n;
    EXPECT_FALSE(SameBytes(a, a + "x")) << n;
    for (std::size_t i = 0; i < n; ++i) {
      b[i] = '#';
      EXPECT_FALSE(SameBytes(a, b)) << n << " at " << i;
      b[i] = a[i];
    }
  }
}

// A row: its cells one after another, the values only where the line has them.
TEST(ListingRow, ARowHoldsItsSixCells) {
  AcceptedLine arc;
  arc.number = 120;
  arc.motion = kMotionCcw;
  arc.end = {1.5, -0.0004, 12345.6785};
  arc.radius = 7.25;
  AcceptedLine none = arc;
  none.motion = kMotionNone;
  struct Case {
    const AcceptedLine* line;
    std::string cells[6];
  };
  const Case cases[] = {
      {&arc, {"120", "G03X1.5", "1.500", "0.000", "12345.679", "7.250"}},
      {&none, {"120", "G03X1.5", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    char out[ListingRowRoom("G03X1.5")];
    std::array<std::uint32_t, 6> ends{};
    const char* end = WriteListingRow(out, *c.line, "G03X1.5", ends);
    EXPECT_EQ(ends[5], static_cast<std::uint32_t>(end - out));
    for (std::size_t i = 0, begin = 0; i < 6; begin = ends[i++])
      EXPECT_EQ(std::string(out + begin, out + ends[i]), c.cells[i]) << i;
  }
}

}  // namespace
}  // namespace kerumo
