// One analysis run over the NC program named in Text1(0).
#pragma once

#include "settings/session.h"

namespace kerumo {

// Leaves the machining time in Text2(10), or empties it after a fault or an abort.
void AnalyseNcProgram(Session& session);

}  // namespace kerumo
