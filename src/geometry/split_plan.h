// SPDX-License-Identifier: MIT
// Where each file of a split starts, found from a collected run by the split rule
// (EndsSplitFile); file k + 1 starts with the line after the one that ended file k, if any.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/split_rule.h"
#include "geometry/toolpath.h"

namespace kerumo {

struct SplitFileStart {
  int file = 1;           // 1-based
  std::int32_t line = 1;  // first line of the program that the file holds
  double minutes = 0;     // machining time when the file starts
  Point3 position;        // where the tool stands when the file starts
};

// The files of a split with split time `splitTime` (whole minutes, at least 1, as the split
// command accepts it) into at most `files` files, from the file ends kept for that split
// (ToolpathCollector::KeepSplitEnds, or SplitEnds watching a run of `lines` lines that
// started at `start`). Empty when the split time is not such a number or `files` is below
// 1; otherwise file 1 at line 1 and the start position first.
std::vector<SplitFileStart> PlanSplits(const std::vector<SplitCandidate>& ends, const Point3& start,
                                       std::int32_t lines, double splitTime, int files);
inline std::vector<SplitFileStart> PlanSplits(const ToolpathCollector& collector, double splitTime,
                                              int files) {
  return PlanSplits(collector.SplitCandidates(), collector.StartPosition(), collector.Lines(),
                    splitTime, files);
}

}  // namespace kerumo
