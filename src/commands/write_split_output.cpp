#include "analyser/run.h"
#include "commands/split_log.h"

namespace kerumo {

std::string SplitSummary(const AnalysisState& st) {
  return "　加工時間 " + Format0(st.numbers.MachiningTime - st.numbers.SplitStartTime) + "分　" +
         "切削距離長 " + Format0(st.numbers.CuttingDistance - st.numbers.SplitStartDistance) +
         "mm　" + Decimal(st.counters.LineNumber - st.counters.SplitStartLine) + "行";
}

void WriteSplitOutput(Run&) {}

}  // namespace kerumo
