// "実行(&J)": checks the inputs in their fixed order, works out how many files and after how
// many minutes each ends, runs the writing pass and shows the created-files log.
#include <cmath>

#include "analyser/analyser.h"
#include "commands/commands.h"
#include "commands/split_messages.h"
#include "commands/split_writer.h"
#include "geometry/split_rule.h"
#include "platform/interrupt.h"
#include "platform/numbers.h"

namespace kerumo {

namespace {

using namespace split_msg;
using command_msg::kNotNumber;
using command_msg::kNotPositiveWhole;
constexpr int kLogWidth = 7500, kLogHeight = 4000;

void Refuse(Session& s, const std::string& text) { s.Message(text, kStyleFault); }
void RefuseAt(Session& s, const std::string& text, int focus) {
  Refuse(s, text);
  s.window->FocusText2(focus);
}

// Existence test of a header or footer file named in a box (empty: nothing to test).
bool CheckAttached(Session& s, const std::string& path, TemplateText<"path"> notFound) {
  if (path.empty()) return true;
  std::string error;
  switch (s.fs->FileExists(path, error)) {
    case Lookup::Found:
      return true;
    case Lookup::Error:
      Refuse(s, Fill(notFound, "path"_h = path) + kCrLf + error + kCrLf + kClosingSplit);
      return false;
    case Lookup::NotFound:
      break;
  }
  Refuse(s, Fill(notFound, "path"_h = path) + kCrLf + kClosingSplit);
  return false;
}

bool CheckWriteFolder(Session& s) {
  const std::string& folder = s.boxes.Text1[3];
  if (folder.empty()) {
    Refuse(s, std::string(kNoWriteFolder) + kCrLf + kClosingSplit);
    return false;
  }
  std::string error;
  switch (s.fs->FileOrFolderExists(folder, error)) {
    case Lookup::Found:
      return true;
    case Lookup::Error:
      Refuse(s,
             Fill(kWriteFolderNotFound, "path"_h = folder) + kCrLf + error + kCrLf + kClosingSplit);
      return false;
    case Lookup::NotFound:
      break;
  }
  Refuse(s, Fill(kWriteFolderNotFound, "path"_h = folder) + kCrLf + kClosingSplit);
  return false;
}

// The tests of one filled box i; false after the refusal has been shown.
bool CheckBox(Session& s, int i) {
  const auto& box = s.boxes.Text2;
  const std::string& text = box[static_cast<std::size_t>(i)];
  const char* label = kBoxLabels[i];
  // As a signed 16-bit whole number (halves to even) and as a single-precision number.
  const auto value = ParseNumberText(text);
  const auto whole = value ? RoundHalfEvenInRange(*value, -32768, 32767) : std::nullopt;
  if (!whole) {
    RefuseAt(s, Fill(kNotNumber, "label"_h = label, "text"_h = text) + kCrLf + kRetype, i);
    return false;
  }
  const float single = static_cast<float>(*value);
  if (static_cast<double>(*whole) != static_cast<double>(single) || *whole < 1) {
    RefuseAt(s, Fill(kNotPositiveWhole, "label"_h = label, "text"_h = text) + kCrLf + kRetype, i);
    return false;
  }
  if (i == 0) return true;
  // Every later box counts, empty ones and those behind a gap too.
  for (int j = i + 1; j <= 9; ++j) {
    if (box[static_cast<std::size_t>(j)] == text) {
      RefuseAt(s, Fill(kSameNumber, "label"_h = label, "other"_h = kBoxLabels[j]) + kCrLf + kRetype,
               j);
      return false;
    }
  }
  // Box i is filled: the file takes the number typed in it.
  const std::string path = SplitFilePath(s, i);
  std::string error;
  if (s.fs->FileExists(path, error) == Lookup::Found) {
    RefuseAt(s, Fill(kNumberFileExists, "label"_h = label, "path"_h = path) + kCrLf + kRetype, i);
    return false;
  }
  return true;
}

// Steps up to the box checks; on success the number of program numbers.
int CheckInputs(Session& s) {
  if (!CheckNcFile(s, kClosingSplit)) return 0;
  if (!CheckAttached(s, s.boxes.Text1[1], kHeaderNotFound)) return 0;
  if (!CheckAttached(s, s.boxes.Text1[2], kFooterNotFound)) return 0;
  if (!CheckWriteFolder(s)) return 0;
  const auto& box = s.boxes.Text2;
  if (box[1].empty()) {
    RefuseAt(s, std::string(kNoFirstNumber) + kCrLf + kClosingSplit, 1);
    return 0;
  }
  if (box[0].empty() && box[2].empty()) {
    RefuseAt(s, std::string(kNoTimeNorSecond) + kCrLf + kClosingSplit, 0);
    return 0;
  }
  int end = 10;
  for (int i = 0; i <= 9; ++i) {
    if (box[static_cast<std::size_t>(i)].empty()) {
      if (i <= 1) continue;
      end = i;
      break;
    }
    if (!CheckBox(s, i)) return 0;
  }
  return end - 1;
}

// Works out the number of files and, when it was left empty, the split time.
bool Plan(Session& s, int programNumbers) {
  auto& box = s.boxes.Text2;
  const auto time = ParseNumberText(box[10]);
  long long n = programNumbers;
  if (!box[0].empty()) {
    if (n < 2) {
      if (time) {
        const double ratio = *time / *ParseNumberText(box[0]);
        if (ratio <= 1) {
          RefuseAt(s, std::string(kTooFewFiles) + kCrLf + kRetype, 0);
          return false;
        }
        // Compared as a double: a machining time of hundreds of digits does not fit n.
        const double files = SplitFileCount(ratio);
        if (files > kMostSplitFiles) {
          RefuseAt(s, std::string(kTooManyFiles) + kCrLf + kRetype, 0);
          return false;
        }
        n = static_cast<long long>(files);
      } else {
        // Time unknown: files are started as long as the split time demands.
        n = kMostSplitFiles;
      }
    }
  } else {
    // Plain decimal digits of any size (the time may not fit a whole-number type).
    box[0] = Format0(SplitTimeFor(*time, static_cast<int>(n)));
  }
  s.tables.CodeTable[kCodeSplitFiles] = static_cast<std::uint8_t>(n);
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
  const int programNumbers = CheckInputs(s);
  if (programNumbers == 0) return;
  s.tables.CodeTable[kCodeSplitFiles] = static_cast<std::uint8_t>(programNumbers);
  ApplyCharOptions(s.settings, s.tables);

  auto& box = s.boxes.Text2;
  // The split time is worked out from the machining time, which an earlier run may have left.
  if (box[0].empty() && !ParseNumberText(box[10])) {
    AnalyseNcProgram(s, kModeTimeOnly);
    if (PendingInterrupt() != 0) return;
    if (s.Aborted()) {
      Refuse(s, kNoMachiningTime);
      return;
    }
  }
  if (!Plan(s, programNumbers)) return;

  s.Log() = kLogHead;
  SplitWriter writer(s);
  AnalyseNcProgram(s, kModeSplit, &writer);
  ShowLog(s);
}

}  // namespace

void RunSplitCommand(Session& s) {
  RunGuarded(s, kClosingSplit, [&s] { SplitCommand(s); });
}

}  // namespace kerumo
