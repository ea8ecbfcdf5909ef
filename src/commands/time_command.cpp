// SPDX-License-Identifier: MIT
#include "analyser/analyser.h"
#include "commands/commands.h"

namespace kerumo {

namespace {

void TimeCommand(Session& s) {
  if (!CheckNcFile(s, kClosingTime)) return;
  ApplyCharOptions(s.settings, s.tables);
  AnalyseNcProgram(s);
  // The outcome is read from Text2[10]: when it is empty after the analysis, no time was produced
  // and the fault is shown.
  if (s.boxes.Text2[10].empty()) s.Message(command_msg::kTimeFailed, kStyleFault);
}

}  // namespace

void RunTimeCommand(Session& s) {
  RunGuarded(s, kClosingTime, [&s] { TimeCommand(s); });
}

}  // namespace kerumo
