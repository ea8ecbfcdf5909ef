// SPDX-License-Identifier: MIT
#include <cmath>

#include "analyser/messages.h"
#include "analyser/run.h"

namespace kerumo {

namespace {

// "X0.000 Y0.000 Z50.000" from one column of the axis table.
std::string Position(Run& run, double AxisRow::*column) {
  std::string s;
  for (int a = 0; a < 3; ++a) {
    if (a) s += ' ';
    // The axis letters are read as kSymX + a, so the three axis symbols must stay consecutive and
    // in the same order as the rows of st.axes.
    s += run.Symbol(kSymX + a) + Format000(run.state.axes[static_cast<std::size_t>(a)].*column);
  }
  return s;
}

}  // namespace

// The time box is written last, so a consumer that declines or either abort leaves it, and the
// report, untouched.
void RunEndStep(Run& run) {
  Session& s = run.session;
  AnalysisState& st = run.state;

  if (run.consumer && !run.consumer->OnLastLine(run.accepted)) return;

  // With the option on, the count must be exactly 2: a single mark aborts, and so does a third.
  if (s.settings.HeadTailCharOption != 0 && st.bytes.HeadTailCharCount != 2) {
    s.AbortWith(Fill(msg::kHeadTailMissing, "c"_h = run.Symbol(kSymHeadTail),
                     "count"_h = Decimal(st.bytes.HeadTailCharCount)));
    return;
  }
  if (s.settings.ProgramNumberCharOption != 0 && st.bytes.ProgramNumberSeen == 0) {
    s.AbortWith(Fill(msg::kProgramMissing, "c"_h = run.Symbol(kSymProgramNumber)));
    return;
  }

  const std::uint8_t mode = run.mode;
  if (mode < kModeTimeOnly) {
    bool returned = true;
    // Positions are compared as the text the message prints, so a rounding remainder too small to
    // show there does not count as a tool that failed to return.
    for (const AxisRow& row : st.axes)
      returned = returned && Format000(row.StartPosition) == Format000(row.CurrentPosition);
    if (!returned)
      s.Message(Fill(msg::kNotReturned, "start"_h = Position(run, &AxisRow::StartPosition),
                     "end"_h = Position(run, &AxisRow::CurrentPosition)),
                kStyleFault);
    s.Message(Fill(msg::kSummary, "start"_h = Position(run, &AxisRow::StartPosition),
                   "min"_h = Position(run, &AxisRow::MinPosition),
                   "max"_h = Position(run, &AxisRow::MaxPosition),
                   "distance"_h = Format0(st.numbers.CuttingDistance),
                   "lines"_h = Decimal(st.LineNumber)),
              kStyleReport);
    if (mode == kModeTime && s.settings.ProgramNumberCharOption != 0)
      s.boxes.Text2[1] = st.texts.ProgramNumberText;
  }
  // Outside the mode test: modes from kModeTimeOnly up skip the report but still get their time.
  s.boxes.Text2[10] = Format0(CeilWhole(st.numbers.MachiningTime));
}

}  // namespace kerumo
