/*
 * Runs the NC analysis with a collector listening beside the session's own observer, then writes
 * the collected toolpath as SVG, marked where a split would start its files. The session's
 * observer is replaced only around the run. The markers come from the filled collector and the
 * split boxes, so they are planned after the analysis.
 */
#include "geometry/plot.h"

#include "analyser/analyser.h"
#include "geometry/split_plan.h"
#include "platform/numbers.h"

namespace kerumo {

namespace {

// Hands every event to the collector and to the observer the session already had.
class BothObservers : public AnalysisObserver {
 public:
  // `second` may be null, as the session need not have an observer; `first` gets each event before
  // it.
  BothObservers(AnalysisObserver& first, AnalysisObserver* second)
      : first_(first), second_(second) {}
  void OnRunStart(int mode) override {
    first_.OnRunStart(mode);
    if (second_) second_->OnRunStart(mode);
  }
  void OnLineAccepted(const AnalysisState& st) override {
    first_.OnLineAccepted(st);
    if (second_) second_->OnLineAccepted(st);
  }
  void OnRowAdded(const AnalysisState& st, int row) override {
    first_.OnRowAdded(st, row);
    if (second_) second_->OnRowAdded(st, row);
  }
  void OnRunEnd(bool success) override {
    first_.OnRunEnd(success);
    if (second_) second_->OnRunEnd(success);
  }

 private:
  AnalysisObserver& first_;
  AnalysisObserver* second_;
};

}  // namespace

std::vector<SplitMarker> PlannedSplitMarkers(const Session& s, const ToolpathCollector& collector,
                                             std::optional<double> machiningTime) {
  std::vector<SplitMarker> markers;
  // Without a split request the list stays empty, and the plot is drawn without markers.
  const std::optional<SplitRequest> request = SplitRequestFromBoxes(s.boxes, machiningTime);
  if (!request) return markers;
  for (const SplitFileStart& f : PlanSplits(collector, request->splitTime, request->files))
    markers.push_back(
        {f.file, s.tables.SymbolTable[kSymProgramNumber] + SplitFileProgramNumber(s.boxes, f.file),
         f.minutes, f.position, f.line});
  return markers;
}

bool PlotToolpath(Session& s, ToolpathView view, std::ostream& svg, ToolpathCollector& collector) {
  const std::string timeBefore = s.boxes.Text2[10];
  ApplyCharOptions(s.settings, s.tables);

  AnalysisObserver* const own = s.observer;
  BothObservers both(collector, own);
  s.observer = &both;
  s.tables.SetAnalysisMode(kModeTimeOnly);
  AnalyseNcProgram(s);
  // The mode becomes kModeTime whatever it was before the call; only the observer is saved and put
  // back.
  s.tables.SetAnalysisMode(kModeTime);
  s.observer = own;
  if (s.boxes.Text2[10].empty()) return false;

  // A time already in the box before the run wins: with "12" before and "15" after, the markers
  // are planned for 12.
  const std::optional<double> minutes =
      ParseNumberText(timeBefore.empty() ? s.boxes.Text2[10] : timeBefore);
  WriteToolpathSvg(collector, view, PlannedSplitMarkers(s, collector, minutes), svg);
  return true;
}

bool PlotToolpath(Session& s, ToolpathView view, std::ostream& svg) {
  ToolpathCollector collector;
  return PlotToolpath(s, view, svg, collector);
}

}  // namespace kerumo
