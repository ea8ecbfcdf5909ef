// SPDX-License-Identifier: MIT
// The general reading profile: FANUC-style programs as CAM systems and most shops write
// them. Its own stages, one a file; it hands out the same AcceptedLine records as the
// standard run.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analyser/accepted_line.h"
#include "analyser/assumptions.h"
#include "settings/session.h"

namespace kerumo {

class AnalysisObserver;

namespace general {

// One word of a block: its letter and value as written.
struct Word {
  char letter = 0;
  std::string_view text;  // sign, digits and point
  bool point = false;
  double number = 0;  // the value as written, before any scaling
};

// What the block reader makes of one line.
struct Block {
  std::vector<Word> words;
  bool skip = false;         // starts with "/"
  bool empty = true;         // no word
  bool programLine = false;  // an O (or ":") number line
  std::int32_t programNumber = -1;
};

enum CycleKind : std::uint8_t { kNoCycle = 0 };

// The state the stages share: the program, the machine as far as it is known, the totals.
struct GeneralRun {
  GeneralRun(Session& s, std::uint8_t m, LineConsumer* c, AnalysisObserver* o)
      : session(s), mode(m), consumer(c), observer(o) {}
  Session& session;
  std::uint8_t mode;
  LineConsumer* consumer;
  AnalysisObserver* observer;
  bool recordLines = false;

  // The program, read whole: subprograms may stand anywhere in the file.
  std::vector<std::string> lines;
  std::vector<std::size_t> lengths;  // in characters
  std::int32_t lineNumber = 0;       // the line being worked on, from 1
  // Warnings given once a run.
  bool warnedAfterSemicolon = false, warnedMixedNumbers = false, warnedDwellPoint = false,
       warnedOpenComment = false;
  bool seenPointLength = false, seenPlainLength = false;
  std::string programNumberText;

  // Modes.
  std::uint8_t distance = 0;  // kDistanceAbsolute / kDistanceIncremental
  std::uint8_t motion = 4;    // kMotionRapid ... kMotionNone
  std::uint8_t plane = 1;     // kPlaneXy ...
  int cycle = 0;              // 0, or the G code of the canned cycle in force
  bool returnToR = false;     // G99
  double cycleInitial = 0;    // the initial level
  bool cycleInitialKnown = false;
  double cycleR = 0, cycleZ = 0, cycleQ = 0, cycleP = 0;
  bool cycleHasR = false, cycleHasZ = false;
  bool lengthOffset = false;  // G43/G44 in force
  bool lengthOffsetPlus = true;
  std::string lengthOffsetText;          // its H
  std::string toolText, toolLoadedText;  // the last T word, the one M06 loaded
  std::string spindleText;
  std::uint8_t spindleTurn = 0;
  std::uint8_t coolant = 0;  // kCoolantMist | kCoolantFlood
  std::string frameName = "G54";
  std::size_t callDepth = 0;
  bool positionSet = false;  // a G92 was read
  RestartState restart;
  bool compensation = false;  // G41/G42 in force
  double feed = 0;
  std::string feedText;

  // Positions in the work frame in force, and whether each axis is known.
  Position3 pos{};
  Known3 known{};
  Position3 start{};
  Known3 startKnown{};
  Position3 min{}, max{};
  Known3 extentsKnown{};
  // Work frames: 0-5 G54-G59, 6-53 G54.1 P1-P48. Offsets in machine coordinates. A frame is
  // used once a move or G92 is made in it: one only selected is not reported.
  std::array<Position3, 54> frameOffset{};
  std::array<bool, 54> frameSet{}, frameUsed{};
  int frame = 0;
  // The G92 shift of every frame; machineKnown: the work position follows from the machine
  // position on that axis (the user gave a machine position, no G92 from an unknown one).
  Position3 shift{};
  Known3 machineKnown{};

  double minutes = 0, millimetres = 0;
  Assumptions assumptions;

  // The line's moves and the accepted record.
  std::vector<PathStep> steps;
  // A block whose moves would pass kMostSteps (a cycle repeated with tiny pecks): the run
  // stops at that block instead of holding them all.
  static constexpr std::size_t kMostSteps = 1 << 20;
  bool tooManySteps = false;
  AcceptedLine accepted;
  std::uint8_t lineMove = 0;  // MoveKind of the line
  std::size_t lineMoves = 0;  // its timed straight moves, drawn or not
  Position3 lineStart{};
  Known3 lineStartKnown{};
  // The frame changed in this block: its first move starts, as drawn and in the extents, where
  // the last line left the tool, not where the new frame puts that point.
  bool reframed = false;
  // Where the line's move really starts, in the frame in force after the line: a
  // continuation file's restart goes there.
  Position3 moveStart{};
  double arcRadius = 0;
  bool statesPlane = false, statesMotion = false, statesFeed = false, statesDistance = false;

  std::string LineShown() const;
  // The fault of the current line: its text filled, the line, the advice. Always false.
  bool Fault(const std::string& head, const char* advice = nullptr);
  // A warning box; the run goes on.
  void Warn(const std::string& text);
};

// The stages, one a file.
// Reads one line into its words; false after a fault (a macro, a rotary axis, an unknown
// character).
bool ReadBlock(GeneralRun& run, std::string_view text, Block& block);
// A length word's value in millimetres: with a point as written, without one in the least
// increment or, with calculator-type input, in millimetres.
double LengthValue(GeneralRun& run, const Word& word);
// A count or number word (P, L, K, H, D, T, S as a whole number).
bool WholeValue(GeneralRun& run, const Word& word, long long& value);

// Frames and the known axes.
Position3 MachineToWork(const GeneralRun& run, const Position3& machine);
bool SetFrameData(GeneralRun& run, const Block& block);  // G10
void SelectFrame(GeneralRun& run, int frame);
void SetPosition(GeneralRun& run, const Block& block);  // G92
inline void MarkFrameUsed(GeneralRun& run) {
  run.frameUsed[static_cast<std::size_t>(run.frame)] = true;
}

// Motion. A move to `target` on the axes of `moving`; its start and end known or not.
void MoveTo(GeneralRun& run, const Position3& target, const Known3& targetKnown,
            const Known3& moving, bool rapid);
bool ArcMove(GeneralRun& run, const Block& block, bool cw);
void Dwell(GeneralRun& run, double seconds);
// Every known axis at the position the line ends at enters the extents.
void WidenToPosition(GeneralRun& run);
void AddMinutes(GeneralRun& run, double minutes);

// Canned cycles: the hole of a block in a cycle mode.
bool CycleBlock(GeneralRun& run, const Block& block);

// The end of the file: the report, the assumptions, the time.
void GeneralEndStep(GeneralRun& run);
std::string AssumptionsText(const Assumptions& a);

}  // namespace general

// The run of the general profile; AnalyseNcProgram chooses it once, at the start.
void AnalyseGeneralProgram(Session& session, std::uint8_t mode, LineConsumer* consumer,
                           AnalysisObserver* observer);

}  // namespace kerumo
