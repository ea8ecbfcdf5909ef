// SPDX-License-Identifier: MIT
// The modes and moves of a run, as its consumers see them.
#pragma once

#include <cstdint>

namespace kerumo {

enum : std::uint8_t { kDistanceAbsolute = 0, kDistanceIncremental = 1, kDistanceNone = 2 };
enum : std::uint8_t {
  kMotionRapid = 0,
  kMotionLinear = 1,
  kMotionCw = 2,
  kMotionCcw = 3,
  kMotionNone = 4
};
enum : std::uint8_t { kPlaneNone = 0, kPlaneXy = 1, kPlaneZx = 2, kPlaneYz = 3 };
enum : int { kAxisX = 0, kAxisY = 1, kAxisZ = 2 };
enum MoveKind : std::uint8_t { kMoveNone = 0, kMoveLinear = 1, kMoveArc = 2 };
// A full turn as the arc rules write it.
inline constexpr double kTwoPi = 6.28318530717958;

}  // namespace kerumo
