// SPDX-License-Identifier: MIT
#include "commands/plot.h"

#include <array>
#include <memory>
#include <optional>

#include "analyser/analyser.h"
#include "analyser/messages.h"
#include "analyser/observer.h"
#include "commands/commands.h"
#include "commands/split_box_plan.h"
#include "geometry/split_plan.h"
#include "platform/interrupt.h"
#include "platform/numbers.h"

namespace kerumo {

namespace {

constexpr const char* kSvgExists = command_msg::kFileExists;
constexpr const char* kSvgOpenFailed = "ＳＶＧファイル を作成することに失敗しました。⇒{path}";
constexpr const char* kSvgWriteFailed = "ＳＶＧファイル への書き込みに失敗しました。⇒{path}";
constexpr const char* kSvgCloseFailed = "ＳＶＧファイル を閉じることに失敗しました。⇒{path}";

// Hands every event to the collector, then to the watcher and to the observer the session
// already had (either may be missing). A line goes only to those that watch lines.
class Observers : public AnalysisObserver {
 public:
  Observers(ToolpathCollector& collector, AnalysisObserver* watcher, AnalysisObserver* own)
      : collector_(collector) {
    for (AnalysisObserver* o : {watcher, own})
      if (o) others_[count_++] = o;
  }
  void OnRunStart(int mode) override {
    collector_.OnRunStart(mode);
    watching_ = 0;
    for (std::size_t i = 0; i < count_; ++i) {
      others_[i]->OnRunStart(mode);
      if (others_[i]->WatchesLines()) lineWatchers_[watching_++] = others_[i];
    }
  }
  void OnLineAccepted(const AcceptedLine& line) override {
    // Not through the table: the collector's own, called directly, and alone (as in the
    // command) its call is the last thing done.
    if (watching_ != 0) {
      Watched(line);
      return;
    }
    collector_.ToolpathCollector::OnLineAccepted(line);
  }
  void OnRowAdded(const AcceptedLine& line, int row) override {
    collector_.OnRowAdded(line, row);
    for (std::size_t i = 0; i < count_; ++i) others_[i]->OnRowAdded(line, row);
  }
  void OnRunEnd(bool success) override {
    collector_.OnRunEnd(success);
    for (std::size_t i = 0; i < count_; ++i) others_[i]->OnRunEnd(success);
  }

 private:
  [[gnu::noinline]] void Watched(const AcceptedLine& line) {
    collector_.ToolpathCollector::OnLineAccepted(line);
    for (std::size_t i = 0; i < watching_; ++i) lineWatchers_[i]->OnLineAccepted(line);
  }

  ToolpathCollector& collector_;
  // Only those that are there, so that a line costs no test for the missing ones.
  std::array<AnalysisObserver*, 2> others_{};
  std::size_t count_ = 0;
  std::array<AnalysisObserver*, 2> lineWatchers_{};
  std::size_t watching_ = 0;
};

// Finds the file ends of one split in a run of its own.
class SplitEndsWatcher : public AnalysisObserver {
 public:
  explicit SplitEndsWatcher(SplitEnds& ends) : ends_(ends) {}
  void OnRunStart(int) override { ends_.Restart(); }
  void OnLineAccepted(const AcceptedLine& line) override {
    const Point3 at{line.end[kAxisX], line.end[kAxisY], line.end[kAxisZ]};
    if (line.restart)
      ends_.GeneralLine(line.number, line.minutes, line.millimetres, at, line.restart->canEnd);
    else
      ends_.Line(line.number, line.minutes, line.motion, at, true);
  }

