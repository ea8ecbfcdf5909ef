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
    s += run.Sym(kSymX + a) + Format000(run.st.axes[static_cast<std::size_t>(a)].*column);
  }
  return s;
}

}  // namespace

void RunEndStep(Run& run) {
  Session& s = run.s;
  AnalysisState& st = run.st;

  if (run.consumer && !run.consumer->OnLastLine(run.accepted)) return;

  if (s.settings.HeadTailCharOption != 0 && st.bytes.HeadTailCharCount != 2) {
    s.AbortWith(msg::kHeadTailMissing1 + run.Sym(kSymHeadTail) + msg::kHeadTailMissing2 + kCrLf +
                msg::kHeadTailCount + Decimal(st.bytes.HeadTailCharCount));
    return;
  }
  if (s.settings.ProgramNumberCharOption != 0 && st.bytes.ProgramNumberSeen == 0) {
    s.AbortWith(msg::kProgramMissing1 + run.Sym(kSymProgramNumber) + msg::kProgramMissing2);
    return;
  }

  const std::uint8_t mode = s.tables.AnalysisMode();
  if (mode < kModeTimeOnly) {
    bool returned = true;
    for (const AxisRow& row : st.axes)
      returned = returned && Format000(row.StartPosition) == Format000(row.CurrentPosition);
    if (!returned)
      s.Message(std::string(msg::kNotReturned) + kCrLf + msg::kStartPosition +
                    Position(run, &AxisRow::StartPosition) + kCrLf + msg::kEndPosition +
                    Position(run, &AxisRow::CurrentPosition),
                kStyleFault);
    s.Message(msg::kStartPosition + Position(run, &AxisRow::StartPosition) + kCrLf + msg::kMinimum +
                  Position(run, &AxisRow::MinPosition) + kCrLf + msg::kMaximum +
                  Position(run, &AxisRow::MaxPosition) + kCrLf + msg::kDistance +
                  Format0(st.numbers.CuttingDistance) + msg::kMm + kCrLf +
                  Decimal(st.counters.LineNumber) + msg::kLines,
              kStyleReport);
    if (mode == kModeTime && s.settings.ProgramNumberCharOption != 0)
      s.boxes.Text2[1] = st.texts.ProgramNumberText;
  }
  s.boxes.Text2[10] = Format0(CeilWhole(st.numbers.MachiningTime));
}

}  // namespace kerumo
