// SPDX-License-Identifier: MIT
// The split the main window's boxes ask for, worked out once by the split command's rules:
// the plan, or the very refusal the split command shows. The split command, its writer, plot
// and the toolpath window all take it from here.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "settings/session.h"

namespace kerumo {

// The name of one output file.
struct SplitFileName {
  std::string programNumber;  // e.g. "5001"
  std::string path;           // Text1(3) + "O" + program number + "." + the data extension
};

struct SplitPlan {
  double splitTime = 0;              // whole minutes
  int files = 0;                     // the most files (255: as many as the split time demands)
  int programNumbers = 0;            // the filled program-number boxes from Text2(1) on
  std::string workedOut;             // the split time worked out for an empty Text2(0), else empty
  std::vector<SplitFileName> names;  // one for each of the `files` files, file 1 first

  // File `file` (1 to `files`).
  const SplitFileName& Name(int file) const { return names[static_cast<std::size_t>(file - 1)]; }
};

struct SplitRefusal {
  std::string text;  // the message, as the split command shows it
  int focus = -1;    // the Text2 box that takes the focus; -1 none
};

struct SplitPlanResult {
  std::optional<SplitPlan> plan;
  std::optional<SplitRefusal> refusal;
  // Neither: the plan needs the machining time, and neither `machiningTime` nor a run gave it.
  bool NeedsTime() const { return !plan && !refusal; }
  // Whether the boxes ask for a split at all (a split time or a second program number).
  bool asked = false;
};

// Tests whether an output file is present, for the box checks (the split command's own).
using OutputFileTest = std::function<bool(const std::string& path)>;

// The split command's tests of the program numbers and the split time, in its order, then
// its plan with `machiningTime` (Text2(10) as a number, or a run's minutes). Without
// `outputPresent` the box checks test no file.
SplitPlanResult PlanSplitFromBoxes(const Session& session, std::optional<double> machiningTime,
                                   const OutputFileTest& outputPresent = nullptr);

// The first line of a refusal: what the picture and the toolpath window say about it.
std::string RefusalReason(const SplitRefusal& refusal);

}  // namespace kerumo