 private:
  SplitEnds& ends_;
};

std::vector<SplitMarker> Markers(const Session& s, const SplitPlan& plan,
                                 const std::vector<SplitFileStart>& files) {
  std::vector<SplitMarker> markers;
  for (const SplitFileStart& f : files)
    markers.push_back({f.file,
                       s.tables.SymbolTable[kSymProgramNumber] + plan.Name(f.file).programNumber,
                       f.minutes, f.position, f.line});
  return markers;
}

}  // namespace

bool CollectToolpath(Session& s, ToolpathCollector& collector, std::vector<SplitMarker>& markers,
                     AnalysisObserver* watcher, std::string* whyNoMarks) {
  markers.clear();
  if (whyNoMarks) whyNoMarks->clear();
  if (!CheckNcFile(s, kClosingToolpath)) return false;
  ApplyCharOptions(s.settings, s.tables);

  // The plan as the split command makes it from these boxes. Without a split time it takes
  // the minutes of a run: those of this one, and a second, lighter run then finds the file
  // ends, so that only the ends of the planned files are ever kept.
  SplitPlanResult result = PlanSplitFromBoxes(s, ParseNumberText(s.boxes.Text2[10]));
  const bool needsRun = result.NeedsTime();
  collector.KeepSplitEnds(result.plan ? SplitEnds(result.plan->splitTime, result.plan->files)
                                      : SplitEnds());

  Observers all(collector, watcher, s.observer);
  AnalyseNcProgram(s, kModeTimeOnly, nullptr, &all);
  if (s.Aborted()) return false;
  std::vector<SplitCandidate> ends = collector.SplitCandidates();
  if (needsRun) {
    result = PlanSplitFromBoxes(s, ParseNumberText(s.boxes.Text2[10]));
    if (result.plan) {
      const std::string minutes = s.boxes.Text2[10];
      SplitEnds found(result.plan->splitTime, result.plan->files);
      SplitEndsWatcher finder(found);
      AnalyseNcProgram(s, kModeTimeOnly, nullptr, &finder);
      if (s.Aborted()) return false;
      s.boxes.Text2[10] = minutes;
      ends = found.Ends();
    }
  }
  if (result.refusal && result.asked && whyNoMarks) *whyNoMarks = RefusalReason(*result.refusal);
  if (result.plan)
    markers = Markers(s, *result.plan,
                      PlanSplits(ends, collector.StartPosition(), collector.Lines(),
                                 result.plan->splitTime, result.plan->files));
  return true;
}

bool PlotToolpath(Session& s, ToolpathView view, std::ostream& svg, ToolpathCollector& collector) {
  std::vector<SplitMarker> markers;
  std::string whyNoMarks;
  if (!CollectToolpath(s, collector, markers, nullptr, &whyNoMarks)) return false;
  if (WriteToolpathSvg(collector, view, markers, svg, whyNoMarks)) return true;
  return s.AbortWith(msg::kOverflow);
}

bool WriteToolpathSvgFile(Session& s, const std::string& path, ToolpathView view,
                          const ToolpathCollector& collector,
                          const std::vector<SplitMarker>& markers, const std::string& whyNoMarks) {
  auto refuse = [&s, &path](TemplateText<"path"> text, const std::string& error) {
    return s.AbortWith(Fill(text, "path"_h = path) + (error.empty() ? "" : kCrLf + error));
  };
  // Made first: a picture that cannot be written leaves no file behind.
  const std::optional<std::string> picture = ToolpathSvgText(collector, view, markers, whyNoMarks);
  if (!picture) return refuse(kSvgWriteFailed, msg::kOverflow);
  const std::string& text = *picture;
  // Written under a hidden temporary name and renamed whole, never over another file.
  if (NameTaken(*s.fs, path)) return refuse(kSvgExists, "");
  std::string error, temporary, ignored;
  std::unique_ptr<ByteSink> sink = s.fs->CreateTemporary(path, temporary, error);
  if (!sink) return refuse(kSvgOpenFailed, error);
  if (!sink->Write(text.data(), text.size(), error)) {
    sink->Close(ignored);
    s.fs->Remove(temporary, ignored);
    return refuse(kSvgWriteFailed, error);
  }
  FileSteps steps;
  steps.sync = [&](std::string& e) { return sink->Sync(e); };
  steps.close = [&](std::string& e) { return sink->Close(e); };
  // An interrupt up to here leaves nothing under the name; once it is there, the picture
  // stays the command's result.
  steps.callOff = [] { return PendingInterrupt() != 0; };
  switch (PublishWhole(*s.fs, temporary, path, steps, true, error)) {
    case Published::Done:
      SettleInterrupts();
      return true;
    case Published::SyncFailed:
      return refuse(kSvgWriteFailed, error);
    case Published::CloseFailed:
    case Published::PublishFailed:
      return refuse(kSvgCloseFailed, error);
    case Published::NameTaken:
      return refuse(kSvgExists, "");
    case Published::CalledOff:
      s.MarkAborted();
      return false;
  }
  return false;
}

void RunPlotCommand(Session& s, const std::string& path, ToolpathView view) {
  // As a split: an interrupt stops the run between lines and leaves no file behind.
  InterruptGuard interrupts;
  RunGuarded(s, kClosingToolpath, [&] {
    ToolpathCollector collector;
    std::vector<SplitMarker> markers;
    std::string whyNoMarks;
    if (!CollectToolpath(s, collector, markers, nullptr, &whyNoMarks)) return;
    if (PendingInterrupt() != 0) return;
    WriteToolpathSvgFile(s, path, view, collector, markers, whyNoMarks);
  });
}

bool PlotToolpath(Session& s, ToolpathView view, std::ostream& svg) {
  ToolpathCollector collector;
  return PlotToolpath(s, view, svg, collector);
}

}  // namespace kerumo
