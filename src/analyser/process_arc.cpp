// SPDX-License-Identifier: MIT
#include <cmath>
#include <cstdlib>

#include "analyser/arc_rules.h"
#include "analyser/messages.h"
#include "analyser/run.h"

namespace kerumo {

namespace {

constexpr double kPi = kArcPi;
constexpr double kHalfPi = kArcHalfPi;

// An arc's fault that ends the run: the head, the line, the advice. Always false.
[[gnu::noinline, gnu::cold]] bool ArcFault(Run& run, const std::string& head, const char* advice) {
  return run.AbortWith(head + kCrLf + run.LineShown() + kCrLf + advice);
}

std::string PlaneCode(Run& run) { return run.CodeText(kCodeXyPlane + run.state.bytes.Plane - 1); }

// The angles of the arc's start and end about its centre, as the arc rules work them out:
// the start from the centre words (`first` only when its word is given), the end from the
// end point relative to the centre.
double StartAngle(bool firstGiven, double first, double second) {
  if (firstGiven && first < 0)
    return second > 0 ? kPi + std::atan(second / first) : std::atan(second / first) - kPi;
  if (firstGiven && first > 0) return std::atan(second / first);
  return second > 0 ? kHalfPi : -kHalfPi;
}
double EndAngle(double first, double second) { return ArcPointAngle(first, second); }

// One arc of the line, its plane's axes and what is worked out of its words.
struct Arc {
  Run& run;
  AnalysisState& st;
  int first, second, normal;                          // the plane's axes: 0 X, 1 Y, 2 Z
  double radius = 0;                                  // of the start point about the centre
  double endFirst = 0, endSecond = 0, endRadius = 0;  // the end point about the centre

  double Centre(int axis) const { return st.line.values.Axis(axis, true); }
  double Move(int axis) const { return st.line.BlockMove[static_cast<std::size_t>(axis)]; }
  bool CentreGiven(int axis) const { return st.line.HasCentre(axis); }

