// SPDX-License-Identifier: MIT
// The arc's radius check against the rule as written: the start radius formatted "0" equals
// the end radius - 2 ... + 2, each formatted "0".
#include <gtest/gtest.h>

#include <random>

#include "analyser/run.h"

namespace kerumo {
namespace {

bool RadiiAgreeAsWritten(double start, double end) {
  for (int d = -2; d <= 2; ++d)
    if (Format0(start) == Format0(end + d)) return true;
  return false;
}

TEST(ArcRadii, AgreeAsTheTextComparisonDoes) {
  // Halves, near halves, negatives, large values and ordinary radii.
  const double cases[][2] = {{5000, 5002},
                             {5000, 5003},
                             {5000.5, 5002.4},
                             {5000.49999, 5002.5},
                             {-0.5, 1.5},
                             {-2.5, -0.5},
                             {2.5, 0.5},
                             {1e8, 1e8 + 2},
                             {1e8 + 0.5, 1e8 + 2.5},
                             {4999.999996, 5002.000004},
                             {0, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(RadiiAgree(c[0], c[1]), RadiiAgreeAsWritten(c[0], c[1])) << c[0] << " " << c[1];
  std::mt19937 rng(1226);
  std::uniform_real_distribution<double> radius(-20000, 20000), apart(-4, 4);
  std::uniform_int_distribution<int> coarse(0, 3);
  for (int round = 0; round < 20000; ++round) {
    double start = radius(rng);
    // Now and then on a half or a whole number, where rounding decides.
    if (coarse(rng) == 0) start = std::round(start * 2) / 2;
    const double end = start + (coarse(rng) == 0 ? std::round(apart(rng) * 2) / 2 : apart(rng));
    ASSERT_EQ(RadiiAgree(start, end), RadiiAgreeAsWritten(start, end)) << start << " " << end;
  }
}

}  // namespace
}  // namespace kerumo
