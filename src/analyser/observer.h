// Watches a run without changing it.
#pragma once

namespace kerumo {

struct AnalysisState;

class AnalysisObserver {
 public:
  virtual ~AnalysisObserver() = default;
  // A run starts (after set-up) in the given mode.
  virtual void OnRunStart(int /*mode*/) {}
  // A line passed every check and was accounted for (after the extents, before the
  // listing or the split writer).
  virtual void OnLineAccepted(const AnalysisState& /*state*/) {}
  // The listing wrote this line's row into the grid at `row` (the page question, if any,
  // has been answered).
  virtual void OnRowAdded(const AnalysisState& /*state*/, int /*row*/) {}
  // The run ended; `success` when Text2(10) holds the time.
  virtual void OnRunEnd(bool /*success*/) {}
};

}  // namespace kerumo
