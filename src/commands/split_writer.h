// SPDX-License-Identifier: MIT
// The split writer: copies every accepted line of a split run into the current output file,
// starts each continuation file with the moves that bring the tool back to where the
// previous file stopped, and ends a file with the return move and the footer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analyser/accepted_line.h"
#include "commands/split_box_plan.h"
#include "geometry/split_rule.h"
#include "settings/session.h"

namespace kerumo {

// The file being written and where it started.
struct SplitFile {
  int index = 1;  // 1-based; the next line starts this file when none is open
  bool open = false;
  int number = 0;             // its file number
  std::string path;           // its output name
  std::string temporaryPath;  // where it is written until it is whole
  bool unpublished = false;   // started (its path is in the log) and not given its name yet
  double startMinutes = 0, startMillimetres = 0;
  std::int32_t startLine = 0;
};

class SplitWriter : public LineConsumer {
 public:
  SplitWriter(Session& session, const SplitPlan& plan) : s_(session), plan_(plan) {}
  bool OnLine(const AcceptedLine& line) override;
  // Finishes the last file.
  bool OnLastLine(const AcceptedLine& line) override;
  // The file being written goes; the files finished before keep their names for good.
  void OnStop() override;

 protected:
  friend class SplitFileLines;
  Session& s_;
  const SplitPlan plan_;
  SplitFile file_;

 private:
  // Flushes, syncs and closes the open file and gives it its output name (the last file:
  // and syncs the folder); on failure removes it, shows the fault and returns false.
  bool Finish(bool last);
  // Closes the open file and removes it: a file cut short never takes its name. On a failed
  // close shows the fault and returns false.
  bool Discard();
  // After the abort note: the file whose path the log names was removed half written.
  void NoteRemoved();
  // "　加工時間 " + minutes + "分　切削距離長 " + mm + "mm　" + lines + "行", for the file that
  // ends with `line`. Minutes and millimetres are rounded to whole numbers.
  std::string Summary(const AcceptedLine& line) const;

  // The general profile: lines of the file being written that were not copied (only a
  // continuation's opening counts them).
  std::int64_t generated_ = 0;
  // The general profile: the first file starts with the program's own "%".
  bool tapeStart_ = false;
};

// The split writer of the general profile, chosen once a run: each continuation file starts
// with a restart block, and a file ends only where the restart block can carry on.
class GeneralSplitWriter : public SplitWriter {
 public:
  GeneralSplitWriter(Session& session, const SplitPlan& plan)
      : SplitWriter(session, plan), rule_(plan.splitTime, plan.files) {}
  bool OnLine(const AcceptedLine& line) override;
  // Lines held for an end that no cutting followed stay in the last file.
  bool OnLastLine(const AcceptedLine& line) override;

 private:
  // A line kept after the run has moved on: its texts copied, as the run's own change with
  // the next line.
  struct HeldLine {
    explicit HeldLine(const AcceptedLine& a);
    HeldLine(const HeldLine&) = delete;
    HeldLine& operator=(const HeldLine&) = delete;
    AcceptedLine line;
    RestartState restart;
    std::string text, feedText, frame, tool, spindle, lengthOffset;
  };
  // Writes the lines held since the waiting end into the open file.
  bool WriteHeld();

  GeneralSplitRule rule_;
  // While an end waits: the line it follows, the line after it (the next file's first) and
  // the lines after that (their text, and whether it is copied). The general run keeps the
  // whole program in memory until it ends, so their texts need no copy.
  std::optional<HeldLine> endsAfter_, resumesAt_;
  std::vector<std::pair<std::string_view, bool>> held_;
};

}  // namespace kerumo
