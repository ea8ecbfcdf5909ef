// SPDX-License-Identifier: MIT
// "実行(&J)": checks the inputs in their fixed order, works out how many files and after how
// many minutes each ends, runs the writing pass and shows the created-files log.
#include <cmath>

#include "analyser/analyser.h"
#include "commands/commands.h"
#include "commands/split_box_plan.h"
#include "commands/split_messages.h"
#include "commands/split_writer.h"
#include "geometry/split_rule.h"
#include "platform/interrupt.h"
#include "platform/numbers.h"

namespace kerumo {

namespace {

using namespace split_msg;
constexpr int kLogWidth = 7500, kLogHeight = 4000;

void Refuse(Session& s, const std::string& text) { s.Message(text, kStyleFault); }

// Existence test of a header or footer file named in a box (empty: nothing to test).
bool CheckAttached(Session& s, const std::string& path, TemplateText<"path"> notFound) {
  if (path.empty()) return true;
  std::string error;
  const Lookup found = s.fs->FileExists(path, error);
  if (auto refusal = MissingFileRefusal(found, Fill(notFound, "path"_h = path), error)) {
    Refuse(s, *refusal + kCrLf + kClosingSplit);
    return false;
  }
  return true;
}

bool CheckWriteFolder(Session& s) {
  const std::string& folder = s.boxes.Text1[3];
  if (folder.empty()) {
    Refuse(s, std::string(kNoWriteFolder) + kCrLf + kClosingSplit);
    return false;
  }
  std::string error;
  const Lookup found = s.fs->FileOrFolderExists(folder, error);
  if (auto refusal =
          MissingFileRefusal(found, Fill(kWriteFolderNotFound, "path"_h = folder), error)) {
    Refuse(s, *refusal + kCrLf + kClosingSplit);
    return false;
  }
  return true;
}

// Steps up to the box checks.
bool CheckInputs(Session& s) {
  return CheckNcFile(s, kClosingSplit) && CheckAttached(s, s.boxes.Text1[1], kHeaderNotFound) &&
         CheckAttached(s, s.boxes.Text1[2], kFooterNotFound) && CheckWriteFolder(s);
}

// The plan of the boxes, or false after its refusal has been shown.
bool PlanOrRefuse(Session& s, SplitPlanResult& result) {
  result = PlanSplitFromBoxes(s, ParseNumberText(s.boxes.Text2[10]),
                              [&s](const std::string& path) { return NameTaken(*s.fs, path); });
  if (!result.refusal) return true;
  Refuse(s, result.refusal->text);
  if (result.refusal->focus >= 0) s.window->FocusText2(result.refusal->focus);
  return false;
}

// Every output name the plan will use, tested before the first file is written. With the
// machining time unknown the plan starts files as long as the split time demands, so only
// the named boxes' files are known (and were tested with their boxes).
bool CheckOutputNames(Session& s, const SplitPlan& plan, int files) {
  for (int k = 1; k <= files; ++k) {
    const std::string& path = plan.Name(k).path;
    if (NameTaken(*s.fs, path)) {
      Refuse(s, FileExistsText(path));
      return false;
    }
  }
  return true;
}

void ShowLog(Session& s) {
  std::string& log = s.Log();
  if (s.boxes.Text2[10].empty()) log = Fill(kLogFailed, "log"_h = log);
  CreatedFilesWindow* form = s.createdFiles;
  if (!form) return;
  form->Show();
  form->SetBounds((s.window->ScreenWidthTwips() - kLogWidth) / 2,
                  (s.window->ScreenHeightTwips() - kLogHeight) / 2, kLogWidth, kLogHeight);
  const std::string old = form->Text();
  form->SetText(old.empty() ? log : old + kCrLf + kCrLf + kCrLf + log);
}

void SplitCommand(Session& s) {
  // An interrupt during the split stops it between lines, never inside a file.
  InterruptGuard interrupts;
  if (!CheckInputs(s)) return;
  SplitPlanResult result;
  if (!PlanOrRefuse(s, result)) return;
  ApplyCharOptions(s.settings, s.tables);

  // The split time is worked out from the machining time, which an earlier run may have left.
  if (result.NeedsTime()) {
    AnalyseNcProgram(s, kModeTimeOnly);
    if (PendingInterrupt() != 0) return;
    if (s.Aborted()) {
      Refuse(s, kNoMachiningTime);
      return;
    }
    if (!PlanOrRefuse(s, result)) return;
  }
  const SplitPlan& plan = *result.plan;
  // Where the main window shows the plan: a worked-out split time and the number of files.
  if (!plan.workedOut.empty()) s.boxes.Text2[0] = plan.workedOut;
  s.tables.CodeTable[kCodeSplitFiles] = static_cast<std::uint8_t>(plan.files);
  const bool timeKnown = ParseNumberText(s.boxes.Text2[10]).has_value();
  if (!CheckOutputNames(s, plan, timeKnown ? plan.files : plan.programNumbers)) return;

  s.Log() = kLogHead;
  if (s.settings.ReadingProfile == kProfileGeneral) {
    GeneralSplitWriter writer(s, plan);
    AnalyseNcProgram(s, kModeSplit, &writer);
  } else {
    SplitWriter writer(s, plan);
    AnalyseNcProgram(s, kModeSplit, &writer);
  }
  ShowLog(s);
}

}  // namespace

void RunSplitCommand(Session& s) {
  RunGuarded(s, kClosingSplit, [&s] { SplitCommand(s); });
}

}  // namespace kerumo
