// SPDX-License-Identifier: MIT
#include "commands/split_box_plan.h"

#include "commands/split_messages.h"
#include "geometry/split_rule.h"
#include "platform/numbers.h"

namespace kerumo {

namespace {

using namespace split_msg;
using command_msg::kNotNumber;
using command_msg::kNotPositiveWhole;

SplitPlanResult Refused(std::string text, int focus, bool asked = true) {
  SplitPlanResult r;
  r.refusal = SplitRefusal{std::move(text), focus};
  r.asked = asked;
  return r;
}

// The program number that names file `file`: the text of Text2(file) when there is such a
// box and it is not empty, else program number 1 + file - 1.
std::string FileProgramNumber(const MainBoxes& boxes, int file) {
  if (file <= kProgramNumberBoxes && !boxes.Text2[static_cast<std::size_t>(file)].empty())
    return boxes.Text2[static_cast<std::size_t>(file)];
  return Decimal(ProgramNumberValue(boxes.Text2[1]) + file - 1);
}

SplitFileName FileName(const Session& s, int file) {
  SplitFileName name{FileProgramNumber(s.boxes, file), {}};
  name.path = s.boxes.Text1[3] + s.tables.SymbolTable[kSymProgramNumber] + name.programNumber +
              "." + s.settings.DataExtension;
  return name;
}

// The tests of one filled box i; the refusal, or nothing.
std::optional<SplitRefusal> CheckBox(const Session& s, int i, const OutputFileTest& present) {
  const std::string& text = s.boxes.Text2[static_cast<std::size_t>(i)];
  const char* label = kBoxLabels[i];
  switch (CheckBoxNumber(text)) {
    case BoxNumber::Valid:
      break;
    case BoxNumber::NotNumber:
      return SplitRefusal{Fill(kNotNumber, "label"_h = label, "text"_h = text) + kCrLf + kRetype,
                          i};
    case BoxNumber::NotPositiveWhole:
      return SplitRefusal{
          Fill(kNotPositiveWhole, "label"_h = label, "text"_h = text) + kCrLf + kRetype, i};
  }
  if (i == 0) return std::nullopt;
  if (const int j = SameNumberBox(s.boxes, i); j != 0)
    return SplitRefusal{
        Fill(kSameNumber, "label"_h = label, "other"_h = kBoxLabels[j]) + kCrLf + kRetype, j};
  // Box i is filled: the file takes the number typed in it.
  const std::string path = FileName(s, i).path;
  if (present && present(path))
    return SplitRefusal{
        Fill(kNumberFileExists, "label"_h = label, "path"_h = path) + kCrLf + kRetype, i};
  return std::nullopt;
}

}  // namespace

SplitPlanResult PlanSplitFromBoxes(const Session& s, std::optional<double> machiningTime,
                                   const OutputFileTest& present) {
  const auto& box = s.boxes.Text2;
  const bool asked = !box[0].empty() || !box[2].empty();
  if (box[1].empty()) return Refused(std::string(kNoFirstNumber) + kCrLf + kClosingSplit, 1, asked);
  if (!asked) return Refused(std::string(kNoTimeNorSecond) + kCrLf + kClosingSplit, 0, false);
  int end = 10;
  for (int i = 0; i <= 9; ++i) {
    if (box[static_cast<std::size_t>(i)].empty()) {
      if (i <= 1) continue;
      end = i;
      break;
    }
    if (auto refusal = CheckBox(s, i, present)) {
      SplitPlanResult r;
      r.refusal = std::move(refusal);
      r.asked = true;
      return r;
    }
  }

  SplitPlan plan;
  plan.programNumbers = end - 1;
  plan.files = plan.programNumbers;
  SplitPlanResult result;
  result.asked = true;
  if (!box[0].empty()) {
    plan.splitTime = *ParseNumberText(box[0]);
    if (plan.programNumbers < 2) {
      if (machiningTime) {
        const double ratio = *machiningTime / plan.splitTime;
        if (ratio <= 1) return Refused(std::string(kTooFewFiles) + kCrLf + kRetype, 0);
        // Compared as a double: a machining time of hundreds of digits does not fit n.
        const double files = SplitFileCount(ratio);
        if (files > kMostSplitFiles)
          return Refused(std::string(kTooManyFiles) + kCrLf + kRetype, 0);
        plan.files = static_cast<int>(files);
      } else {
        // Time unknown: files are started as long as the split time demands.
        plan.files = kMostSplitFiles;
      }
    }
  } else {
    if (!machiningTime) return result;  // needs the time
    plan.splitTime = SplitTimeFor(*machiningTime, plan.programNumbers);
    // Plain decimal digits of any size (the time may not fit a whole-number type).
    plan.workedOut = Format0(plan.splitTime);
  }
  // Every name the plan may use, made here once. With the time unknown that is the most
  // files; a plan made again with the time has the same names for the files it keeps.
  plan.names.reserve(static_cast<std::size_t>(plan.files));
  for (int k = 1; k <= plan.files; ++k) plan.names.push_back(FileName(s, k));
  result.plan = std::move(plan);
  return result;
}

std::string RefusalReason(const SplitRefusal& refusal) {
  return refusal.text.substr(0, refusal.text.find(kCrLf));
}

}  // namespace kerumo
