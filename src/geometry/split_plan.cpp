// SPDX-License-Identifier: MIT
#include "geometry/split_plan.h"

#include <algorithm>
#include <cmath>

#include "geometry/split_rule.h"

namespace kerumo {

namespace {

bool IsWholeMinutes(double minutes) { return minutes >= 1 && std::floor(minutes) == minutes; }

}  // namespace

std::vector<SplitFileStart> PlanSplits(const std::vector<SplitCandidate>& c, const Point3& start,
                                       std::int32_t lines, double splitTime, int files) {
  std::vector<SplitFileStart> starts;
  if (!IsWholeMinutes(splitTime) || files < 1) return starts;
  starts.push_back({1, 1, 0, start});

  std::size_t next = 0;  // first candidate after the line that ended the previous file
  for (int k = 1; k < files; ++k) {
    const auto past = std::partition_point(c.begin(), c.end(), [&](const SplitCandidate& x) {
      return !PastSplitTime(x.minutes, splitTime, k);
    });
    const std::size_t at = std::max(next, static_cast<std::size_t>(past - c.begin()));
    if (at >= c.size()) break;
    const SplitCandidate& end = c[at];
    // A file that ends with the last line has no file after it.
    if (end.line >= lines) break;
    starts.push_back({k + 1, end.line + 1, end.minutes, end.position});
    next = at + 1;
  }
  return starts;
}

}  // namespace kerumo
