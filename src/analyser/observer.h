// SPDX-License-Identifier: MIT
// Watches a run without changing it.
#pragma once

#include "analyser/accepted_line.h"
#include "analyser/assumptions.h"

namespace kerumo {

class AnalysisObserver {
 public:
  virtual ~AnalysisObserver() = default;
  // A run starts (after set-up) in the given mode.
  virtual void OnRunStart(int /*mode*/) {}
  // A line passed every check and was accounted for (after the extents, before the run's
  // consumer).
  virtual void OnLineAccepted(const AcceptedLine& /*line*/) {}
  // False when OnLineAccepted does nothing: the run then makes no record for it. Asked once
  // a run.
  virtual bool WatchesLines() const { return true; }
  // The listing wrote this line's row into the grid at `row` (the page question, if any,
  // has been answered).
  virtual void OnRowAdded(const AcceptedLine& /*line*/, int /*row*/) {}
  // The general profile's assumptions, after its report and before the end.
  virtual void OnAssumptions(const Assumptions& /*assumptions*/) {}
  // The run ended; `success` when Text2(10) holds the time.
  virtual void OnRunEnd(bool /*success*/) {}
};

}  // namespace kerumo
