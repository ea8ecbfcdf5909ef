// SPDX-License-Identifier: MIT
// Values of every kind a program and its drawing give, for checking number formatters:
// whole thousandths, values a hair from a half, sums, huge, tiny, not finite.
#pragma once

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <random>

namespace kerumo {

// The values: a mix in which every branch of the rounding is hit many times.
inline double RandomNumberValue(std::mt19937_64& rng) {
  std::uniform_int_distribution<int> kind(0, 7);
  std::uniform_int_distribution<std::int64_t> thousandths(-999'999'999'999, 999'999'999'999);
  std::uniform_int_distribution<std::int64_t> small(-20'000, 20'000);
  std::uniform_real_distribution<double> wide(-1e4, 1e4);
  std::uniform_int_distribution<int> exponent(-320, 308);
  std::uniform_int_distribution<int> nudge(-3, 3);
  switch (kind(rng)) {
    case 0:  // a value read from a program
      return static_cast<double>(thousandths(rng)) / 1000.0;
    case 1:  // a half of a thousandth, and its neighbours a few steps away
    case 2: {
      double v = (static_cast<double>(small(rng)) + 0.5) / 1000.0;
      for (int k = nudge(rng); k != 0; k += k > 0 ? -1 : 1)
        v = std::nextafter(v, k > 0 ? 1e300 : -1e300);
      return v;
    }
    case 3:  // an arc's centre or a sum of moves
      return wide(rng) + wide(rng) / 7.0;
    case 4:  // near the end of the integer path
      return std::ldexp(1.0, 29) * (wide(rng) > 0 ? 1.0 : -1.0) * 1.8626 + wide(rng);
    case 5:  // any size
      return std::pow(10.0, exponent(rng)) * (wide(rng) / 1e4);
    case 6: {
      const double special[] = {0.0,
                                -0.0,
                                1e9,
                                -1e9,
                                std::nextafter(1e9, 0.0),
                                1e14,
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::denorm_min(),
                                -0.0004,
                                -0.0005,
                                0.0005,
                                1.0005,
                                2.675};
      return special[static_cast<std::size_t>(small(rng) + 20'000) % std::size(special)];
    }
    default:  // whole millimetres and a rest
      return static_cast<double>(small(rng)) + static_cast<double>(small(rng)) / 1e4;
  }
}

}  // namespace kerumo
