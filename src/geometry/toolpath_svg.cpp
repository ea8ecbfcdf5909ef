#include "geometry/toolpath_svg.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/numbers.h"

namespace kerumo {

namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kIsoCos = 0.8660254037844386;  // cos 30 degrees
constexpr double kIsoSin = 0.5;
constexpr double kPageSize = 800;  // the larger side of the picture, in pixels

const char* const kStyle =
    "path{fill:none;stroke-width:1;vector-effect:non-scaling-stroke}"
    ".rapid{stroke:#c03030;stroke-dasharray:6 4}"
    ".feed{stroke:#1f4fbf}"
    ".extents{stroke:#909090;stroke-dasharray:2 3}"
    ".split circle,.split text{fill:#1e8f32}";

// Set by Num when a value has no finite form, for the picture being written.
thread_local bool unwritable = false;

// Three decimals, every digit of the whole part; a value that rounds to zero has no minus
// sign.
std::string Num(double value) {
  if (!std::isfinite(value)) {
    unwritable = true;
    return "0";
  }
  // The largest double has 309 digits before the point.
  char buffer[320];
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
  std::string text(buffer, end.ptr);
  if (text == "-0.000") text = "0.000";
  return text;
}

std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// A point on the page: x = h, y = -v.
std::string Page(ToolpathView view, const Point3& p) {
  const ViewPoint q = Project(view, p);
  return Num(q.h) + " " + Num(-q.v);
}

std::string MovePath(ToolpathView view, const ToolpathMove& m) {
  std::string d = "M " + Page(view, m.start);
  if (!m.IsArc()) return d + " L " + Page(view, m.end);
  if (ArcInViewPlane(view, m)) {
    // The page shows the view upright, so G2 turns clockwise on it: the direction SVG
    // calls positive (its y axis points down).
    const std::string head = " A " + Num(m.radius) + " " + Num(m.radius) + " 0 0 " +
                             (m.type == MoveType::ArcCw ? "1 " : "0 ");
    const int pieces = ArcPieces(m, kPi);
    for (int i = 1; i <= pieces; ++i)
      d += head + Page(view, ArcPointAt(m, static_cast<double>(i) / pieces));
    return d;
  }
  const int pieces = std::max(2, ArcPieces(m, kPolylineArcStep));
  for (int i = 1; i <= pieces; ++i)
    d += " L " + Page(view, ArcPointAt(m, static_cast<double>(i) / pieces));
  return d;
}

const char* MoveClass(bool rapid) { return rapid ? "rapid" : "feed"; }

Point3 Corner(const Box3& box, int bits) {
  return {(bits & 1) ? box.max.x : box.min.x, (bits & 2) ? box.max.y : box.min.y,
          (bits & 4) ? box.max.z : box.min.z};
}

std::string ExtentsPath(ToolpathView view, const Box3& box) {
  if (view != ToolpathView::Iso) {
    const ViewPoint a = Project(view, box.min), b = Project(view, box.max);
    return "M " + Num(a.h) + " " + Num(-a.v) + " L " + Num(b.h) + " " + Num(-a.v) + " L " +
           Num(b.h) + " " + Num(-b.v) + " L " + Num(a.h) + " " + Num(-b.v) + " Z";
  }
  // The twelve edges of the box: corners that differ in one coordinate.
  std::string d;
  for (int from = 0; from < 8; ++from)
    for (int bit = 1; bit < 8; bit <<= 1)
      if (!(from & bit)) {
        if (!d.empty()) d += " ";
        d += "M " + Page(view, Corner(box, from)) + " L " + Page(view, Corner(box, from | bit));
      }
  return d;
}

}  // namespace

std::optional<ToolpathView> ParseToolpathView(std::string_view name) {
  if (name == "xy") return ToolpathView::Xy;
  if (name == "zx") return ToolpathView::Zx;
  if (name == "yz") return ToolpathView::Yz;
  if (name == "iso") return ToolpathView::Iso;
  return std::nullopt;
}

const char* ToolpathViewName(ToolpathView view) {
  switch (view) {
    case ToolpathView::Xy:
      return "xy";
    case ToolpathView::Zx:
      return "zx";
    case ToolpathView::Yz:
      return "yz";
    case ToolpathView::Iso:
      break;
  }
  return "iso";
}

