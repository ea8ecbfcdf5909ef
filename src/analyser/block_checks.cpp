#include <bit>

#include "analyser/messages.h"
#include "analyser/run.h"

namespace kerumo {

namespace {

constexpr unsigned kAxisWords = 0x07, kCentreWords = 0x38;
constexpr unsigned kMotionCodes = 0xFu << kCodeRapid, kPlaneCodes = 0x7u << kCodeXyPlane;

using ClashHead = TemplateText<"n", "code">;

[[gnu::noinline, gnu::cold]] int GroupClash(Run& run, int first, ClashHead clash,
                                            const char* advice) {
  run.Fault(Fill(clash, "n"_h = run.N(), "code"_h = run.G(first)), advice);
  return -2;
}

// The code in force of a group (the slot of its one bit in `codes`), -1 for none, or -2
// after a fault naming the lowest code when two of the group stand in the line.
inline int GroupCode(Run& run, unsigned codes, ClashHead clash, const char* advice) {
  if (codes == 0) return -1;
  const int first = std::countr_zero(codes);
  if ((codes & (codes - 1)) == 0) return first;
  return GroupClash(run, first, clash, advice);
}

}  // namespace

bool CheckBlock(Run& run, bool& originBlock) {
  AnalysisState& st = run.st;
  StateBytes& b = st.bytes;
  const LineBytes& l = b.line;
  const unsigned codes = l.CodeBits, words = l.WordBits;
  originBlock = false;

  // Distance codes.
  constexpr unsigned kAbs = 1u << kCodeAbsolute, kInc = 1u << kCodeIncremental;
  if ((codes & (kAbs | kInc)) == (kAbs | kInc))
    return run.Fault(Fill(msg::kBothDistance, "n"_h = run.N(), "G90"_h = run.G(kCodeAbsolute),
                          "G91"_h = run.G(kCodeIncremental)),
                     msg::kBothDistanceAdvice);
  if (codes & kAbs)
    b.DistanceMode = kDistanceAbsolute;
  else if (codes & kInc)
    b.DistanceMode = kDistanceIncremental;

  // Motion codes, then plane codes.
  const int motion =
      GroupCode(run, codes & kMotionCodes, msg::kMotionClash, msg::kMotionClashAdvice);
  if (motion == -2) return false;
  if (motion >= 0) b.MotionMode = static_cast<std::uint8_t>(motion - kCodeRapid);
  const int plane = GroupCode(run, codes & kPlaneCodes, msg::kPlaneClash, msg::kPlaneClashAdvice);
  if (plane == -2) return false;
  if (plane >= 0) b.Plane = static_cast<std::uint8_t>(plane - kCodeXyPlane + 1);

  // Origin setting, pending only on the line that holds the code.
  if (b.OriginSet == 0 && !st.texts.OriginLineText.empty()) {
    if (b.StartDistanceMode != kDistanceNone)
      return run.Fault(Fill(msg::kLateOrigin, "n"_h = run.N(), "G92"_h = run.G(kCodeOrigin)),
                       msg::kLateOriginAdvice);
    if (words & kCentreWords)
      return run.Fault(Fill(msg::kOriginCentre, "n"_h = run.N(), "G92"_h = run.G(kCodeOrigin),
                            "I"_h = run.Sym(kSymI), "J"_h = run.Sym(kSymJ), "K"_h = run.Sym(kSymK)),
                       msg::kOriginCentreAdvice);
    if ((words & kAxisWords) != kAxisWords)
      return run.Fault(Fill(msg::kOriginAxes, "n"_h = run.N(), "G92"_h = run.G(kCodeOrigin),
                            "X"_h = run.Sym(kSymX), "Y"_h = run.Sym(kSymY), "Z"_h = run.Sym(kSymZ)),
                       msg::kOriginAxesAdvice);
    b.OriginSet = 1;
    b.StartDistanceMode = kDistanceAbsolute;
    for (int a = 0; a < 3; ++a) {
      const double v = st.numbers.values.Axis(a, false);
      AxisRow& row = st.axes[static_cast<std::size_t>(a)];
      row.StartPosition = row.CurrentPosition = row.MinPosition = row.MaxPosition = v;
    }
    originBlock = true;
    return true;
  }

  // Sorting by the motion code in force.
  const bool anyWord = words != 0;
  switch (b.MotionMode) {
    case kMotionCw:
    case kMotionCcw:
      if (!anyWord) return true;
      if (st.numbers.FeedRate <= 0)
        return run.Fault(Fill(msg::kArcNoFeed, "n"_h = run.N(), "G2"_h = run.G(kCodeCwArc),
                              "G3"_h = run.G(kCodeCcwArc), "F"_h = run.Sym(kSymFeed)),
                         msg::kNoFeedAdvice);
      if (b.Plane == kPlaneNone)
        return run.Fault(Fill(msg::kArcNoPlane, "n"_h = run.N(), "G2"_h = run.G(kCodeCwArc),
                              "G3"_h = run.G(kCodeCcwArc), "G17"_h = run.G(kCodeXyPlane),
                              "G18"_h = run.G(kCodeZxPlane), "G19"_h = run.G(kCodeYzPlane)),
                         msg::kNoPlaneAdvice);
      st.scan.Move = kMoveArc;
      break;
    case kMotionNone:
      if (!anyWord) return true;
      return run.Fault(Fill(msg::kNoMotion, "n"_h = run.N(), "G0"_h = run.G(kCodeRapid),
                            "G1"_h = run.G(kCodeLinear), "G2"_h = run.G(kCodeCwArc),
                            "G3"_h = run.G(kCodeCcwArc)),
                       msg::kNoMotionAdvice);
    default:  // G0 or G1
      if (words & kCentreWords)
        return run.Fault(Fill(msg::kLinearCentre, "n"_h = run.N(), "G0"_h = run.G(kCodeRapid),
                              "G1"_h = run.G(kCodeLinear), "I"_h = run.Sym(kSymI),
                              "J"_h = run.Sym(kSymJ), "K"_h = run.Sym(kSymK)),
                         msg::kLinearCentreAdvice);
      if (!(words & kAxisWords)) return true;
      if (b.MotionMode == kMotionLinear && st.numbers.FeedRate <= 0)
        return run.Fault(Fill(msg::kLinearNoFeed, "n"_h = run.N(), "G1"_h = run.G(kCodeLinear),
                              "F"_h = run.Sym(kSymFeed)),
                         msg::kNoFeedAdvice);
      st.scan.Move = kMoveLinear;
      break;
  }

  // Distance-mode rules for moves.
  if (b.DistanceMode == kDistanceNone)
    return run.Fault(Fill(msg::kNoDistance, "n"_h = run.N(), "G90"_h = run.G(kCodeAbsolute),
                          "G91"_h = run.G(kCodeIncremental)),
                     msg::kNoDistanceAdvice);
  if (b.StartDistanceMode == kDistanceNone && b.DistanceMode == kDistanceAbsolute)
    return run.Fault(Fill(msg::kAbsoluteStart, "n"_h = run.N(), "G90"_h = run.G(kCodeAbsolute)),
                     msg::kAbsoluteStartAdvice);
  if (b.StartDistanceMode == kDistanceIncremental && b.DistanceMode == kDistanceAbsolute)
    return run.Fault(Fill(msg::kIncToAbs, "n"_h = run.N(), "G91"_h = run.G(kCodeIncremental),
                          "G90"_h = run.G(kCodeAbsolute)),
                     msg::kIncToAbsAdvice);
  return true;
}

}  // namespace kerumo
