#include "analyser/run.h"
#include "commands/commands.h"

namespace kerumo {

void RunSplitCommand(Session&) {}

}  // namespace kerumo
