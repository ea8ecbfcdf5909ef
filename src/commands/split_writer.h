// The split writer: copies every accepted line of a split run into the current output file,
// starts each continuation file with the moves that bring the tool back to where the
// previous file stopped, and ends a file with the return move and the footer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "analyser/accepted_line.h"
#include "settings/session.h"

namespace kerumo {

// The file being written and where it started.
struct SplitFile {
  int index = 1;  // 1-based; the next line starts this file when none is open
  bool open = false;
  int number = 0;             // its file number
  std::string path;           // its output name
  std::string temporaryPath;  // where it is written until it is whole
  double startMinutes = 0, startMillimetres = 0;
  std::int32_t startLine = 0;
};

class SplitWriter : public LineConsumer {
 public:
  explicit SplitWriter(Session& session) : s_(session) {}
  bool OnLine(const AcceptedLine& line) override;
  // Finishes the last file.
  bool OnLastLine(const AcceptedLine& line) override;
  // The file being written goes; the files finished before keep their names for good.
  void OnStop() override;

 private:
  // Flushes, syncs and closes the open file and gives it its output name (the last file:
  // and syncs the folder); on failure removes it, shows the fault and returns false.
  bool Finish(bool last);
  // Closes the open file and removes it: a file cut short never takes its name. On a failed
  // close shows the fault and returns false.
  bool Discard();
  // "　加工時間 " + minutes + "分　切削距離長 " + mm + "mm　" + lines + "行", for the file that
  // ends with `line`. Minutes and millimetres are rounded to whole numbers.
  std::string Summary(const AcceptedLine& line) const;

  // The split time box as a number, read again only when its text changes: every line asks.
  // Inline in the writer's every line, as it is short.
  [[gnu::always_inline]] inline std::optional<double> SplitTime();

  friend class SplitFileLines;
  Session& s_;
  SplitFile file_;
  bool splitTimeRead_ = false;
  std::string splitTimeText_;
  std::optional<double> splitTime_;
};

}  // namespace kerumo
