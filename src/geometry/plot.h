// kerumo-cli plot: the toolpath of the program in Text1(0) as an SVG picture, with the
// points where each file of the split planned in the main window's boxes would start.
#pragma once

#include <ostream>

#include "geometry/toolpath.h"
#include "geometry/toolpath_svg.h"
#include "settings/session.h"

namespace kerumo {

// Applies pending character options and makes one run in the time-only mode (faults and
// questions only: no report, no radius warning, Text2(1) untouched), watched by `collector`
// besides the session's own observer. On success Text2(10) holds the minutes and the picture
// is written, with split markers when Text2(0) to Text2(9) plan a split as the split command
// would (Text2(10) as it stood before the run, or the run's minutes when it was empty); the
// boxes are not changed otherwise. Returns false after a failed run (the fault has been
// shown; nothing is written).
bool PlotToolpath(Session& session, ToolpathView view, std::ostream& svg,
                  ToolpathCollector& collector);
// The same with a collector of the default budgets.
bool PlotToolpath(Session& session, ToolpathView view, std::ostream& svg);

// The split markers of the boxes' split plan over a collected run, named like the files.
std::vector<SplitMarker> PlannedSplitMarkers(const Session& session,
                                             const ToolpathCollector& collector,
                                             std::optional<double> machiningTime);

}  // namespace kerumo
