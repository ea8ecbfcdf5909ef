// SPDX-License-Identifier: MIT
// One analysis run over the NC program named in Text1(0).
#pragma once

#include <cstdint>

#include "analyser/accepted_line.h"
#include "settings/session.h"

namespace kerumo {

class AnalysisObserver;

// Runs in `mode` (the AnalysisMode slot holds it during the run and is put back on every way
// out), giving each accepted line to `consumer` and telling `observer` of every event.
// Leaves the machining time in Text2(10), or empties it after a fault or an abort.
void AnalyseNcProgram(Session& session, std::uint8_t mode, LineConsumer* consumer,
                      AnalysisObserver* observer);
// The same, watched by the session's observer.
inline void AnalyseNcProgram(Session& session, std::uint8_t mode = kModeTime,
                             LineConsumer* consumer = nullptr) {
  AnalyseNcProgram(session, mode, consumer, session.observer);
}

}  // namespace kerumo
