#include <bit>

#include "analyser/messages.h"
#include "analyser/run.h"

namespace kerumo {

namespace {

constexpr unsigned kAxisWords = 0x07, kCentreWords = 0x38;
constexpr unsigned kMotionCodes = 0xFu << kCodeRapid, kPlaneCodes = 0x7u << kCodeXyPlane;

[[gnu::noinline, gnu::cold]] int GroupClash(Run& run, int first, const char* clash,
                                            const char* advice) {
  run.Fault(msg::kCode + run.G(first) + clash, advice);
  return -2;
}

// The code in force of a group (the slot of its one bit in `codes`), -1 for none, or -2
// after a fault naming the lowest code when two of the group stand in the line.
inline int GroupCode(Run& run, unsigned codes, const char* clash, const char* advice) {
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

  // 1. Distance codes.
  constexpr unsigned kAbs = 1u << kCodeAbsolute, kInc = 1u << kCodeIncremental;
  if ((codes & (kAbs | kInc)) == (kAbs | kInc))
    return run.Fault(msg::kBothDistance1 + run.G(kCodeAbsolute) + msg::kBothDistance2 +
                         run.G(kCodeIncremental) + msg::kBothDistance3,
                     msg::kBothDistanceAdvice);
  if (codes & kAbs)
    b.DistanceMode = kDistanceAbsolute;
  else if (codes & kInc)
    b.DistanceMode = kDistanceIncremental;

  // 2. Motion codes, 3. plane codes.
  const int motion =
      GroupCode(run, codes & kMotionCodes, msg::kMotionClash, msg::kMotionClashAdvice);
  if (motion == -2) return false;
  if (motion >= 0) b.MotionMode = static_cast<std::uint8_t>(motion - kCodeRapid);
  const int plane = GroupCode(run, codes & kPlaneCodes, msg::kPlaneClash, msg::kPlaneClashAdvice);
  if (plane == -2) return false;
  if (plane >= 0) b.Plane = static_cast<std::uint8_t>(plane - kCodeXyPlane + 1);

  // 4. Origin setting, pending only on the line that holds the code.
  if (b.OriginSet == 0 && !st.texts.OriginLineText.empty()) {
    if (b.StartDistanceMode != kDistanceNone)
      return run.Fault(msg::kCode + run.G(kCodeOrigin) + msg::kLateOrigin, msg::kLateOriginAdvice);
    if (words & kCentreWords)
      return run.Fault(msg::kCode + run.G(kCodeOrigin) + msg::kIn + run.Sym(kSymI) + msg::kOr +
                           run.Sym(kSymJ) + msg::kOr + run.Sym(kSymK) + msg::kContains,
                       msg::kOriginCentreAdvice);
    if ((words & kAxisWords) != kAxisWords)
      return run.Fault(msg::kCode + run.G(kCodeOrigin) + msg::kIn + run.Sym(kSymX) + msg::kOr +
                           run.Sym(kSymY) + msg::kOr + run.Sym(kSymZ) + msg::kNotContains,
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

  // 5. Sorting by the motion code in force.
  const bool anyWord = words != 0;
  switch (b.MotionMode) {
    case kMotionCw:
    case kMotionCcw:
      if (!anyWord) return true;
      if (st.numbers.FeedRate <= 0)
        return run.Fault(msg::kCode + run.G(kCodeCwArc) + msg::kOr + run.G(kCodeCcwArc) +
                             msg::kNoFeed + run.Sym(kSymFeed) + msg::kNotSet,
                         msg::kNoFeedAdvice);
      if (b.Plane == kPlaneNone)
        return run.Fault(msg::kCode + run.G(kCodeCwArc) + msg::kOr + run.G(kCodeCcwArc) +
                             msg::kNoPlane + run.G(kCodeXyPlane) + msg::kOr + run.G(kCodeZxPlane) +
                             msg::kOr + run.G(kCodeYzPlane) + msg::kNotSet,
                         msg::kNoPlaneAdvice);
      st.scan.Move = kMoveArc;
      break;
    case kMotionNone:
      if (!anyWord) return true;
      return run.Fault(msg::kNoMotion + run.G(kCodeRapid) + msg::kOr + run.G(kCodeLinear) +
                           msg::kOr + run.G(kCodeCwArc) + msg::kOr + run.G(kCodeCcwArc) +
                           msg::kNotContains,
                       msg::kNoMotionAdvice);
    default:  // G0 or G1
      if (words & kCentreWords)
        return run.Fault(msg::kCode + run.G(kCodeRapid) + msg::kOr + run.G(kCodeLinear) + msg::kIn +
                             run.Sym(kSymI) + msg::kOr + run.Sym(kSymJ) + msg::kOr +
                             run.Sym(kSymK) + msg::kContains,
                         msg::kLinearCentreAdvice);
      if (!(words & kAxisWords)) return true;
      if (b.MotionMode == kMotionLinear && st.numbers.FeedRate <= 0)
        return run.Fault(
            msg::kCode + run.G(kCodeLinear) + msg::kNoFeed + run.Sym(kSymFeed) + msg::kNotSet,
            msg::kNoFeedAdvice);
      st.scan.Move = kMoveLinear;
      break;
  }

  // 6. Distance-mode rules for moves.
  if (b.DistanceMode == kDistanceNone)
    return run.Fault(msg::kNoDistance1 + run.G(kCodeAbsolute) + msg::kNoDistance2 +
                         run.G(kCodeIncremental) + msg::kNotContains,
                     msg::kNoDistanceAdvice);
  if (b.StartDistanceMode == kDistanceNone && b.DistanceMode == kDistanceAbsolute)
    return run.Fault(msg::kAbsoluteStart1 + run.G(kCodeAbsolute) + msg::kAbsoluteStart2,
                     msg::kAbsoluteStartAdvice);
  if (b.StartDistanceMode == kDistanceIncremental && b.DistanceMode == kDistanceAbsolute)
    return run.Fault(msg::kIncToAbs1 + run.G(kCodeIncremental) + msg::kIncToAbs2 +
                         run.G(kCodeAbsolute) + msg::kIncToAbs3,
                     msg::kIncToAbsAdvice);
  return true;
}

}  // namespace kerumo
