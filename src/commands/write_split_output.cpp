#include "analyser/run.h"

namespace kerumo {

void WriteSplitOutput(Run&) {}

}  // namespace kerumo
