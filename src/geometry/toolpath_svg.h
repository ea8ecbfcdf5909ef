// SPDX-License-Identifier: MIT
// The toolpath as an SVG picture, for reports and for tests.
//
// Views: xy from +Z (X right, Y up); zx (Z right, X up) and yz (Y right, Z up), the planes
// of G18 and G19 with their first axis to the right, so G2 turns clockwise on the page in
// every plane view; iso, the isometric view with X and Y going off at 30 degrees and Z up.
//
// The output is meant to be compared by structure: one <path> per move at full resolution
// (data-line = its line) or per run of rapid or feed vertices at the level of detail
// (data-lines = first-last); class "rapid" (dashed) or "feed" (solid); every number with
// three decimals, page y = - the view's vertical axis. An arc lying in the view's plane is
// drawn with A commands of at most half a turn each (so the large-arc flag is always 0;
// sweep flag 1 for G2); elsewhere arcs are polylines of pieces of at most 5 degrees. The
// extents box is the path of class "extents". A canned cycle's hole that the view sees as a
// point is also a <circle class="hole"> (data-line) in a group "holes" after the toolpath, at
// full resolution only; the group is left out when there is none. Each split marker is a
// <g class="split"> with a circle at the point where the file starts and a text
// "program minutes分".
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/toolpath.h"

namespace kerumo {

enum class ToolpathView { Xy, Zx, Yz, Iso };

// "xy", "zx", "yz" or "iso".
std::optional<ToolpathView> ParseToolpathView(std::string_view name);
const char* ToolpathViewName(ToolpathView view);

// Horizontal and vertical coordinates of a point in a view (vertical up).
struct ViewPoint {
  double h = 0, v = 0;
};
ViewPoint Project(ToolpathView view, const Point3& p);
// True when the view looks straight at the arc's plane (XY for G17, ZX for G18, YZ for G19):
// there the arc shows as a circular arc, with its first plane axis to the right.
bool ArcInViewPlane(ToolpathView view, const ToolpathMove& arc);
// Arcs outside their plane's view are drawn with pieces of at most this angle (radians).
inline constexpr double kPolylineArcStep = 3.14159265358979 / 36;

struct SplitMarker {
  int file = 1;
  std::string program;    // as shown, e.g. "O5001"
  double minutes = 0;     // machining time when the file starts
  Point3 position;        // where the file starts
  std::int32_t line = 0;  // its first line
};

// `whyNoMarks`, when not empty, says why a split asked for is not marked
// (a <desc class="split-refused"> in the splits group).
// A number of the picture at `out` (room for kSvgNumberRoom bytes): three decimals,
// correctly rounded, every digit of the whole part, no "-0.000". Returns the end of the
// text, or nullptr (nothing written) for a value with no finite form.
inline constexpr std::size_t kSvgNumberRoom = 320;  // the largest double has 309 digits
char* PutSvgNumber(char* out, double value);

// The picture as one text; nothing when a number of it has no finite form.
std::optional<std::string> ToolpathSvgText(const ToolpathCollector& collector, ToolpathView view,
                                           const std::vector<SplitMarker>& markers,
                                           const std::string& whyNoMarks = {});
// The same picture written to `out`; false (and nothing written) where ToolpathSvgText
// gives nothing.
bool WriteToolpathSvg(const ToolpathCollector& collector, ToolpathView view,
                      const std::vector<SplitMarker>& markers, std::ostream& out,
                      const std::string& whyNoMarks = {});

}  // namespace kerumo
