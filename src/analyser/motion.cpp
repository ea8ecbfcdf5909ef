// SPDX-License-Identifier: MIT
#include <bit>
#include <cmath>
#include <cstdint>

#include "analyser/messages.h"
#include "analyser/run.h"

namespace kerumo {

namespace {

// A move too long for a double (coordinates of hundreds of digits) is an arithmetic
// failure of its line, reported like the division by zero of an arc.
[[gnu::noinline]] bool OverflowFault(Run& run) {
  return run.AbortWith(
      Fill(msg::kLineError, "n"_h = run.LineNumberText(), "error"_h = msg::kOverflow) + kCrLf +
      run.LineShown());
}
inline bool TotalsFinite(Run& run) {
  const StateNumbers& n = run.state.numbers;
  return (std::isfinite(n.MachiningTime) && std::isfinite(n.CuttingDistance)) || OverflowFault(run);
}

// `yes` when `which`, else `no`, by the bits: a branch would follow the words of each line.
inline double Select(bool which, double yes, double no) {
  const std::uint64_t mask = 0 - static_cast<std::uint64_t>(which);
  return std::bit_cast<double>((std::bit_cast<std::uint64_t>(yes) & mask) |
                               (std::bit_cast<std::uint64_t>(no) & ~mask));
}

}  // namespace

bool AccountMotion(Run& run) {
  AnalysisState& st = run.state;
  StateBytes& b = st.bytes;
  LineRecord& line = st.line;
  LineValues& v = line.values;
  if (line.Move == kMoveNone) return true;

  // Centre words of value 0 are dropped.
  for (int a = 0; a < 3 && (line.WordBits & 0x38) != 0; ++a)
    if (line.HasCentre(a) && v.Axis(a, true) == 0) {
      line.WordBits = static_cast<std::uint8_t>(line.WordBits & ~(1u << (a + 3)));
      v.Axis(a, true) = 0;
    }

  if (b.StartDistanceMode == kDistanceNone) b.StartDistanceMode = b.DistanceMode;

  // Every axis by selection rather than by branch: which words a line holds follows no
  // pattern. An axis without its word keeps its position and a zero move.
  const bool incremental = b.DistanceMode == kDistanceIncremental;
  for (int a = 0; a < 3; ++a) {
    const bool given = line.HasWord(a);
    AxisRow& row = st.axes[static_cast<std::size_t>(a)];
    const double value = v.Axis(a, false), current = row.CurrentPosition;
    const double move = incremental ? value : value - current;
    const double next = incremental ? current + value : value;
    line.BlockMove[static_cast<std::size_t>(a)] = Select(given, move, 0.0);
    row.CurrentPosition = Select(given, next, current);
  }

  if (line.Move == kMoveLinear) {
    const double dx = line.BlockMove[0], dy = line.BlockMove[1], dz = line.BlockMove[2];
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (b.MotionMode == kMotionLinear) {
      st.numbers.MachiningTime += d / st.numbers.FeedRate;
      st.numbers.CuttingDistance += d;
    } else {
      st.numbers.MachiningTime += d / run.session.settings.RapidFeed;
    }
    return TotalsFinite(run);
  }

  const Tables& t = run.session.tables;
  const int axes = kCodePlaneAxes + 3 * (b.Plane - kPlaneXy);
  line.ArcFirstAxis = t.Code(axes);
  line.ArcSecondAxis = t.Code(axes + 1);
  line.ArcNormalAxis = t.Code(axes + 2);
  return ProcessArc(run) && TotalsFinite(run);
}

}  // namespace kerumo
