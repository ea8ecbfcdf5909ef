// SPDX-License-Identifier: MIT
// What a run hands its consumers after each accepted line: the move in millimetres and the
// modal state they need, never the analyser's own working record.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "analyser/modes.h"

namespace kerumo {

using Position3 = std::array<double, 3>;
using Known3 = std::array<bool, 3>;

// One straight move of a line that makes several (a canned cycle's hole).
struct PathStep {
  Position3 start{}, end{};
  bool rapid = false;
  bool hole = false;  // the feed that reaches a hole's bottom: drawn as a mark where it is a point
};

inline constexpr std::uint8_t kCoolantMist = 1;   // M07
inline constexpr std::uint8_t kCoolantFlood = 2;  // M08

// What a continuation file of the general profile must restate before it moves: the modes
// and the machine state in force after the line. The standard profile has none.
struct RestartState {
  // A file may end after this line: a cutting mode, no canned cycle, cutter compensation,
  // subprogram or tapping in force, and the position known.
  bool canEnd = false;
  // The line is a call or a return: a split file holds the subprogram's lines in its place.
  bool notCopied = false;
  // ... and it has words besides the call or return, which a split file would lose.
  bool callWithOthers = false;
  // A canned cycle is in force after the line.
  bool cycle = false;
  // G92 has set the position: a continuation could not restate it where it was set.
  bool positionSet = false;
  // The line states G90 or G91 itself.
  bool statesDistance = false;
  bool returnToR = false;  // G99, not G98
  std::uint8_t plane = kPlaneXy;
  std::string_view frame;         // "G54", "G54.1 P3"
  std::string_view tool;          // the T word of the last tool change, empty when none
  std::string_view spindle;       // the S word's value text, empty when none
  std::uint8_t spindleTurn = 0;   // 3 or 4 while the spindle runs, else 0
  std::string_view lengthOffset;  // the H word's value text while G43 is in force
  bool lengthOffsetPlus = true;   // G43, not G44
  std::uint8_t coolant = 0;       // kCoolantMist | kCoolantFlood while on
};

struct AcceptedLine {
  std::int32_t number = 0;
  std::string_view text;        // the line's bytes as read
  std::string_view originText;  // the origin-setting line so far, bytes
  MoveKind move = kMoveNone;
  // The modes after the line.
  std::uint8_t distance = kDistanceNone, motion = kMotionNone, plane = kPlaneNone;
  // What the line itself states besides its words' values.
  bool statesPlane = false, statesMotion = false, statesFeed = false;
  Position3 start{}, end{};  // of the move; equal when there is none
  double radius = 0;         // the arc's start radius; 0 on a line that is no arc
  // Arc moves only. Plane axes as the analyser takes them: 0 X, 1 Y, 2 Z.
  std::uint8_t firstAxis = 0, secondAxis = 0, normalAxis = 0;
  double centreFirst = 0, centreSecond = 0;
  double sweep = 0;  // radians, (0, 2 pi]
  double rise = 0;   // along the normal axis
  bool fullCircle = false;
  double feedRate = 0;
  std::string_view feedText;  // the last F word's value text
  double minutes = 0;         // machining time so far
  double millimetres = 0;     // cutting distance so far
  Position3 startPosition{}, min{}, max{};
  // Which axes of `end`, `startPosition` and the extents are known. Only the general
  // profile leaves an axis unknown, until a word states it.
  Known3 known{true, true, true}, startKnown{true, true, true}, extentsKnown{true, true, true};
  // The line's moves when it makes more than one, drawn instead of start to end.
  const PathStep* steps = nullptr;
  std::uint32_t stepCount = 0;
  const RestartState* restart = nullptr;
};

// A part of a command that works on every accepted line (the listing's rows, the split
// writer). The command gives it to the run.
class LineConsumer {
 public:
  virtual ~LineConsumer() = default;
  // False after the consumer has refused (Session::AbortWith or Session::MarkAborted): the
  // run stops.
  virtual bool OnLine(const AcceptedLine& line) = 0;
  // The file has been read to its end, before the whole-file checks. False as OnLine.
  virtual bool OnLastLine(const AcceptedLine& /*line*/) { return true; }
  // The run stops before its end: nothing half done may stay.
  virtual void OnStop() {}
};

}  // namespace kerumo
