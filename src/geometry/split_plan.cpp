#include "geometry/split_plan.h"

#include <algorithm>
#include <cmath>

#include "geometry/split_rule.h"
#include "platform/numbers.h"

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

std::optional<SplitRequest> SplitRequestFromBoxes(const MainBoxes& boxes,
                                                  std::optional<double> machiningTime) {
  const auto& t = boxes.Text2;
  int numbers = 0;
  while (numbers < kProgramNumberBoxes && !t[static_cast<std::size_t>(numbers + 1)].empty())
    ++numbers;
  if (numbers == 0 || (t[0].empty() && numbers < 2)) return std::nullopt;
  // The split command's box checks, in its order: the split time, then the program numbers
  // up to the first empty box.
  if (!t[0].empty() && CheckBoxNumber(t[0]) != BoxNumber::Valid) return std::nullopt;
  for (int i = 1; i <= numbers; ++i)
    if (CheckBoxNumber(t[static_cast<std::size_t>(i)]) != BoxNumber::Valid ||
        SameNumberBox(boxes, i) != 0)
      return std::nullopt;

  SplitRequest request;
  if (!t[0].empty()) {
    request.splitTime = *ParseNumberText(t[0]);
    if (numbers >= 2) {
      request.files = numbers;
    } else if (machiningTime) {
      const double ratio = *machiningTime / request.splitTime;
      if (ratio <= 1 || SplitFileCount(ratio) > kMostSplitFiles) return std::nullopt;
      request.files = static_cast<int>(SplitFileCount(ratio));
    } else {
      request.files = kMostSplitFiles;
    }
    return request;
  }
  if (!machiningTime) return std::nullopt;
  request.files = numbers;
  request.splitTime = SplitTimeFor(*machiningTime, numbers);
  if (!IsWholeMinutes(request.splitTime)) return std::nullopt;
  return request;
}

}  // namespace kerumo
