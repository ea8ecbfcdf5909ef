#include "analyser/run.h"
#include "commands/commands.h"
namespace kerumo {
bool ScanLine(Run&) { return true; }
bool CompleteWord(Run&) { return true; }
bool CheckBlock(Run&, bool&) { return true; }
bool AccountMotion(Run&) { return true; }
void UpdateExtents(AnalysisState&) {}
void ProcessArc(Run&) {}
void AddAbsoRow(Run&) {}
void WriteSplitOutput(Run&) {}
void RunSplitCommand(Session&) {}
void RunListingCommand(Session&) {}
}  // namespace kerumo
