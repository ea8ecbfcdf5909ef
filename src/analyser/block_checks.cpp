// SPDX-License-Identifier: MIT
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

#include "analyser/messages.h"
#include "analyser/run.h"

namespace kerumo {

namespace {

constexpr unsigned kAxisWords = 0x07, kCentreWords = 0x38;
constexpr unsigned kMotionCodes = 0xFu << kCodeRapid, kPlaneCodes = 0x7u << kCodeXyPlane;

using ClashHead = TemplateText<"n", "code">;

[[gnu::noinline, gnu::cold]] int GroupClash(Run& run, int first, ClashHead clash,
                                            const char* advice) {
  run.Fault(Fill(clash, "n"_h = run.LineNumberText(), "code"_h = run.CodeText(first)), advice);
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

// The modal codes of the line one by one: distance, motion and plane. Only a line with two
// codes of a group comes here, for the first of its faults.
[[gnu::noinline, gnu::cold]] bool TakeModalCodes(Run& run) {
  StateBytes& b = run.state.bytes;
  const unsigned codes = run.state.line.CodeBits;
  constexpr unsigned kAbs = 1u << kCodeAbsolute, kInc = 1u << kCodeIncremental;
  if ((codes & (kAbs | kInc)) == (kAbs | kInc))
    return run.RuleFault(msg::kBothDistance, msg::kBothDistanceAdvice);
  if (codes & kAbs)
    b.DistanceMode = kDistanceAbsolute;
  else if (codes & kInc)
    b.DistanceMode = kDistanceIncremental;

  const int motion =
      GroupCode(run, codes & kMotionCodes, msg::kMotionClash, msg::kMotionClashAdvice);
  if (motion == -2) return false;
  if (motion >= 0) b.MotionMode = static_cast<std::uint8_t>(motion - kCodeRapid);
  const int plane = GroupCode(run, codes & kPlaneCodes, msg::kPlaneClash, msg::kPlaneClashAdvice);
  if (plane == -2) return false;
  if (plane >= 0) b.Plane = static_cast<std::uint8_t>(plane - kCodeXyPlane + 1);
  return true;
}

// What the line's codes make the modes, found without a branch: whether a line states a
// code follows no pattern. The modes are four adjacent bytes (StartDistanceMode among them,
// always kept), merged at once: the bytes of `set` where `keep` is clear.
struct ModalEntry {
  std::uint32_t set, keep;  // keep 0: two codes of a group
};
constexpr std::size_t kModesAt = offsetof(StateBytes, DistanceMode);
static_assert(offsetof(StateBytes, StartDistanceMode) == kModesAt + 1 &&
              offsetof(StateBytes, MotionMode) == kModesAt + 2 &&
              offsetof(StateBytes, Plane) == kModesAt + 3);
// By the code bits 1 to 9 (bit 0, the origin code, is in no group).
constexpr std::array<ModalEntry, 512> MakeModalEntries() {
  static_assert(kCodeAbsolute == 1 && kCodeIncremental == 2 && kCodeYzPlane == 9);
  static_assert(kDistanceIncremental == kDistanceAbsolute + 1);
  std::array<ModalEntry, 512> entries{};
  for (unsigned i = 0; i < entries.size(); ++i) {
    const unsigned codes = i << 1;
    ModalEntry e{0, 0xFFFFFFFFu};
    bool clash = false;
    // Group `bits` sets byte `at` to `first` + the code's place in the group.
    const auto group = [&](unsigned bits, unsigned at, unsigned first) {
      if (bits == 0) return;
      if ((bits & (bits - 1)) != 0) clash = true;
      const unsigned mode = first + static_cast<unsigned>(std::countr_zero(bits));
      // The first byte is the lowest, whichever the machine's byte order.
      if constexpr (std::endian::native == std::endian::little) {
        e.set |= mode << 8 * at;
        e.keep &= ~(0xFFu << 8 * at);
      } else {
        e.set |= mode << 8 * (3 - at);
        e.keep &= ~(0xFFu << 8 * (3 - at));
      }
    };
    group(codes >> kCodeAbsolute & 3, 0, kDistanceAbsolute);
    group(codes >> kCodeRapid & 15, 2, kMotionRapid);
    group(codes >> kCodeXyPlane & 7, 3, kPlaneXy);
    entries[i] = clash ? ModalEntry{0, 0} : e;
  }
  return entries;
}
constexpr std::array<ModalEntry, 512> kModalEntries = MakeModalEntries();

// The line that sets the origin: the start and extents of every axis.
bool SetOrigin(Run& run) {
  AnalysisState& st = run.state;
  StateBytes& b = st.bytes;
  const unsigned words = st.line.WordBits;
  if (b.StartDistanceMode != kDistanceNone)
    return run.RuleFault(msg::kLateOrigin, msg::kLateOriginAdvice);
  if (words & kCentreWords) return run.RuleFault(msg::kOriginCentre, msg::kOriginCentreAdvice);
  if ((words & kAxisWords) != kAxisWords)
    return run.RuleFault(msg::kOriginAxes, msg::kOriginAxesAdvice);
  b.OriginSet = 1;
  b.StartDistanceMode = kDistanceAbsolute;
  for (int a = 0; a < 3; ++a) {
    const double v = st.line.values.Axis(a, false);
    AxisRow& row = st.axes[static_cast<std::size_t>(a)];
    row.StartPosition = row.CurrentPosition = row.MinPosition = row.MaxPosition = v;
  }
  return true;
}

// The move of the line by the motion code in force: kMoveNone, or false after a fault.
bool SortMove(Run& run) {
  AnalysisState& st = run.state;
  const StateBytes& b = st.bytes;
  const unsigned words = st.line.WordBits;
  switch (b.MotionMode) {
    case kMotionCw:
    case kMotionCcw:
      if (words == 0) return true;
      if (st.numbers.FeedRate <= 0) return run.RuleFault(msg::kArcNoFeed, msg::kNoFeedAdvice);
      if (b.Plane == kPlaneNone) return run.RuleFault(msg::kArcNoPlane, msg::kNoPlaneAdvice);
      st.line.Move = kMoveArc;
      return true;
    case kMotionNone:
      return words == 0 || run.RuleFault(msg::kNoMotion, msg::kNoMotionAdvice);
    default:  // G0 or G1
      if (words & kCentreWords) return run.RuleFault(msg::kLinearCentre, msg::kLinearCentreAdvice);
      if (!(words & kAxisWords)) return true;
      if (b.MotionMode == kMotionLinear && st.numbers.FeedRate <= 0)
        return run.RuleFault(msg::kLinearNoFeed, msg::kNoFeedAdvice);
      st.line.Move = kMoveLinear;
      return true;
  }
}

// The distance-mode rules of a move.
bool CheckMoveDistance(Run& run) {
  const StateBytes& b = run.state.bytes;
  if (b.DistanceMode == kDistanceNone)
    return run.RuleFault(msg::kNoDistance, msg::kNoDistanceAdvice);
  if (b.StartDistanceMode == kDistanceNone && b.DistanceMode == kDistanceAbsolute)
    return run.RuleFault(msg::kAbsoluteStart, msg::kAbsoluteStartAdvice);
  if (b.StartDistanceMode == kDistanceIncremental && b.DistanceMode == kDistanceAbsolute)
    return run.RuleFault(msg::kIncToAbs, msg::kIncToAbsAdvice);
  return true;
}

}  // namespace

bool CheckBlock(Run& run, bool& originBlock) {
  AnalysisState& st = run.state;
  originBlock = false;
  // A line without codes leaves the modes as they are; two codes of a group are a fault,
  // which the tests one by one show.
  const ModalEntry modes = kModalEntries[st.line.CodeBits >> 1 & 511];
  if (modes.keep == 0) return TakeModalCodes(run);
  unsigned char* const at = reinterpret_cast<unsigned char*>(&st.bytes) + kModesAt;
  std::uint32_t now;
  std::memcpy(&now, at, sizeof now);
  now = (now & modes.keep) | modes.set;
  std::memcpy(at, &now, sizeof now);
  // The origin setting is pending only on the line that holds its code.
  if (st.bytes.OriginSet == 0 && !st.texts.OriginLineText.empty()) {
    originBlock = true;
    return SetOrigin(run);
  }
  if (!SortMove(run)) return false;
  return st.line.Move == kMoveNone || CheckMoveDistance(run);
}

}  // namespace kerumo
