/*
 * Line stages with empty bodies: those returning bool report no fault.
 */
#include "analyser/run.h"
namespace kerumo {
bool ScanLine(Run&) { return true; }
bool CompleteWord(Run&) { return true; }
// The caller's flag keeps its value.
bool CheckBlock(Run&, bool&) { return true; }
bool AccountMotion(Run&) { return true; }
void UpdateExtents(AnalysisState&) {}
void ProcessArc(Run&) {}
}  // namespace kerumo
