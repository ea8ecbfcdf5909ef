// The created-files log: the figures of one split output file.
#pragma once

#include <string>

#include "analyser/analysis_state.h"

namespace kerumo {

// "　加工時間 " + minutes + "分　切削距離長 " + mm + "mm　" + lines + "行", for the output file
// that started at the split start fields and ends with the current line. Minutes and
// millimetres are rounded to whole numbers.
std::string SplitSummary(const AnalysisState& st);

}  // namespace kerumo
