// SPDX-License-Identifier: MIT
// The toolpath of the program in Text1(0), with the points where each file of the split
// planned in the main window's boxes would start: collected once for the toolpath window,
// or written as an SVG picture (kerumo-cli plot).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "geometry/toolpath.h"
#include "geometry/toolpath_svg.h"
#include "settings/session.h"

namespace kerumo {

// Closing line of a refused toolpath, like the closing lines of the commands.
inline constexpr const char* kClosingToolpath = "ツールパスの表示はできません。";

// Checks Text1(0) as the commands do (the refusal is shown), applies pending character
// options and makes one run in the time-only mode (faults and questions only: no report,
// no radius warning, Text2(1) untouched), watched by `collector` besides the session's own
// observer. On success Text2(10) holds the minutes and `markers` the split markers of the
// boxes' plan, worked out as the split command would (Text2(10) as it stood before the run,
// or the run's minutes when it was empty); the boxes are not changed otherwise. Returns
// false after a refusal or a failed run (the fault has been shown; `markers` is empty).
// `watcher`, when given, is told of every event of the run right after the collector, so
// that it can look at what has been collected so far. When the boxes ask for a split that
// the split command refuses, there are no markers and `whyNoMarks` gets the refusal's first
// line (else it is emptied).
bool CollectToolpath(Session& session, ToolpathCollector& collector,
                     std::vector<SplitMarker>& markers, AnalysisObserver* watcher = nullptr,
                     std::string* whyNoMarks = nullptr);

// CollectToolpath, then the picture; nothing is written after a refusal or a failed run.
bool PlotToolpath(Session& session, ToolpathView view, std::ostream& svg,
                  ToolpathCollector& collector);
// The same with a collector of the default budgets.
bool PlotToolpath(Session& session, ToolpathView view, std::ostream& svg);

// Writes the picture into a new file at `path` (an existing file is never overwritten). On
// failure shows the reason in a stop box, empties Text2(10) and returns false; what was
// written stays.
bool WriteToolpathSvgFile(Session& session, const std::string& path, ToolpathView view,
                          const ToolpathCollector& collector,
                          const std::vector<SplitMarker>& markers,
                          const std::string& whyNoMarks = {});

// kerumo-cli plot: CollectToolpath, then the picture into a new file at `path` (after the
// run, so that a failed run leaves no file behind). SIGINT, SIGTERM and SIGHUP stop it as
// they stop a split: nothing is left under `path` unless the picture was whole there first.
inline constexpr const char* kPlotInterrupted = "ツールパスの表示は中断されました。";
void RunPlotCommand(Session& session, const std::string& path, ToolpathView view);

}  // namespace kerumo
