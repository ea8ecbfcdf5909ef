// SPDX-License-Identifier: MIT
// The run of the general profile: the program read whole (subprograms may stand anywhere),
// then executed block by block as a FANUC-style control would, each block handed out as an
// AcceptedLine.
#include <cmath>
#include <new>

#include "analyser/general.h"
#include "analyser/general_messages.h"
#include "analyser/general_subprograms.h"
#include "analyser/messages.h"
#include "analyser/modes.h"
#include "analyser/observer.h"
#include "platform/interrupt.h"
#include "platform/numbers.h"
#include "platform/template.h"
#include "platform/text.h"

namespace kerumo {

namespace general {

// lineNumber counts from 1. Zero or a number past the end gives an empty string, so a message can
// be built before a line has been executed.
std::string GeneralRun::LineShown() const {
  if (lineNumber < 1 || static_cast<std::size_t>(lineNumber) > lines.size()) return {};
  return Cp932ToUtf8(lines[static_cast<std::size_t>(lineNumber - 1)]);
}

// Shows the head, the program line and then the advice, if there is one. Callers write "return
// run.Fault(...)", so they rely on AbortWith returning the false that ends the run.
bool GeneralRun::Fault(const std::string& head, const char* advice) {
  std::string text = head + kCrLf + LineShown();
  if (advice) text += std::string(kCrLf) + advice;
  return session.AbortWith(text);
}

// The run goes on after this. It does no counting, so a message wanted once a run needs a flag at
// the caller, as warnedDwellPoint does.
void GeneralRun::Warn(const std::string& text) {
  session.Message(text + kCrLf + LineShown(), kStylePlain);
}

namespace {

namespace m = msg::general;

// More blocks than this come only from calls that repeat without end.
constexpr std::int64_t kMostBlocks = 100'000'000;

// Always false, so that it can end a return expression.
bool ReadFailure(GeneralRun& run, const std::string& error) {
  run.session.Message(msg::InputReadFailure(run.session.boxes.Text1[0], error), kStyleFault);
  return false;
}

// Fills lines and lengths in step, one entry each per line, since ExecuteProgram indexes both with
// the same counter. Returns false after showing the read error.
bool ReadProgram(GeneralRun& run) {
  Session& s = run.session;
  std::string error;
  const int number = s.files.OpenInput(*s.fs, s.boxes.Text1[0], error);
  if (number == 0) return ReadFailure(run, error);
  s.boxes.Text2[10] = msg::kRunning;
  s.window->RefreshMainWindow();
  s.window->SetBusyPointer(true);
  // Sent only once the file is open, so a file that cannot be opened produces no OnRunStart.
  if (run.observer) run.observer->OnRunStart(run.mode);
  TextInput* const input = s.files.Input(number);
  bool ok = true;
  for (;;) {
    // AtEnd can report an error through its argument, so the text is tested below before a line is
    // read.
    if (input->AtEnd(error)) break;
    std::string_view line;
    std::size_t length = 0;
    if (!error.empty() || !input->ReadLineInPlace(line, length, error)) {
      ok = false;
      break;
    }
    run.lines.emplace_back(line);
    run.lengths.push_back(length);
  }
  std::string ignored;
  // The close error goes to a separate string so that it cannot overwrite the read error reported
  // next.
  s.files.Close(number, ignored);
  return ok || ReadFailure(run, error);
}

// Common end for a failed read and a failed execution: releases the pointer, marks the session
// aborted, logs the line reached, then tells the consumer before the observer.
void Stop(GeneralRun& run) {
  Session& s = run.session;
  s.window->SetBusyPointer(false);
  s.MarkAborted();
  s.Log() += Fill(msg::kAbortNote, "n"_h = Decimal(run.lineNumber));
  if (run.consumer) run.consumer->OnStop();
  if (run.observer) run.observer->OnRunEnd(false);
}

// The G code as ten times its value: 541 is G54.1.
bool CodeOf(const Word& w, int& code) {
  const double ten = w.number * 10;
  if (w.number < 0 || w.number > 999 || std::fabs(ten - std::round(ten)) > 1e-9) return false;
  code = static_cast<int>(std::lround(ten));
  return true;
}

// Entries are in tenths. A code listed here that matches no branch in ExecuteBlock, such as G21 or
// G64, is accepted and changes nothing; a code that affects time needs both.
bool Known(int code) {
  static constexpr int kCodes[] = {
      0,   10,  20,  30,  40,  51,  80,  90,  100, 170, 180, 190, 210, 280, 300, 400, 410, 420,
      430, 440, 490, 500, 530, 540, 550, 560, 570, 580, 590, 541, 610, 620, 630, 640, 690, 730,
      740, 760, 800, 810, 820, 830, 840, 850, 860, 870, 890, 900, 910, 920, 940, 980, 990};
  for (int c : kCodes)
    if (c == code) return true;
  return false;
}

// G80 is absent because ExecuteBlock treats it as the cancel, and G88 because it is refused before
// this test.
bool IsCycle(int g) { return g == 73 || g == 74 || g == 76 || (g >= 81 && g <= 87) || g == 89; }

// What a block asks of the program's flow.
// Whether a call's or return's block holds more than M98/M99 and its N, O, P and L.
bool HasWordsBesidesCall(const Block& block) {
  // "N10 M98 P1000 L2" gives false; adding X10 or M8 to it gives true.
  for (const Word& w : block.words) {
    if (w.letter == 'N' || w.letter == 'O' || w.letter == 'P' || w.letter == 'L') continue;
    if (w.letter == 'M' && (w.number == 98 || w.number == 99)) continue;
    return true;
  }
  return false;
}

// Filled by the M codes of ExecuteBlock and acted on by ExecuteProgram only after the block's
// moves are timed and its line is handed out.
struct Flow {
  bool end = false;
  bool call = false;
  Call target;
  bool ret = false;
};

// The words of the block that a one-shot code or a move takes.
struct AxisWords {
  // These point into the block's own words, so they must not outlive the Block.
  const Word* axis[3] = {};
  bool Any() const { return axis[0] || axis[1] || axis[2]; }
  // Serves as the "moving" argument of MoveTo, which leaves all other axes untouched.
  Known3 Named() const { return {axis[0] != nullptr, axis[1] != nullptr, axis[2] != nullptr}; }
};

// The named axes as a target in the distance mode in force.
void Target(GeneralRun& run, const AxisWords& words, Position3& target, Known3& known) {
  // Axes without a word keep their position and known state. An incremental word moves the value
  // but leaves an unknown axis unknown.
  target = run.pos;
  known = run.known;
  for (std::size_t a = 0; a < 3; ++a) {
    if (!words.axis[a]) continue;
    const double v = LengthValue(run, *words.axis[a]);
    if (run.distance == kDistanceIncremental) {
      target[a] = run.pos[a] + v;
    } else {
      target[a] = v;
      known[a] = true;
    }
  }
}

// Works in fixed stages, whatever the order of the words: collect words and modes, select frame
// and length offset, set motion or cycle, do one one-shot code or move, then the M codes. So an F
// or G91 at the end of a block still governs its move. False means the run must stop.
bool ExecuteBlock(GeneralRun& run, const Block& block, Flow& flow) {
  const std::string n = Decimal(run.lineNumber);
  const GeneralSettings& g = run.session.settings.General;
  AxisWords words;
  const Word *p = nullptr, *l = nullptr, *h = nullptr;
  // -1 means not stated in this block; for cycle, 0 means cancelled by G80.
  int oneShot = -1, motion = -1, cycle = -1, frame = -1, offset = -1;
  bool hasR = false, hasCentre = false;
  for (const Word& w : block.words) {
    switch (w.letter) {
      case 'X':
      case 'Y':
      case 'Z':
        words.axis[w.letter - 'X'] = &w;
        break;
      case 'P':
        p = &w;
        break;
      case 'L':
        l = &w;
        break;
      case 'H':
        h = &w;
        break;
      case 'T':
        // T only notes the tool. M6, handled after all words are read, makes it the loaded one, so
        // "T5 M6" and "M6 T5" come out the same.
        run.toolText = std::string(w.text);
        break;
      case 'S':
        run.spindleText = std::string(w.text);
        break;
      case 'R':
        hasR = true;
        break;
      case 'I':
      case 'J':
      case 'K':
        hasCentre = true;
        break;
      case 'F':
        // Refusing zero and negative feeds here keeps run.feed fit to divide by once it has been
        // set.
        if (w.number <= 0)
          return run.Fault(
              Fill(m::kBadValue, "n"_h = n, "c"_h = "F", "value"_h = std::string(w.text)));
        run.feed = w.number;
        run.feedText = std::string(w.text);
        run.statesFeed = true;
        break;
      case 'G': {
        int code = 0;
        if (!CodeOf(w, code) || !Known(code)) {
          // These codes are not in the table either, but get a message of their own instead of the
          // general "unknown code".
          if (CodeOf(w, code) && (code == 650 || code == 660 || code == 670))
            return run.Fault(
                Fill(m::kMacro, "n"_h = n, "what"_h = std::string("G") + std::string(w.text)),
                m::kMacroAdvice);
          if (CodeOf(w, code) && code == 880) return run.Fault(Fill(m::kManualCycle, "n"_h = n));
          if (CodeOf(w, code) && code == 200) return run.Fault(Fill(m::kInch, "n"_h = n));
          return run.Fault(Fill(m::kUnknownCode, "n"_h = n, "code"_h = std::string(w.text)),
                           m::kUnknownCodeAdvice);
        }
        const int gc = code / 10;
        // Must precede the test for a fractional code, which would otherwise swallow G54.1 without
        // selecting a frame.
        if (code == 541) {
          frame = 541;
        } else if (code % 10 != 0) {
          // G05.1: look-ahead, nothing that is timed here.
        } else if (gc <= 3) {
          motion = gc;
        } else if (gc == 4 || gc == 10 || gc == 28 || gc == 30 || gc == 53 || gc == 92) {
          oneShot = gc;
        } else if (gc == 17 || gc == 18 || gc == 19) {
          // Gives 1 to 3 for G17 to G19, the row numbers of the axis table in ArcMove.
          run.plane = static_cast<std::uint8_t>(gc - 16);
          run.statesPlane = true;
        } else if (gc == 90 || gc == 91) {
          run.distance = gc == 90 ? kDistanceAbsolute : kDistanceIncremental;
          run.statesDistance = true;
        } else if (gc >= 54 && gc <= 59) {
          frame = gc;
        } else if (gc == 40 || gc == 41 || gc == 42) {
          run.compensation = gc != 40;
        } else if (gc == 43 || gc == 44 || gc == 49) {
          offset = gc;
        } else if (gc == 98 || gc == 99) {
          // G99 makes cycles return to the R point, G98 to the initial level.
          run.returnToR = gc == 99;
        } else if (gc == 80) {
          cycle = 0;
        } else if (IsCycle(gc)) {
          cycle = gc;
        }
        break;
      }
      default:
        break;
    }
  }
  // The frame is selected before the targets are worked out, so axis words in the same block are
  // read in the new frame.
  if (frame == 541) {
    // Without P, G54.1 means P1. P1 to P48 become frames 6 to 53, following the six frames of G54
    // to G59.
    long long number = 1;
    if (p && !WholeValue(run, *p, number)) return false;
    if (number < 1 || number > 48)
      return run.Fault(
          Fill(m::kFrameNumber, "n"_h = n, "code"_h = "G54.1", "p"_h = Decimal(number)));
    SelectFrame(run, static_cast<int>(number) + 5);
  } else if (frame > 0) {
    SelectFrame(run, frame - 54);
  }
  if (offset >= 0) {
    // The number is only checked for being whole; what is kept is the text of H, for the restart
    // state.
    long long number = 0;
    if (h && !WholeValue(run, *h, number)) return false;
    // The tool's length is the machine's: the programmed Z is known again at its next
    // absolute word.
    run.known[2] = false;
    run.lengthOffset = offset != 49;
    // Only G44 clears this. After G49 it is true, but lengthOffset is then false.
    run.lengthOffsetPlus = offset != 44;
    if (h) run.lengthOffsetText = std::string(h->text);
  }
  // A motion code ends an active cycle. This runs before the cycle code is applied, so in "G0 G81"
  // the cycle stays in force and takes a fresh initial level.
  if (motion >= 0) {
    run.motion = static_cast<std::uint8_t>(motion);
    run.cycle = 0;
    run.statesMotion = true;
  }
  if (cycle == 0) run.cycle = 0;
  if (cycle > 0) {
    // The initial level is the Z on entering from no cycle. Going from G81 straight to G83 keeps
    // the first one, though Z may since have moved.
    if (run.cycle == 0) {
      run.cycleInitial = run.pos[2];
      run.cycleInitialKnown = run.known[2];
    }
    run.cycle = cycle;
  }

  Position3 target{};
  Known3 targetKnown{};
  // Axis words belong to the one-shot code when there is one: "G4 X2." dwells and never reaches
  // the move in the default branch.
  switch (oneShot) {
    case 10:
      if (!SetFrameData(run, block)) return false;
      break;
    case 92:
      SetPosition(run, block);
      break;
    case 4: {
      // X is in seconds and follows the rules for lengths, so with three decimal places a plain
      // X2000 is 2 s. P is in milliseconds: P500 is 0.5 s. X wins if both are given.
      const double seconds = words.axis[0] ? LengthValue(run, *words.axis[0])
                             : p           ? p->number / 1000
                                           : 0;
      if (seconds < 0) return run.Fault(Fill(m::kNegativeDwell, "n"_h = n));
      if (words.axis[0]) {
        Dwell(run, seconds);
      } else if (p) {
        if (p->point && !run.warnedDwellPoint) {
          run.warnedDwellPoint = true;
          run.Warn(Fill(m::kDwellPoint, "n"_h = n, "value"_h = std::string(p->text)));
        }
        Dwell(run, seconds);
      }
      break;
    }
    case 28:
    case 30: {
      // Without axis words there is nothing to send to the reference point, so the block has no
      // effect.
      if (!words.Any()) break;
      Target(run, words, target, targetKnown);
      // First leg, to the point named in the block; the second goes on from there to the reference
      // point.
      MoveTo(run, target, targetKnown, words.Named(), true);
      // The reference point, named axes only; the second one is never given.
      const Position3 reference = MachineToWork(run, g.ReferencePosition);
      for (std::size_t a = 0; a < 3; ++a) {
        target[a] = reference[a];
        // For G30, or without a known reference or machine position, the axis becomes unknown and
        // MoveTo counts an unmeasured move.
        targetKnown[a] = oneShot == 28 && g.ReferenceKnown && run.machineKnown[a];
      }
      MoveTo(run, target, targetKnown, words.Named(), true);
      if (words.axis[2]) run.lengthOffset = false;
      break;
    }
    case 53: {
      target = run.pos;
      targetKnown = run.known;
      for (std::size_t a = 0; a < 3; ++a) {
        if (!words.axis[a]) continue;
        // Only the component of this axis is read back, so the zeros in the other two do not
        // matter.
        Position3 machine{};
        // Taken as a machine coordinate whether G90 or G91 is in force.
        machine[a] = LengthValue(run, *words.axis[a]);
        target[a] = MachineToWork(run, machine)[a];
        targetKnown[a] = run.machineKnown[a];
      }
      MoveTo(run, target, targetKnown, words.Named(), true);
      if (words.axis[2]) run.lengthOffset = false;
      break;
    }
    default:
      // In a cycle, a position or an R makes a hole block. One with only F or M words falls
      // through and does no move.
      if (run.cycle != 0 && (words.Any() || hasR)) {
        if (!CycleBlock(run, block)) return false;
        break;
      }
      // A centre alone in an arc mode is a full circle.
      const bool arc = run.motion == kMotionCw || run.motion == kMotionCcw;
      if (!words.Any() && !(arc && hasCentre)) break;
      if (run.motion == kMotionNone) return run.Fault(Fill(m::kNoMotion, "n"_h = n));
      if (arc) {
        if (!ArcMove(run, block, run.motion == kMotionCw)) return false;
        break;
      }
      // Rapids need no F, and arcs are tested in ArcMove.
      if (run.motion == kMotionLinear && run.feed <= 0)
        return run.Fault(Fill(m::kNoFeed, "n"_h = n));
      Target(run, words, target, targetKnown);
      MoveTo(run, target, targetKnown, words.Named(), run.motion == kMotionRapid);
      break;
  }

  // M codes come after the move, so "X10. M30" still times its move. Several in one block are all
  // carried out.
  for (const Word& w : block.words) {
    if (w.letter != 'M') continue;
    long long code = 0;
    if (!WholeValue(run, w, code)) return false;
    switch (code) {
      case 2:
      case 30:
        flow.end = true;
        break;
      case 5:
        run.spindleTurn = 0;
        break;
      case 7:
        // Mist and flood are separate bits and can be on together; M9 clears both.
        run.coolant |= kCoolantMist;
        break;
      case 8:
        run.coolant |= kCoolantFlood;
        break;
      case 9:
        run.coolant = 0;
        break;
      case 3:
      case 4:
        // Holds the M number itself, 3 or 4. Each M3 or M4 counts as a start with its own time,
        // even if the spindle is already turning.
        run.spindleTurn = static_cast<std::uint8_t>(code);
        ++run.assumptions.spindleStarts;
        AddMinutes(run, g.SpindleStartSeconds / 60);
        break;
      case 6:
        run.toolLoadedText = run.toolText;
        ++run.assumptions.toolChanges;
        AddMinutes(run, g.ToolChangeSeconds / 60);
        break;
      case 98: {
        if (!p) return run.Fault(Fill(m::kNoProgramNumber, "n"_h = n));
        // Without L the subprogram runs once. L0 is allowed and makes ExecuteProgram pass over the
        // call.
        long long pv = 0, lv = 1;
        if (!WholeValue(run, *p, pv) || (l && !WholeValue(run, *l, lv))) return false;
        if (lv < 0 || lv > 9999)
          return run.Fault(
              Fill(m::kTooManyRepeats, "n"_h = n, "c"_h = "L", "value"_h = std::string(l->text)));
        flow.call = true;
        flow.target = DecodeCall(pv, lv, l != nullptr);
        break;
      }
      case 198:  // a program from outside the file: its time cannot be known
        return run.Fault(Fill(m::kExternalCall, "n"_h = n), m::kExternalCallAdvice);
      case 99:
        if (p) return run.Fault(Fill(m::kReturnJump, "n"_h = n));
        flow.ret = true;
        break;
      default:
        break;
    }
  }
  // The totals are tested once per executed block, which catches an infinity or NaN from any of
  // the additions above.
  return (std::isfinite(run.minutes) && std::isfinite(run.millimetres)) ||
         run.Fault(Fill(m::kOverflow, "n"_h = n));
}

// Refills the one record kept in the run. The text, steps and restart state refer to the run's own
// storage, and the steps are cleared for the next line, so a receiver must copy what it wants to
// keep.
const AcceptedLine& Accepted(GeneralRun& run, std::string_view text, bool notCopied) {
  AcceptedLine& a = run.accepted;
  a.number = run.lineNumber;
  a.text = text;
  a.originText = {};
  a.distance = run.distance;
  a.motion = run.motion;
  a.plane = run.plane;
  a.statesPlane = run.statesPlane;
  a.statesMotion = run.statesMotion;
  a.statesFeed = run.statesFeed;
  a.start = run.lineStart;
  a.end = run.pos;
  a.known = run.known;
  a.radius = run.arcRadius;
  a.move = run.lineMove == kMoveArc ? kMoveArc : kMoveNone;
  a.steps = run.steps.empty() ? nullptr : run.steps.data();
  a.stepCount = static_cast<std::uint32_t>(run.steps.size());
  // Where the tool really starts; the steps are drawn from where the last line was listed.
  if (run.lineMove != kMoveNone) a.start = run.moveStart;
  // A line counts as linear only if a step was recorded. One whose moves had an unknown axis stays
  // kMoveNone, though its time may have been counted.
  if (a.move != kMoveArc && !run.steps.empty()) a.move = kMoveLinear;
  a.feedRate = run.feed;
  a.feedText = run.feedText;
  a.minutes = run.minutes;
  a.millimetres = run.millimetres;
  a.startPosition = run.start;
  a.startKnown = run.startKnown;
  a.min = run.min;
  a.max = run.max;
  a.extentsKnown = run.extentsKnown;
  RestartState& r = run.restart;
  const bool cutting =
      run.motion == kMotionLinear || run.motion == kMotionCw || run.motion == kMotionCcw;
  // A file may end here only in a cutting mode, with no cycle, compensation or open subprogram, on
  // a line that is copied, and with all three axes known. ExecuteProgram also clears it for the
  // program's end.
  r.canEnd = cutting && run.cycle == 0 && !run.compensation && run.callDepth == 0 && !notCopied &&
             run.known[0] && run.known[1] && run.known[2];
  r.notCopied = notCopied;
  r.cycle = run.cycle != 0;
  r.positionSet = run.positionSet;
  r.statesDistance = run.statesDistance;
  r.returnToR = run.returnToR;
  r.plane = run.plane;
  r.frame = run.frameName;
  r.tool = run.toolLoadedText;
  r.spindle = run.spindleText;
  r.spindleTurn = run.spindleTurn;
  // An empty view means no offset is in force, even if an earlier H text is still stored.
  r.lengthOffset = run.lengthOffset ? std::string_view(run.lengthOffsetText) : std::string_view();
  r.lengthOffsetPlus = run.lengthOffsetPlus;
  r.coolant = run.coolant;
  a.restart = &r;
  return a;
}

// Sets the modes a program starts with: absolute, XY plane, first frame (G54), no motion code.
void Begin(GeneralRun& run) {
  const GeneralSettings& g = run.session.settings.General;
  run.distance = kDistanceAbsolute;
  run.motion = kMotionNone;
  run.plane = kPlaneXy;
  run.frame = 0;
  // Either configured position is enough to treat machine coordinates as known on all axes.
  const bool machine = g.StartKnown || g.ReferenceKnown;
  run.machineKnown = {machine, machine, machine};
  // Without a configured start the axes stay unknown until an absolute word names them, and moves
  // before that are counted but not measured.
  if (g.StartKnown) {
    run.pos = MachineToWork(run, g.StartPosition);
    run.known = {true, true, true};
  }
  run.start = run.pos;
  run.startKnown = run.known;
}

// Walks the lines by index, with a stack of calls for the subprograms. True means a normal end:
// M2, M30, M99 in the main program, a further O line or the last line. False means a fault, an
// interrupt or a consumer that refused a line.
bool ExecuteProgram(GeneralRun& run) {
  Session& s = run.session;
  // Indexed before the first block runs, so a call can name a program that stands later in the
  // file.
  const std::map<std::int32_t, std::size_t> programs = FindPrograms(run.lines);
  std::vector<Frame> calls;
  bool mainNumbered = false, executedAny = false;
  std::int64_t blocks = 0;
  // The loop has no step of its own: every path that goes on must set pc, or the same line would
  // run again.
  for (std::size_t pc = 0; pc < run.lines.size();) {
    // Polled for each line, so even calls that repeat for very long can be broken off.
    if (PendingInterrupt() != 0) return false;
    run.lineNumber = static_cast<std::int32_t>(pc + 1);
    const std::string_view text = run.lines[pc];
    if (run.lengths[pc] >= 255) {
      s.Message(Fill(msg::kLineTooLong, "n"_h = Decimal(run.lineNumber)), kStyleFault);
      return false;
    }
    if (++blocks > kMostBlocks)
      return run.Fault(Fill(m::kOverflow, "n"_h = Decimal(run.lineNumber)));
    Block block;
    if (!ReadBlock(run, text, block)) return false;
    // An O line after the main program's own starts the subprograms: the main one ends.
    if (block.programLine) {
      // Subprograms start after their own O line, so meeting one inside a call means the next
      // program has begun: control goes back to the caller.
      if (!calls.empty()) {
        pc = calls.back().returnTo;
        calls.pop_back();
        continue;
      }
      // The first O line is taken as the main program's number only if no block came before it.
      if (mainNumbered || executedAny) break;
      mainNumbered = true;
    }
    executedAny = executedAny || !block.empty;
    // Everything that describes a single line is reset here; modes, position and totals carry
    // over.
    run.steps.clear();
    run.lineMove = kMoveNone;
    run.lineMoves = 0;
    run.arcRadius = 0;
    run.statesPlane = run.statesMotion = run.statesFeed = run.statesDistance = false;
    run.lineStart = run.pos;
    run.lineStartKnown = run.known;
    run.reframed = false;
    Flow flow;
    // The flow stays empty for a skipped block, so an M98 or M30 in it has no effect, but the line
    // is still handed out.
    if (block.skip && run.session.settings.General.BlockSkip) {
      ++run.assumptions.skippedBlocks;
    } else if (!block.empty) {
      if (!ExecuteBlock(run, block, flow)) return false;
      // A known axis counts where the line leaves it, moved or not; a G92 first renames it.
      WidenToPosition(run);
    }
    if (run.tooManySteps) return run.Fault(Fill(m::kOverflow, "n"_h = Decimal(run.lineNumber)));
    if (run.recordLines) {
      // Must be set before Accepted, which reads it to decide whether a file may end on this line.
      run.callDepth = calls.size();
      const AcceptedLine& line = Accepted(run, text, flow.call || flow.ret);
      run.restart.callWithOthers = (flow.call || flow.ret) && HasWordsBesidesCall(block);
      // The program's own end is never a file's end: the last file keeps it and what follows.
      if (flow.end || flow.ret) run.restart.canEnd = false;
      if (run.observer) run.observer->OnLineAccepted(line);
      if (run.consumer && !run.consumer->OnLine(line)) return false;
    }
    // The display is refreshed every 1000 blocks, not lines of the file: repeated subprogram lines
    // count each time.
    if (blocks % 1000 == 0) {
      s.boxes.Text2[10] = Format0(std::floor(run.minutes));
      s.window->RefreshMainWindow();
    }
    // Tested before calls and returns, so M30 wins over an M98 in the same block.
    if (flow.end) break;
    if (flow.call) {
      const auto found = programs.find(static_cast<std::int32_t>(flow.target.program));
      if (flow.target.program < 0 || flow.target.program > 99999999 || found == programs.end())
        return run.Fault(Fill(m::kSubprogramMissing, "n"_h = Decimal(run.lineNumber),
                              "p"_h = Decimal(flow.target.program)));
      // Tested before the push, so the stack never holds more than kMostNesting calls.
      if (calls.size() >= kMostNesting)
        return run.Fault(Fill(m::kSubprogramDepth, "n"_h = Decimal(run.lineNumber)));
      // Comes after the lookup, so a call with L0 is still refused if its program is missing.
      if (flow.target.repeats <= 0) {
        ++pc;
        continue;
      }
      // Return goes to the line after the call, and each repeat to the line after the subprogram's
      // O line.
      calls.push_back({pc + 1, found->second + 1, flow.target.repeats});
      pc = found->second + 1;
      continue;
    }
    if (flow.ret) {
      if (calls.empty()) break;  // M99 in the main program ends it
      Frame& top = calls.back();
      // left includes the pass now ending. With L3 it goes 3 to 2 to 1, repeating each time, and
      // at 0 control returns to the caller after three passes.
      if (--top.left > 0) {
        pc = top.start;
      } else {
        pc = top.returnTo;
        calls.pop_back();
      }
      continue;
    }
    ++pc;
  }
  return true;
}

// Reading must be complete before execution starts, and Begin must set the start state in between.
// Each failure goes through Stop, which sends the observer its end notice.
void Run(GeneralRun& run) {
  Session& s = run.session;
  if (!ReadProgram(run)) {
    Stop(run);
    return;
  }
  Begin(run);
  if (!ExecuteProgram(run)) {
    Stop(run);
    return;
  }
  s.window->SetBusyPointer(false);
  GeneralEndStep(run);
  // The session's abort flag is asked again, since the end step itself returns nothing.
  if (run.observer) run.observer->OnRunEnd(!s.Aborted());
}

}  // namespace

}  // namespace general

// Entry point. Both consumer and observer may be null; the run state lives only for this call.
void AnalyseGeneralProgram(Session& s, std::uint8_t mode, LineConsumer* consumer,
                           AnalysisObserver* observer) {
  general::GeneralRun run(s, mode, consumer, observer);
  // Line records are built only if somebody receives them; a plain timing run skips that work.
  run.recordLines = consumer || (observer && observer->WatchesLines());
  try {
    general::Run(run);
  } catch (const std::bad_alloc&) {
    // Tells both parties the run is over and releases the pointer before passing the exception on;
    // Stop, which also writes the log, is not used here.
    if (consumer) consumer->OnStop();
    s.window->SetBusyPointer(false);
    if (observer) observer->OnRunEnd(false);
    throw;
  }
}

}  // namespace kerumo
