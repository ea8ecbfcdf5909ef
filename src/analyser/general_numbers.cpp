// SPDX-License-Identifier: MIT
// The general profile's numbers: a point means millimetres; without one a length is in the
// least increment, or in millimetres with calculator-type input.
#include <cmath>

#include "analyser/general.h"
#include "analyser/general_messages.h"
#include "platform/numbers.h"
#include "platform/template.h"

namespace kerumo::general {

double LengthValue(GeneralRun& run, const Word& word) {
  const GeneralSettings& g = run.session.settings.General;
  // Zero reads the same in both forms and says nothing about the writer's habit.
  if (word.number != 0) {
    (word.point ? run.seenPointLength : run.seenPlainLength) = true;
    if (run.seenPointLength && run.seenPlainLength && !run.warnedMixedNumbers) {
      run.warnedMixedNumbers = true;
      const std::string unit = g.CalculatorInput
                                   ? std::string("mm")
                                   : "最小設定単位(小数点位置 " +
                                         Decimal(run.session.settings.DecimalPointPosition) + ")";
      run.Warn(Fill(msg::general::kMixedNumbers, "n"_h = Decimal(run.lineNumber), "unit"_h = unit));
    }
  }
  if (word.point || g.CalculatorInput) return word.number;
  return word.number /
         std::pow(10.0, static_cast<double>(run.session.settings.DecimalPointPosition));
}

bool WholeValue(GeneralRun& run, const Word& word, long long& value) {
  if (word.point || word.number < -1e15 || word.number > 1e15) {
    return run.Fault(Fill(msg::general::kBadValue, "n"_h = Decimal(run.lineNumber),
                          "c"_h = std::string(1, word.letter), "value"_h = std::string(word.text)));
  }
  value = static_cast<long long>(word.number);
  return true;
}

}  // namespace kerumo::general
