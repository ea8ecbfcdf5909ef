#include "analyser/run.h"

namespace kerumo {

void RunEndStep(Run& run) {
  run.s.boxes.Text2[10] = Decimal(CeilWhole(run.st.numbers.MachiningTime));
}

}  // namespace kerumo
