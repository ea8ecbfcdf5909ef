// SPDX-License-Identifier: MIT
// The arc geometry both reading profiles share: the angles about the centre, the swept
// angle, the sides of the circle an arc passes and the length of its turn.
#pragma once

#include <cmath>

#include "analyser/modes.h"

namespace kerumo {

// The constants as the arc rules are written.
inline constexpr double kArcPi = 3.14159265358979;
inline constexpr double kArcHalfPi = 1.570796326794895;

// The angle of a point about the centre, (-pi, pi], from the first plane axis.
inline double ArcPointAngle(double first, double second) {
  if (first < 0)
    return second >= 0 ? kArcPi + std::atan(second / first) : std::atan(second / first) - kArcPi;
  if (first > 0) return std::atan(second / first);
  return second > 0 ? kArcHalfPi : -kArcHalfPi;
}

// The angle swept from `from` to `to`, clockwise or not, in [0, 2 pi).
inline double ArcSweep(bool cw, double from, double to) {
  if (cw) return from < to ? kTwoPi + from - to : from - to;
  return from < to ? to - from : kTwoPi + to - from;
}

// Which sides of its circle an arc passes, handed to `widen`: the first axis's low (at pi)
// and high (at 0) side, the second's low (at -pi/2) and high (at pi/2). One call a branch, so
// that a caller's constant sides stay constant.
template <typename Widen>
inline void ArcSidesPassed(bool cw, double from, double to, Widen widen) {
  const bool before = from < to;
  if (cw && before)
    widen(true, from >= 0 || to <= 0, from >= -kArcHalfPi || to <= -kArcHalfPi,
          from >= kArcHalfPi || to <= kArcHalfPi);
  else if (cw)
    widen(false, from >= 0 && to <= 0, from >= -kArcHalfPi && to <= -kArcHalfPi,
          from >= kArcHalfPi && to <= kArcHalfPi);
  else if (before)
    widen(false, from <= 0 && to >= 0, from <= -kArcHalfPi && to >= -kArcHalfPi,
          from <= kArcHalfPi && to >= kArcHalfPi);
  else
    widen(true, from <= 0 || to >= 0, from <= -kArcHalfPi || to >= -kArcHalfPi,
          from <= kArcHalfPi || to >= kArcHalfPi);
}

// A full circle's length, helical when the normal axis rises by `rise`.
inline double FullCircleLength(double radius, double rise) {
  return kArcPi * std::sqrt(4 * radius * radius + rise * rise / 8);
}
// The turn of a part arc: its length is the turn over the ratio of a full turn to the
// sweep; `helixTerm` is the rise times that ratio over 4.
inline double ArcTurn(double radius, double helixTerm) {
  return kArcPi * std::sqrt(4 * radius * radius + 2 * helixTerm * helixTerm);
}

}  // namespace kerumo