bool ArcInViewPlane(ToolpathView view, const ToolpathMove& arc) {
  return (view == ToolpathView::Xy && arc.plane == 1) ||
         (view == ToolpathView::Zx && arc.plane == 2) ||
         (view == ToolpathView::Yz && arc.plane == 3);
}

ViewPoint Project(ToolpathView view, const Point3& p) {
  switch (view) {
    case ToolpathView::Xy:
      return {p.x, p.y};
    case ToolpathView::Zx:
      return {p.z, p.x};
    case ToolpathView::Yz:
      return {p.y, p.z};
    case ToolpathView::Iso:
      break;
  }
  return {(p.x - p.y) * kIsoCos, (p.x + p.y) * kIsoSin + p.z};
}

bool WriteToolpathSvg(const ToolpathCollector& collector, ToolpathView view,
                      const std::vector<SplitMarker>& markers, std::ostream& out,
                      const std::string& whyNoMarks) {
  unwritable = false;
  const Box3& box = collector.Extents();
  double left = 0, right = 0, top = 0, bottom = 0;
  for (int bits = 0; bits < 8; ++bits) {
    const ViewPoint q = Project(view, Corner(box, bits));
    if (bits == 0 || q.h < left) left = q.h;
    if (bits == 0 || q.h > right) right = q.h;
    if (bits == 0 || -q.v < top) top = -q.v;
    if (bits == 0 || -q.v > bottom) bottom = -q.v;
  }
  const double span = std::max(right - left, bottom - top);
  const double margin = std::max(1.0, 0.05 * span);
  const double width = right - left + 2 * margin, height = bottom - top + 2 * margin;
  const double larger = std::max(width, height);

  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" viewBox=\""
      << Num(left - margin) << " " << Num(top - margin) << " " << Num(width) << " " << Num(height)
      << "\" width=\"" << Num(kPageSize * width / larger) << "\" height=\""
      << Num(kPageSize * height / larger) << "\" data-view=\"" << ToolpathViewName(view) << "\">\n";
  out << "<style>" << kStyle << "</style>\n";
  out << "<path class=\"extents\" d=\"" << ExtentsPath(view, box) << "\"/>\n";

  out << "<g class=\"toolpath\">\n";
  if (collector.FullResolution()) {
    for (const ToolpathMove& m : collector.Moves())
      out << "<path class=\"" << MoveClass(m.IsRapid()) << "\" data-line=\"" << m.line << "\" d=\""
          << MovePath(view, m) << "\"/>\n";
  } else {
    // One path per run of vertices of the same kind.
    const std::vector<LodVertex>& v = collector.LodVertices();
    Point3 from = collector.LodStart();
    for (std::size_t i = 0; i < v.size();) {
      const bool rapid = v[i].IsRapid();
      std::string d = "M " + Page(view, from);
      const std::int32_t first = v[i].line;
      std::size_t j = i;
      for (; j < v.size() && v[j].IsRapid() == rapid; ++j) d += " L " + Page(view, v[j].point);
      out << "<path class=\"" << MoveClass(rapid) << "\" data-lines=\"" << first << "-"
          << v[j - 1].line << "\" d=\"" << d << "\"/>\n";
      from = v[j - 1].point;
      i = j;
    }
  }
  out << "</g>\n";

  out << "<g class=\"splits\" font-size=\"" << Num(0.035 * larger) << "\">\n";
  if (!whyNoMarks.empty())
    out << "<desc class=\"split-refused\">" << Escape(whyNoMarks) << "</desc>\n";
  for (const SplitMarker& s : markers) {
    const ViewPoint q = Project(view, s.position);
    const double r = 0.01 * larger;
    out << "<g class=\"split\" data-file=\"" << s.file << "\" data-program=\"" << Escape(s.program)
        << "\" data-line=\"" << s.line << "\" data-minutes=\"" << Num(s.minutes)
        << "\"><circle cx=\"" << Num(q.h) << "\" cy=\"" << Num(-q.v) << "\" r=\"" << Num(r)
        << "\"/><text x=\"" << Num(q.h + 1.5 * r) << "\" y=\"" << Num(-q.v - 1.5 * r) << "\">"
        << Escape(s.program) << " " << Format0(s.minutes) << "分</text></g>\n";
  }
  out << "</g>\n</svg>\n";
  return !unwritable;
}

}  // namespace kerumo
