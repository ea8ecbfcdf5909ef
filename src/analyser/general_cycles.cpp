// SPDX-License-Identifier: MIT
// Canned cycles expanded into their moves as a FANUC-style control makes them: rapid to
// the hole, rapid to the R level, the machining, back to the R level (G99) or the initial
// level (G98). G88 needs the operator and is refused.
#include <algorithm>

#include "analyser/general.h"
#include "analyser/general_messages.h"
#include "analyser/modes.h"
#include "platform/numbers.h"
#include "platform/template.h"

namespace kerumo::general {

namespace {

namespace m = msg::general;

// The largest K or L a FANUC-style control takes, and more pecks a hole than any drill makes.
constexpr long long kMostRepeats = 9999;
constexpr double kMostPecks = 10000;

void MoveZ(GeneralRun& run, double z, bool known, bool rapid) {
  Position3 target = run.pos;
  Known3 targetKnown = run.known;
  target[2] = z;
  targetKnown[2] = known;
  MoveTo(run, target, targetKnown, {false, false, true}, rapid);
}

// The feed to the bottom of a hole, marked for the picture when it is drawn.
void MoveToBottom(GeneralRun& run, double z, bool known) {
  const std::size_t drawn = run.steps.size();
  MoveZ(run, z, known, false);
  if (run.steps.size() > drawn) run.steps.back().hole = true;
}

// The oriented stop's shift of a boring cycle, taken along +X.
void ShiftX(GeneralRun& run, double by) {
  Position3 target = run.pos;
  target[0] += by;
  MoveTo(run, target, run.known, {true, false, false}, true);
}

}  // namespace

bool CycleBlock(GeneralRun& run, const Block& block) {
  const std::string n = Decimal(run.lineNumber);
  const std::string code = Decimal(run.cycle);
  const Word* xy[2] = {};
  bool hasZ = false, hasR = false;
  long long repeats = 1;
  for (const Word& w : block.words) {
    switch (w.letter) {
      case 'X':
      case 'Y':
        xy[w.letter - 'X'] = &w;
        break;
      case 'Z':
        run.cycleZ = LengthValue(run, w);
        hasZ = run.cycleHasZ = true;
        break;
      case 'R':
        run.cycleR = LengthValue(run, w);
        hasR = run.cycleHasR = true;
        break;
      case 'Q':
        run.cycleQ = LengthValue(run, w);
        break;
      case 'P': {
        long long ms = 0;
        if (!WholeValue(run, w, ms)) return false;
        run.cycleP = static_cast<double>(ms) / 1000;
        break;
      }
      case 'K':
      case 'L':
        if (!WholeValue(run, w, repeats)) return false;
        if (repeats < 0 || repeats > kMostRepeats)
          return run.Fault(Fill(m::kTooManyRepeats, "n"_h = n, "c"_h = std::string(1, w.letter),
                                "value"_h = std::string(w.text)));
        break;
      default:
        break;
    }
  }
  // A block of the cycle mode without hole data drills nothing.
  if (!xy[0] && !xy[1] && !hasZ && !hasR) return true;
  if (!run.cycleHasZ) return run.Fault(Fill(m::kCycleNoZ, "n"_h = n, "code"_h = code));
  if (!run.cycleHasR) return run.Fault(Fill(m::kCycleNoR, "n"_h = n, "code"_h = code));
  if ((run.cycle == 73 || run.cycle == 83) && run.cycleQ <= 0)
    return run.Fault(Fill(m::kCycleNoQ, "n"_h = n, "code"_h = code));
  if (run.feed <= 0) return run.Fault(Fill(m::kNoFeed, "n"_h = n));
  if (run.cycleP < 0) return run.Fault(Fill(m::kNegativeDwell, "n"_h = n));
  if (repeats <= 0) return true;  // K0 stores the data only

  const bool incremental = run.distance == kDistanceIncremental;
  const double zi = run.cycleInitial;
  const bool ziKnown = run.cycleInitialKnown;
  const double zr = incremental ? zi + run.cycleR : run.cycleR;
  const double zb = incremental ? zr + run.cycleZ : run.cycleZ;
  // The tool goes down to R at rapid: a bottom on the wrong side of R is a slip, not a hole.
  if (run.cycle == 87 ? zb < zr : zb > zr)
    return run.Fault(
        Fill(m::kCycleBottom, "n"_h = n, "code"_h = code, "side"_h = run.cycle == 87 ? "下" : "上"),
        m::kCycleBottomAdvice);
  const bool levelsKnown = incremental ? ziKnown : true;
  const bool back = run.returnToR && run.cycle != 87;
  const double zTop = back ? zr : zi;
  const bool zTopKnown = back ? levelsKnown : ziKnown;
  const GeneralSettings& g = run.session.settings.General;
  // Each peck is a few moves a hole: a Q far below the depth would only fill memory.
  if ((run.cycle == 73 || run.cycle == 83) && (zr - zb) / run.cycleQ > kMostPecks)
    return run.Fault(Fill(m::kTooManyPecks, "n"_h = n, "code"_h = code));

  ++run.assumptions.cycleBlocks;
  for (long long k = 0; k < repeats; ++k) {
    ++run.assumptions.holes;
    Position3 hole = run.pos;
    Known3 holeKnown = run.known;
    for (std::size_t a = 0; a < 2; ++a) {
      if (!xy[a]) continue;
      const double v = LengthValue(run, *xy[a]);
      if (incremental) {
        hole[a] = run.pos[a] + v;
      } else {
        hole[a] = v;
        holeKnown[a] = true;
      }
    }
    MoveTo(run, hole, holeKnown, {true, true, false}, true);
    const double q = run.cycleQ;
    switch (run.cycle) {
      case 87:
        ShiftX(run, q);
        MoveZ(run, zr, levelsKnown, true);
        ShiftX(run, -q);
        MoveToBottom(run, zb, levelsKnown);
        ShiftX(run, q);
        MoveZ(run, zi, ziKnown, true);
        ShiftX(run, -q);
        continue;
      default:
        MoveZ(run, zr, levelsKnown, true);
        break;
    }
    switch (run.cycle) {
      case 73:
      case 83: {
        // Pecks: G73 backs off by the return amount, G83 goes out to R and back down to the
        // clearance above the last depth.
        double z = zr;
        for (bool firstPeck = true; z > zb; firstPeck = false) {
          const double next = std::max(z - q, zb);
          if (!firstPeck && run.cycle == 73) {
            MoveZ(run, z + g.PeckReturn, levelsKnown, true);
          } else if (!firstPeck) {
            MoveZ(run, zr, levelsKnown, true);
            MoveZ(run, z + g.PeckClearance, levelsKnown, true);
          }
          if (next == zb)
            MoveToBottom(run, next, levelsKnown);
          else
            MoveZ(run, next, levelsKnown, false);
          z = next;
        }
        MoveZ(run, zTop, zTopKnown, true);
        break;
      }
      case 74:
      case 84:
      case 85:
      case 89:
        MoveToBottom(run, zb, levelsKnown);
        if (run.cycle != 85) Dwell(run, run.cycleP);
        MoveZ(run, zr, levelsKnown, false);  // out at the feed, the spindle reversed for a tap
        MoveZ(run, zTop, zTopKnown, true);
        break;
      case 76:
        MoveToBottom(run, zb, levelsKnown);
        Dwell(run, run.cycleP);
        ShiftX(run, q);
        MoveZ(run, zTop, zTopKnown, true);
        ShiftX(run, -q);
        break;
      default:  // 81, 82, 86
        MoveToBottom(run, zb, levelsKnown);
        if (run.cycle == 82) Dwell(run, run.cycleP);
        MoveZ(run, zTop, zTopKnown, true);
        break;
    }
    // Stopped at once: the remaining holes would only count past the cap.
    if (run.tooManySteps)
      return run.Fault(Fill(m::kTooManyMoves, "n"_h = n, "code"_h = code,
                            "most"_h = Decimal(static_cast<long long>(GeneralRun::kMostSteps))),
                       m::kTooManyMovesAdvice);
  }
  return true;
}

}  // namespace kerumo::general
