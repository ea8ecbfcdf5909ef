// SPDX-License-Identifier: MIT
// The arc angles worked out by selection against the rules written as branches, bit for bit.
#include "analyser/arc_rules.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace kerumo {
namespace {

// Takes the quotient's arctangent and shifts it by pi when `first` is negative, so (-1, 1) gives
// pi - pi/4 = 3pi/4 and (-1, -1) gives pi/4 - pi = -3pi/4.
double PointAngleAsWritten(double first, double second) {
  if (first < 0)
    return second >= 0 ? kArcPi + std::atan(second / first) : std::atan(second / first) - kArcPi;
  if (first > 0) return std::atan(second / first);
  // Reached for a `first` of either zero or NaN; a `second` of zero or NaN then takes the negative
  // half pi.
  return second > 0 ? kArcHalfPi : -kArcHalfPi;
}

// Equal angles sweep 0 clockwise but a full turn the other way. The order of the additions
// matters, since rounding shows in a comparison by bits.
double SweepAsWritten(bool cw, double from, double to) {
  if (cw) return from < to ? kTwoPi + from - to : from - to;
  return from < to ? to - from : kTwoPi + to - from;
}

// Zeros of both signs, the quadrant edges, tiny, huge and non-finite values, and ordinary ones.
std::vector<double> Values() {
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> v = {0.0,          -0.0,    1.0,     -1.0,    kArcHalfPi, -kArcHalfPi,
                           kArcPi,       -kArcPi, kTwoPi,  -kTwoPi, 1e-300,     -1e-300,
                           5e-324,       -5e-324, 1e300,   -1e300,  inf,        -inf,
                           std::nan(""), 3335.0,  -3335.0, 0.525,   -4.9,       12.075};
  // The fixed seed makes every call return the same 84 values, so a failing pair comes up again.
  std::mt19937 rng(26);
  std::uniform_real_distribution<double> any(-4.0, 4.0);
  for (int k = 0; k < 60; ++k) v.push_back(any(rng));
  return v;
}

// Tells 0.0 from -0.0, which == does not, and lets a NaN match one of identical bits.
std::uint64_t Bits(double d) { return std::bit_cast<std::uint64_t>(d); }

TEST(ArcRules, PointAngleIsTheRuleAsWritten) {
  for (const double first : Values())
    for (const double second : Values())
      EXPECT_EQ(Bits(ArcPointAngle(first, second)), Bits(PointAngleAsWritten(first, second)))
          << first << ", " << second;
}

TEST(ArcRules, SweepIsTheRuleAsWritten) {
  for (const bool cw : {false, true})
    for (const double from : Values())
      for (const double to : Values())
        EXPECT_EQ(Bits(ArcSweep(cw, from, to)), Bits(SweepAsWritten(cw, from, to)))
            << cw << ", " << from << ", " << to;
}

}  // namespace
}  // namespace kerumo
