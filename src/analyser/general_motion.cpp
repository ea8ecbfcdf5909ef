// SPDX-License-Identifier: MIT
// The general profile's motion: rapids timed per axis, feeds, R-format and I/J/K arcs,
// dwells. A move from or to a position nobody knows counts no distance and no time.
#include <algorithm>
#include <cmath>

#include "analyser/arc_rules.h"
#include "analyser/general.h"
#include "analyser/general_messages.h"
#include "analyser/modes.h"
#include "platform/numbers.h"
#include "platform/template.h"

namespace kerumo::general {

namespace {

// A rate of zero or less for an axis means "not set" and falls back to the common rapid feed.
// GeneralEndStep repeats this rule for the report, so change both together.
double RapidRate(const GeneralRun& run, std::size_t axis) {
  const std::int32_t rate = run.session.settings.General.RapidRate[axis];
  return rate > 0 ? rate : run.session.settings.RapidFeed;
}

// The first known value sets both ends. Taking min and max against the initial values instead
// would draw an arbitrary point into the extents.
void Widen(GeneralRun& run, std::size_t a, double low, double high) {
  if (!run.extentsKnown[a]) {
    run.extentsKnown[a] = true;
    run.min[a] = low;
    run.max[a] = high;
    return;
  }
  run.min[a] = std::min(run.min[a], low);
  run.max[a] = std::max(run.max[a], high);
}

}  // namespace

void AddMinutes(GeneralRun& run, double minutes) { run.minutes += minutes; }

void WidenToPosition(GeneralRun& run) {
  for (std::size_t a = 0; a < 3; ++a)
    if (run.known[a]) Widen(run, a, run.pos[a], run.pos[a]);
}

// Callers must have a feed above zero for a non-rapid move, since the length is divided by it;
// ExecuteBlock and ArcMove refuse the block beforehand.
void MoveTo(GeneralRun& run, const Position3& target, const Known3& targetKnown,
            const Known3& moving, bool rapid) {
  MarkFrameUsed(run);
  bool unknown = false, moves = false;
  Position3 delta{};
  for (std::size_t a = 0; a < 3; ++a) {
    if (!moving[a]) continue;
    // One unknown axis makes the whole move unmeasurable, but the loop goes on and the position is
    // still updated below.
    if (!run.known[a] || !targetKnown[a]) {
      unknown = true;
      continue;
    }
    delta[a] = target[a] - run.pos[a];
    moves = moves || delta[a] != 0;
  }
  const Position3 before = run.pos;
  // After a change of frame the first step is drawn from lineStart. Clearing the flag makes later
  // steps of the same line start where the previous one ended.
  const Position3 from = run.reframed ? run.lineStart : before;
  run.reframed = false;
  for (std::size_t a = 0; a < 3; ++a) {
    if (!moving[a]) continue;
    // The target is taken over even for an unmeasured move, so an absolute word makes its axis
    // known for the next block.
    run.pos[a] = target[a];
    run.known[a] = targetKnown[a];
    if (run.known[a]) Widen(run, a, run.pos[a], run.pos[a]);
  }
  if (unknown) {
    ++run.assumptions.unknownMoves;
    return;
  }
  if (!moves) return;
  if (rapid) {
    double minutes = 0;
    // The axes run at their own rates and the slowest decides. X100 at 10000 mm/min takes 0.01 min
    // and Z50 at 2500 takes 0.02, so 0.02 is added. Rapids add no millimetres.
    for (std::size_t a = 0; a < 3; ++a)
      minutes = std::max(minutes, std::fabs(delta[a]) / RapidRate(run, a));
    run.minutes += minutes;
  } else {
    const double d = std::sqrt(delta[0] * delta[0] + delta[1] * delta[1] + delta[2] * delta[2]);
    run.minutes += d / run.feed;
    run.millimetres += d;
  }
  // Only the first move of a line sets moveStart, which Accepted later hands out as the line's
  // start.
  if (run.lineMove == kMoveNone) run.moveStart = before;
  run.lineMove = kMoveLinear;
  // Only a flag is set here, as this function returns nothing; ExecuteProgram turns it into a
  // fault once the block is done.
  if (++run.lineMoves > GeneralRun::kMostSteps) {
    run.tooManySteps = true;
    return;
  }
  // Drawn only where every axis is known: an axis nobody knows is not drawn at 0.
  for (std::size_t a = 0; a < 3; ++a)
    if (!run.known[a]) return;
  // It may start where no line has shown the tool yet: the start position.
  for (std::size_t a = 0; a < 3; ++a) Widen(run, a, from[a], from[a]);
  run.steps.push_back({from, run.pos, rapid});
}

// The seconds go into the total time and are also summed apart for the report.
void Dwell(GeneralRun& run, double seconds) {
  run.minutes += seconds / 60;
  run.assumptions.dwellSeconds += seconds;
}

// Resolves the end point and centre, measures the arc as a helix if the normal axis moves, then
// updates position, extents and the arc fields of the accepted line. A false return means a fault
// was raised.
bool ArcMove(GeneralRun& run, const Block& block, bool cw) {
  namespace m = msg::general;
  // Indexed by run.plane, which ExecuteBlock sets to the G code less 16. G18 gives row 2: Z first,
  // X second, Y normal. This order fixes the sense of the angles.
  static constexpr int kAxes[4][3] = {{0, 1, 2}, {0, 1, 2}, {2, 0, 1}, {1, 2, 0}};
  const int first = kAxes[run.plane][0], second = kAxes[run.plane][1], normal = kAxes[run.plane][2];
  const std::string n = Decimal(run.lineNumber);
  MarkFrameUsed(run);
  Position3 target = run.pos;
  Known3 targetKnown = run.known;
  const Word* centre[3] = {};
  const Word* radiusWord = nullptr;
  for (const Word& w : block.words) {
    if (w.letter >= 'X' && w.letter <= 'Z') {
      const auto a = static_cast<std::size_t>(w.letter - 'X');
      const double v = LengthValue(run, w);
      if (run.distance == kDistanceIncremental) {
        // An incremental word does not make an axis known: an unknown position plus a distance
        // stays unknown.
        target[a] = run.pos[a] + v;
      } else {
        target[a] = v;
        targetKnown[a] = true;
      }
    } else if (w.letter >= 'I' && w.letter <= 'K') {
      centre[w.letter - 'I'] = &w;
    } else if (w.letter == 'R') {
      radiusWord = &w;
    }
  }
  static constexpr const char* kCentreLetters[3] = {"I", "J", "K"};
  // A centre letter on the normal axis does not count. If R is given as well as a centre, R
  // decides below.
  if (!radiusWord && !centre[first] && !centre[second])
    return run.Fault(Fill(m::kArcNoCentre, "n"_h = n, "centre1"_h = kCentreLetters[first],
                          "centre2"_h = kCentreLetters[second]));
  if (run.feed <= 0) return run.Fault(Fill(m::kNoFeed, "n"_h = n));
  const Known3 all{true, true, true};
  for (int a : {first, second, normal}) {
    const auto k = static_cast<std::size_t>(a);
    if (!run.known[k] || !targetKnown[k]) {
      // Nobody knows where the arc lies: it is counted, not measured.
      MoveTo(run, target, targetKnown, all, false);
      return true;
    }
  }
  const auto f = static_cast<std::size_t>(first), s = static_cast<std::size_t>(second),
             z = static_cast<std::size_t>(normal);
  const double s1 = run.pos[f], s2 = run.pos[s];
  const double e1 = target[f], e2 = target[s];
  const double rise = target[z] - run.pos[z];
  double c1 = 0, c2 = 0;
  bool full = false;
  if (radiusWord) {
    const double r = LengthValue(run, *radiusWord);
    const double d1 = e1 - s1, d2 = e2 - s2;
    const double chord = std::sqrt(d1 * d1 + d2 * d2);
    // Without a chord, R leaves the direction to the centre open, so no circle can be derived.
    if (chord == 0) {
      if (rise == 0) {
        run.Warn(Fill(m::kArcNoMove, "n"_h = n));
        return true;
      }
      return run.Fault(Fill(m::kArcFullWithR, "n"_h = n), m::kArcFullAdvice);
    }
    // Squared distance from the chord's midpoint to the centre: R5 over a chord of 6 gives 25 - 9
    // = 16, so h is 4.
    double h2 = r * r - chord * chord / 4;
    // A radius written to the last digit of a half chord.
    if (h2 < 0 && h2 > -1e-6 * std::max(1.0, r * r)) h2 = 0;
    // A zero radius is tested separately because the tolerance above can lift a tiny negative h2
    // to 0.
    if (h2 < 0 || r == 0) return run.Fault(Fill(m::kArcTooSmall, "n"_h = n, "r"_h = Format000(r)));
    const double h = std::sqrt(h2);
    // The centre lies left of the chord for a counter-clockwise arc of at most half a turn.
    const double side = (cw ? -1.0 : 1.0) * (r > 0 ? 1.0 : -1.0);
    // From (0,0) to (6,0) counter-clockwise, R5 puts the centre at (3,4). R-5 flips the side to
    // (3,-4), which gives the arc of more than half a turn.
    c1 = (s1 + e1) / 2 - side * h * d2 / chord;
    c2 = (s2 + e2) / 2 + side * h * d1 / chord;
  } else {
    // Centre words are offsets from the start in either distance mode, and a missing one counts as
    // 0.
    c1 = s1 + (centre[first] ? LengthValue(run, *centre[first]) : 0);
    c2 = s2 + (centre[second] ? LengthValue(run, *centre[second]) : 0);
    full = e1 == s1 && e2 == s2;
  }
  const double radius = std::hypot(s1 - c1, s2 - c2);
  const double from = ArcPointAngle(s1 - c1, s2 - c2), to = ArcPointAngle(e1 - c1, e2 - c2);
  double sweep = full ? kTwoPi : ArcSweep(cw, from, to);
  if (sweep == 0) {
    sweep = kTwoPi;
    full = true;
  }
  double length;
  if (full) {
    length = FullCircleLength(radius, rise);
  } else {
    // ratio is how many such arcs make a turn. A quarter arc has ratio 4, so ArcTurn gets the rise
    // of one quarter turn, and its result is divided by 4 again.
    const double ratio = kTwoPi / sweep;
    length = ArcTurn(radius, rise * ratio / 4) / ratio;
  }
  run.minutes += length / run.feed;
  run.millimetres += length;
  // The arc lies in the frame in force: it is drawn from its own start.
  run.reframed = false;
  run.moveStart = run.pos;
  for (std::size_t a = 0; a < 3; ++a) Widen(run, a, run.pos[a], run.pos[a]);
  // The flags stay true for a full circle, so its extents become centre plus and minus radius on
  // both axes.
  struct {
    bool firstLow = true, firstHigh = true, secondLow = true, secondHigh = true;
  } sides;
  if (!full)
    ArcSidesPassed(cw, from, to, [&sides](bool fl, bool fh, bool sl, bool sh) {
      sides = {fl, fh, sl, sh};
    });
  for (std::size_t a = 0; a < 3; ++a) {
    run.pos[a] = target[a];
    run.known[a] = true;
  }
  // Where the arc does not pass a side, the end point stands in; the start was already included
  // above. This needs run.pos to be the target by now.
  Widen(run, f, sides.firstLow ? c1 - radius : run.pos[f],
        sides.firstHigh ? c1 + radius : run.pos[f]);
  Widen(run, s, sides.secondLow ? c2 - radius : run.pos[s],
        sides.secondHigh ? c2 + radius : run.pos[s]);
  for (std::size_t a = 0; a < 3; ++a) Widen(run, a, run.pos[a], run.pos[a]);
  // Accepted fills in the rest of this record later and leaves these fields alone.
  AcceptedLine& acc = run.accepted;
  acc.firstAxis = static_cast<std::uint8_t>(first);
  acc.secondAxis = static_cast<std::uint8_t>(second);
  acc.normalAxis = static_cast<std::uint8_t>(normal);
  acc.centreFirst = c1;
  acc.centreSecond = c2;
  acc.sweep = sweep;
  acc.rise = rise;
  acc.fullCircle = full;
  run.arcRadius = radius;
  run.lineMove = kMoveArc;
  return true;
}

}  // namespace kerumo::general
