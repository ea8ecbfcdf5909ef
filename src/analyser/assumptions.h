// SPDX-License-Identifier: MIT
// What a run of the general profile had to assume, as its report lists it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kerumo {

struct FrameUse {
  std::string name;  // "G54", "G54.1 P3"
  bool setInProgram = false;
};

struct Assumptions {
  std::vector<FrameUse> frames;
  std::int64_t unknownMoves = 0;
  std::int64_t cycleBlocks = 0, holes = 0;
  double dwellSeconds = 0;
  std::int64_t toolChanges = 0, spindleStarts = 0;
  double toolChangeSeconds = 0, spindleStartSeconds = 0;
  std::int64_t skippedBlocks = 0;
  bool blockSkip = false;
  bool calculatorInput = false;
  std::int32_t decimalPointPosition = 3;
  std::array<std::int32_t, 3> rapidRates{};
  double peckReturn = 0, peckClearance = 0;
  bool startKnown = false, referenceKnown = false;
  std::array<double, 3> startPosition{}, referencePosition{};
};

}  // namespace kerumo
