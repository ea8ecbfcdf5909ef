#include <cmath>
#include <cstdlib>

#include "analyser/messages.h"
#include "analyser/run.h"

namespace kerumo {

namespace {

// The constants as the arc rules are written.
constexpr double kPi = 3.14159265358979;
constexpr double kHalfPi = 1.570796326794895;

// The radii in units of the last implied digit agree when the start radius, formatted "0",
// equals the end radius - 2 ... + 2, each formatted "0".
bool RadiiAgree(double start, double end) {
  // Away from halves and at moderate size the text comparison is a whole-number comparison.
  auto clear = [](double q) {
    return std::fabs(q) < 1e8 && std::fabs(q - std::floor(q) - 0.5) > 1e-5;
  };
  if (clear(start) && clear(end)) return std::llabs(std::llround(start) - std::llround(end)) <= 2;
  const std::string r0 = Format0(start);
  for (int d = -2; d <= 2; ++d)
    if (r0 == Format0(end + d)) return true;
  return false;
}

// An arc's fault that ends the run: the head, the line, the advice. Always false.
[[gnu::noinline, gnu::cold]] bool ArcFault(Run& run, const std::string& head, const char* advice) {
  return run.AbortWith(head + kCrLf + run.LineShown() + kCrLf + advice);
}

std::string PlaneCode(Run& run) { return run.G(kCodeXyPlane + run.st.bytes.Plane - 1); }

// The angles of the arc's start and end about its centre, as the arc rules work them out:
// the start from the centre words (s1 only when its word is given), the end from the end
// point relative to the centre.
double StartAngle(bool s1Given, double s1, double s2) {
  if (s1Given && s1 < 0) return s2 > 0 ? kPi + std::atan(s2 / s1) : std::atan(s2 / s1) - kPi;
  if (s1Given && s1 > 0) return std::atan(s2 / s1);
  return s2 > 0 ? kHalfPi : -kHalfPi;
}
double EndAngle(double e1, double e2) {
  if (e1 < 0) return e2 >= 0 ? kPi + std::atan(e2 / e1) : std::atan(e2 / e1) - kPi;
  if (e1 > 0) return std::atan(e2 / e1);
  return e2 > 0 ? kHalfPi : -kHalfPi;
}

}  // namespace

bool ProcessArc(Run& run) {
  AnalysisState& st = run.st;
  const LineBytes& l = st.bytes.line;
  StateNumbers& n = st.numbers;
  AxisTable& ax = st.axes;
  const int a1 = l.ArcFirstAxis, a2 = l.ArcSecondAxis, an = l.ArcNormalAxis;
  auto S = [&](int a) { return n.values.Axis(a, true); };
  auto move = [&](int a) { return ax[static_cast<std::size_t>(a)].BlockMove; };
  const bool cw = st.bytes.MotionMode == kMotionCw;

  // Preparation.
  const double r = std::sqrt(n.values.IValue * n.values.IValue + n.values.JValue * n.values.JValue +
                             n.values.KValue * n.values.KValue);
  n.values.ArcRadius = r;
  const double e1 = S(a1) + move(a1);
  const double e2 = S(a2) + move(a2);
  n.ArcEndFirst = e1;
  n.ArcEndSecond = e2;
  const double re = std::sqrt(e1 * e1 + e2 * e2);

  if (l.AxisFlag(an, true)) {
    return ArcFault(run,
                    Fill(msg::kArcExtraCentre, "n"_h = run.N(), "G2"_h = run.G(kCodeCwArc),
                         "G3"_h = run.G(kCodeCcwArc), "plane"_h = PlaneCode(run),
                         "centre"_h = run.Sym(kSymI + an)),
                    msg::kArcExtraCentreAdvice);
  }
  if (!l.AxisFlag(a1, true) && !l.AxisFlag(a2, true)) {
    return ArcFault(run,
                    Fill(msg::kArcNoCentre, "n"_h = run.N(), "G2"_h = run.G(kCodeCwArc),
                         "G3"_h = run.G(kCodeCcwArc), "plane"_h = PlaneCode(run),
                         "centre1"_h = run.Sym(kSymI + a1), "centre2"_h = run.Sym(kSymI + a2)),
                    msg::kArcNoCentreAdvice);
  }
  if (e1 == 0 && e2 == 0) {
    return ArcFault(run,
                    Fill(msg::kArcEndOnCentre, "n"_h = run.N(), "G2"_h = run.G(kCodeCwArc),
                         "G3"_h = run.G(kCodeCcwArc)),
                    msg::kArcEndOnCentreAdvice);
  }

  auto widen = [&](bool pi, bool zero, bool minusHalf, bool plusHalf) {
    const double c1 = ax[static_cast<std::size_t>(a1)].CurrentPosition - e1;
    const double c2 = ax[static_cast<std::size_t>(a2)].CurrentPosition - e2;
    AxisRow& r1 = ax[static_cast<std::size_t>(a1)];
    AxisRow& r2 = ax[static_cast<std::size_t>(a2)];
    if (pi && c1 - r < r1.MinPosition) r1.MinPosition = c1 - r;
    if (zero && c1 + r > r1.MaxPosition) r1.MaxPosition = c1 + r;
    if (minusHalf && c2 - r < r2.MinPosition) r2.MinPosition = c2 - r;
    if (plusHalf && c2 + r > r2.MaxPosition) r2.MaxPosition = c2 + r;
  };

  if (move(a1) == 0 && move(a2) == 0) {
    // A full circle, helical when the normal axis moves.
    const double h = move(an);
    const double length = kPi * std::sqrt(4 * r * r + h * h / 8);
    n.MachiningTime += length / n.FeedRate;
    n.CuttingDistance += length;
    widen(true, true, true, true);
    return true;
  }

  // Radius check: the radii may differ by two units of the last implied digit.
  if (run.s.tables.AnalysisMode() < kModeTimeOnly &&
      !RadiiAgree(r * run.impliedScale, re * run.impliedScale))
    run.Fault(Fill(msg::kArcRadii, "n"_h = run.N(), "G2"_h = run.G(kCodeCwArc),
                   "G3"_h = run.G(kCodeCcwArc), "start"_h = Format000(r), "end"_h = Format000(re)),
              msg::kArcRadiiAdvice);

  const double ts = StartAngle(l.AxisFlag(a1, true), S(a1), S(a2));

  const double te = EndAngle(e1, e2);

  double sweep;
  if (cw)
    sweep = ts < te ? kTwoPi + ts - te : ts - te;
  else
    sweep = ts < te ? te - ts : kTwoPi + te - ts;
  // A zero sweep (a clockwise arc whose ends lie on one ray) is a division by zero.
  if (sweep == 0) {
    run.AbortWith(Fill(msg::kLineError, "n"_h = run.N(), "error"_h = msg::kDivisionByZero) + kCrLf +
                  run.LineShown());
    return false;
  }
  n.arc.ArcSweepRatio = kTwoPi / sweep;

  const bool before = ts < te;
  if (cw && before)
    widen(true, ts >= 0 || te <= 0, ts >= -kHalfPi || te <= -kHalfPi,
          ts >= kHalfPi || te <= kHalfPi);
  else if (cw)
    widen(false, ts >= 0 && te <= 0, ts >= -kHalfPi && te <= -kHalfPi,
          ts >= kHalfPi && te <= kHalfPi);
  else if (before)
    widen(false, ts <= 0 && te >= 0, ts <= -kHalfPi && te >= -kHalfPi,
          ts <= kHalfPi && te >= kHalfPi);
  else
    widen(true, ts <= 0 || te >= 0, ts <= -kHalfPi || te >= -kHalfPi,
          ts <= kHalfPi || te >= kHalfPi);

  const double ratio = n.arc.ArcSweepRatio;
  n.arc.ArcHelixTerm = move(an) * ratio / 4;
  const double turn = kPi * std::sqrt(4 * r * r + 2 * n.arc.ArcHelixTerm * n.arc.ArcHelixTerm);
  n.MachiningTime += turn / (ratio * n.FeedRate);
  n.CuttingDistance += turn / ratio;
  return true;
}

}  // namespace kerumo
