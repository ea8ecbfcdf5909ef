#include "commands/plot.h"

#include <array>
#include <memory>
#include <sstream>

#include "analyser/analyser.h"
#include "analyser/messages.h"
#include "analyser/observer.h"
#include "commands/commands.h"
#include "geometry/split_plan.h"
#include "platform/numbers.h"

namespace kerumo {

namespace {

constexpr const char* kSvgExists = command_msg::kFileExists;
constexpr const char* kSvgOpenFailed = "ＳＶＧファイル を作成することに失敗しました。⇒{path}";
constexpr const char* kSvgWriteFailed = "ＳＶＧファイル への書き込みに失敗しました。⇒{path}";
constexpr const char* kSvgCloseFailed = "ＳＶＧファイル を閉じることに失敗しました。⇒{path}";

// Hands every event to the collector, then to the watcher and to the observer the session
// already had (either may be missing).
class Observers : public AnalysisObserver {
 public:
  Observers(AnalysisObserver& collector, AnalysisObserver* watcher, AnalysisObserver* own)
      : all_{&collector, watcher, own} {}
  void OnRunStart(int mode) override {
    for (AnalysisObserver* o : all_)
      if (o) o->OnRunStart(mode);
  }
  void OnLineAccepted(const AcceptedLine& line) override {
    for (AnalysisObserver* o : all_)
      if (o) o->OnLineAccepted(line);
  }
  void OnRowAdded(const AcceptedLine& line, int row) override {
    for (AnalysisObserver* o : all_)
      if (o) o->OnRowAdded(line, row);
  }
  void OnRunEnd(bool success) override {
    for (AnalysisObserver* o : all_)
      if (o) o->OnRunEnd(success);
  }

 private:
  std::array<AnalysisObserver*, 3> all_;
};

}  // namespace

std::vector<SplitMarker> PlannedSplitMarkers(const Session& s, const ToolpathCollector& collector,
                                             std::optional<double> machiningTime) {
  std::vector<SplitMarker> markers;
  const std::optional<SplitRequest> request = SplitRequestFromBoxes(s.boxes, machiningTime);
  if (!request) return markers;
  for (const SplitFileStart& f : PlanSplits(collector, request->splitTime, request->files))
    markers.push_back(
        {f.file, s.tables.SymbolTable[kSymProgramNumber] + SplitFileProgramNumber(s.boxes, f.file),
         f.minutes, f.position, f.line});
  return markers;
}

bool CollectToolpath(Session& s, ToolpathCollector& collector, std::vector<SplitMarker>& markers,
                     AnalysisObserver* watcher) {
  markers.clear();
  if (!CheckNcFile(s, kClosingToolpath)) return false;
  const std::string timeBefore = s.boxes.Text2[10];
  ApplyCharOptions(s.settings, s.tables);

  Observers all(collector, watcher, s.observer);
  AnalyseNcProgram(s, kModeTimeOnly, nullptr, &all);
  if (s.Aborted()) return false;

  const std::optional<double> minutes =
      ParseNumberText(timeBefore.empty() ? s.boxes.Text2[10] : timeBefore);
  markers = PlannedSplitMarkers(s, collector, minutes);
  return true;
}

bool PlotToolpath(Session& s, ToolpathView view, std::ostream& svg, ToolpathCollector& collector) {
  std::vector<SplitMarker> markers;
  if (!CollectToolpath(s, collector, markers)) return false;
  if (WriteToolpathSvg(collector, view, markers, svg)) return true;
  return s.AbortWith(msg::kOverflow);
}

bool WriteToolpathSvgFile(Session& s, const std::string& path, ToolpathView view,
                          const ToolpathCollector& collector,
                          const std::vector<SplitMarker>& markers) {
  auto refuse = [&s, &path](TemplateText<"path"> text, const std::string& error) {
    return s.AbortWith(Fill(text, "path"_h = path) + (error.empty() ? "" : kCrLf + error));
  };
  // Made first: a picture that cannot be written leaves no file behind.
  std::ostringstream svg;
  if (!WriteToolpathSvg(collector, view, markers, svg))
    return refuse(kSvgWriteFailed, msg::kOverflow);
  const std::string text = std::move(svg).str();
  // Written under a hidden temporary name and renamed whole, never over another file.
  std::string ignored;
  if (s.fs->FileOrFolderExists(path, ignored) == Lookup::Found) return refuse(kSvgExists, "");
  std::string error, temporary;
  std::unique_ptr<ByteSink> sink = s.fs->CreateTemporary(path, temporary, error);
  if (!sink) return refuse(kSvgOpenFailed, error);
  auto drop = [&](TemplateText<"path"> message) {
    sink.reset();
    s.fs->Remove(temporary, ignored);
    return refuse(message, error);
  };
  if (!sink->Write(text.data(), text.size(), error) || !sink->Sync(error)) {
    sink->Close(ignored);
    return drop(kSvgWriteFailed);
  }
  if (!sink->Close(error)) return drop(kSvgCloseFailed);
  switch (s.fs->PublishAs(temporary, path, error)) {
    case Publish::Done:
      break;
    case Publish::NameTaken:
      error.clear();
      return drop(kSvgExists);
    case Publish::Failed:
      return drop(kSvgCloseFailed);
  }
  s.fs->SyncFolderOf(path, ignored);
  return true;
}

bool PlotToolpath(Session& s, ToolpathView view, std::ostream& svg) {
  ToolpathCollector collector;
  return PlotToolpath(s, view, svg, collector);
}

}  // namespace kerumo
