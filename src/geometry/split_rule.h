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

// The general profile's file ends, line by line. A file ends at the first line the restart
// block can carry on from once the file itself has taken more than the split time: after a
// long block the split times it passed are not each given a file of their own. The end waits
// until more cutting follows, so that no file is made with nothing to cut.
class GeneralSplitRule {
 public:
  GeneralSplitRule() = default;
  GeneralSplitRule(double splitTime, int files)
      : splitTime_(splitTime), files_(files), due_(splitTime) {}

  // An end waits after some line for cutting to follow.
  bool Waiting() const { return waiting_; }
  // Before a line that has cut up to `millimetres`: whether it makes the waiting end.
  bool Confirms(double millimetres) const { return waiting_ && millimetres > waitingAt_; }
  // The waiting end is made: the next file starts.
  void Confirm() {
    waiting_ = false;
    ++file_;
  }
  // After line `line`: whether the file may end after it (the end then waits).
  bool Ends(std::int32_t line, double minutes, double millimetres, bool restartable) {
    if (waiting_ || file_ >= files_ || !(minutes > due_)) return false;
    if (!restartable) {
      if (passedLine_ == 0) {
        passedLine_ = line;
        passedAt_ = millimetres;
      }
      return false;
    }
    waiting_ = true;
    waitingAt_ = millimetres;
    passedLine_ = 0;
    due_ = minutes + splitTime_;
    return true;
  }
  // At the end of the program, cut up to `millimetres`: the line at which the last file
  // passed its split time, when it cut on after it with no place to end, or 0.
  std::int32_t Unsplit(double millimetres) const {
    return !waiting_ && passedLine_ != 0 && millimetres > passedAt_ ? passedLine_ : 0;
  }

 private:
  double splitTime_ = 0;
  int files_ = 0;
  int file_ = 1;
  double due_ = 0;  // the machining time the file must pass
  bool waiting_ = false;
  double waitingAt_ = 0;         // the cutting distance after the line the end waits at
  std::int32_t passedLine_ = 0;  // the line that passed the split time with no end yet
  double passedAt_ = 0;
};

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