  // Widens the extents of the plane's axes by the circle where the arc passes its sides: the
  // first axis's low (at pi) and high (at 0) side, the second's low (at -pi/2) and high (at
  // pi/2).
  void Widen(bool firstLow, bool firstHigh, bool secondLow, bool secondHigh) {
    AxisRow& r1 = st.axes[static_cast<std::size_t>(first)];
    AxisRow& r2 = st.axes[static_cast<std::size_t>(second)];
    const double c1 = r1.CurrentPosition - endFirst, c2 = r2.CurrentPosition - endSecond;
    if (firstLow && c1 - radius < r1.MinPosition) r1.MinPosition = c1 - radius;
    if (firstHigh && c1 + radius > r1.MaxPosition) r1.MaxPosition = c1 + radius;
    if (secondLow && c2 - radius < r2.MinPosition) r2.MinPosition = c2 - radius;
    if (secondHigh && c2 + radius > r2.MaxPosition) r2.MaxPosition = c2 + radius;
  }
  bool CheckCentreWords();
  void FullCircle();
  bool PartCircle();
};

bool Arc::CheckCentreWords() {
  if (CentreGiven(normal))
    return ArcFault(run,
                    Fill(msg::kArcExtraCentre, "n"_h = run.LineNumberText(),
                         "G2"_h = run.CodeText(kCodeCwArc), "G3"_h = run.CodeText(kCodeCcwArc),
                         "plane"_h = PlaneCode(run), "centre"_h = run.Symbol(kSymI + normal)),
                    msg::kArcExtraCentreAdvice);
  if (!CentreGiven(first) && !CentreGiven(second))
    return ArcFault(
        run,
        Fill(msg::kArcNoCentre, "n"_h = run.LineNumberText(), "G2"_h = run.CodeText(kCodeCwArc),
             "G3"_h = run.CodeText(kCodeCcwArc), "plane"_h = PlaneCode(run),
             "centre1"_h = run.Symbol(kSymI + first), "centre2"_h = run.Symbol(kSymI + second)),
        msg::kArcNoCentreAdvice);
  if (endFirst == 0 && endSecond == 0)
    return ArcFault(run, run.Rule(msg::kArcEndOnCentre), msg::kArcEndOnCentreAdvice);
  return true;
}

// A full circle, helical when the normal axis moves.
void Arc::FullCircle() {
  StateNumbers& n = st.numbers;
  const double h = Move(normal);
  const double length = FullCircleLength(radius, h);
  n.MachiningTime += length / n.FeedRate;
  n.CuttingDistance += length;
  Widen(true, true, true, true);
}

bool Arc::PartCircle() {
  StateNumbers& n = st.numbers;
  // Radius check: the radii may differ by two units of the last implied digit.
  if (run.mode < kModeTimeOnly &&
      !RadiiAgree(radius * run.impliedScale, endRadius * run.impliedScale))
    run.Fault(Fill(msg::kArcRadii, "n"_h = run.LineNumberText(), "G2"_h = run.CodeText(kCodeCwArc),
                   "G3"_h = run.CodeText(kCodeCcwArc), "start"_h = Format000(radius),
                   "end"_h = Format000(endRadius)),
              msg::kArcRadiiAdvice);

  const double from = StartAngle(CentreGiven(first), Centre(first), Centre(second));
  const double to = EndAngle(endFirst, endSecond);
  const bool cw = st.bytes.MotionMode == kMotionCw;
  const double sweep = ArcSweep(cw, from, to);
  // A zero sweep (a clockwise arc whose ends lie on one ray) is a division by zero.
  if (sweep == 0)
    return run.AbortWith(
        Fill(msg::kLineError, "n"_h = run.LineNumberText(), "error"_h = msg::kDivisionByZero) +
        kCrLf + run.LineShown());
  ArcTerms& terms = st.line.arc;
  terms.ArcSweepRatio = kTwoPi / sweep;

  ArcSidesPassed(cw, from, to,
                 [this](bool firstLow, bool firstHigh, bool secondLow, bool secondHigh) {
                   Widen(firstLow, firstHigh, secondLow, secondHigh);
                 });

  const double ratio = terms.ArcSweepRatio;
  terms.ArcHelixTerm = Move(normal) * ratio / 4;
  const double turn = ArcTurn(radius, terms.ArcHelixTerm);
  n.MachiningTime += turn / (ratio * n.FeedRate);
  n.CuttingDistance += turn / ratio;
  return true;
}

}  // namespace

bool RadiiAgree(double start, double end) {
  // Away from halves and at moderate size the text comparison is a whole-number comparison,
  // and the nearest whole number is the one the value rounds to by truncation.
  auto clear = [](double q) {
    if (!(std::fabs(q) < 1e8)) return false;
    const double below = q - static_cast<double>(static_cast<long long>(q));
    const double fraction = below < 0 ? below + 1 : below;  // q - floor(q)
    return std::fabs(fraction - 0.5) > 1e-5;
  };
  auto nearest = [](double q) { return static_cast<long long>(q + (q < 0 ? -0.5 : 0.5)); };
  if (clear(start) && clear(end)) return std::llabs(nearest(start) - nearest(end)) <= 2;
  const std::string r0 = Format0(start);
  for (int d = -2; d <= 2; ++d)
    if (r0 == Format0(end + d)) return true;
  return false;
}

bool ProcessArc(Run& run) {
  AnalysisState& st = run.state;
  LineRecord& line = st.line;
  Arc arc{run, st, line.ArcFirstAxis, line.ArcSecondAxis, line.ArcNormalAxis};
  const LineValues& v = line.values;
  arc.radius = std::sqrt(v.IValue * v.IValue + v.JValue * v.JValue + v.KValue * v.KValue);
  line.values.ArcRadius = arc.radius;
  arc.endFirst = arc.Centre(arc.first) + arc.Move(arc.first);
  arc.endSecond = arc.Centre(arc.second) + arc.Move(arc.second);
  st.numbers.ArcEndFirst = arc.endFirst;
  st.numbers.ArcEndSecond = arc.endSecond;
  arc.endRadius = std::sqrt(arc.endFirst * arc.endFirst + arc.endSecond * arc.endSecond);

  if (!arc.CheckCentreWords()) return false;
  if (arc.Move(arc.first) == 0 && arc.Move(arc.second) == 0) {
    arc.FullCircle();
    return true;
  }
  return arc.PartCircle();
}

}  // namespace kerumo
