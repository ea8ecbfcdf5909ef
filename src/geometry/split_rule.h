// SPDX-License-Identifier: MIT
// How a split divides a program into files. The split command, its writer, the split plan
// and the toolpath picture all follow these.
#pragma once

#include <cstdint>
#include <string>

#include "analyser/modes.h"
#include "platform/numbers.h"

namespace kerumo {

struct MainBoxes;

// The number of files is one byte.
inline constexpr int kMostSplitFiles = 255;
// Text2(1) to Text2(9) hold the program numbers of the first nine files.
inline constexpr int kProgramNumberBoxes = 9;

// A file ends only after a line that leaves the machine in a cutting mode (not G0)...
inline bool CanEndSplitFile(std::uint8_t motion) { return motion != kMotionRapid; }
// ... at which the machining time has passed `file` split times.
inline bool PastSplitTime(double minutes, double splitTime, int file) {
  return minutes > splitTime * file;
}
// File `file` of `files` ends after the line with this time and mode.
inline bool EndsSplitFile(double minutes, std::uint8_t motion, double splitTime, int file,
                          int files) {
  return PastSplitTime(minutes, splitTime, file) && file < files && CanEndSplitFile(motion);
}

// Files for a machining time of `ratio` split times, and the split time that makes
// `files` files of `minutes`: both rounded up to whole numbers.
inline double SplitFileCount(double ratio) { return CeilWhole(ratio); }
inline double SplitTimeFor(double minutes, int files) {
  return CeilWhole(minutes / static_cast<double>(files));
}

// The split command's tests of a filled number box (the split time or a program number): a
// signed 16-bit whole number (halves to even) that is also its single-precision value...
enum class BoxNumber { Valid, NotNumber, NotPositiveWhole };
BoxNumber CheckBoxNumber(const std::string& text);
// ... and, for program-number box `box` (1 to 9), no later box with the same text, empty ones
// and those behind a gap included: the first such box, or 0.
int SameNumberBox(const MainBoxes& boxes, int box);

// A program-number box as a signed 16-bit whole number; 0 when it is none.
long long ProgramNumberValue(const std::string& text);

}  // namespace kerumo
