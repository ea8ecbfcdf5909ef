#include "analyser/run.h"
#include "commands/commands.h"

namespace kerumo {

void RunListingCommand(Session&) {}
void AddAbsoRow(Run&) {}

}  // namespace kerumo
