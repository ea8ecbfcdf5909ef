// SPDX-License-Identifier: MIT
#include "geometry/toolpath_svg.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/numbers.h"

namespace kerumo {

namespace {

// Turns a collected toolpath into one SVG text: the box of its extents, its moves, dots for holes
// seen end on, and labelled split markers. ToolpathSvgText frames the page from the projected
// corners of the box, then appends each part in drawing order to one SvgText. Model points pass
// through Project, and vertical values are negated because SVG's y axis points down. A number with
// no finite form does not stop the writing: it sets a flag in SvgText, which is tested once at the
// end and makes the result empty. WriteToolpathSvg builds that text whole before it touches the
// stream.
constexpr double kPi = 3.14159265358979;
constexpr double kIsoCos = 0.8660254037844386;  // cos 30 degrees
constexpr double kIsoSin = 0.5;
constexpr double kPageSize = 800;  // the larger side of the picture, in pixels
// Thousandths this far from a half are rounded as the exact value is.
constexpr double kClearOfHalf = 0.499;

// The viewBox is in model units, so non-scaling-stroke is what keeps lines one pixel wide for
// small and large parts alike.
const char* const kStyle =
    "path{fill:none;stroke-width:1;vector-effect:non-scaling-stroke}"
    ".rapid{stroke:#c03030;stroke-dasharray:6 4}"
    ".feed{stroke:#1f4fbf}"
    ".extents{stroke:#909090;stroke-dasharray:2 3}"
    ".split circle,.split text{fill:#1e8f32}";

// The picture's text, grown in large steps and written at its end. A buffer of its own: a
// string would fill every byte of its room with zeros first.
class SvgText {
 public:
  // Inline everywhere: a literal's copy is then of a size known here.
  [[gnu::always_inline]] void Put(std::string_view text) {
    char* p = Room(text.size());
    std::memcpy(p, text.data(), text.size());
    used_ += text.size();
  }
  [[gnu::always_inline]] void Put(char c) {
    *Room(1) = c;
    ++used_;
  }
  [[gnu::always_inline]] void PutInteger(long long value) {
    // 24 bytes hold any 64-bit value: at most 19 digits and a sign.
    char* p = Room(24);
    used_ = static_cast<std::size_t>(std::to_chars(p, p + 24, value).ptr - text_.get());
  }
  void PutNumber(double value) {
    used_ = static_cast<std::size_t>(PutNumberAt(Room(kSvgNumberRoom), value) - text_.get());
  }
  // A point on the page: x = h, y = -v.
  void PutPage(ToolpathView view, const Point3& p) { PutPoint("", view, p); }
  // `lead` (a few bytes), then the point: room made once for all of it.
  void PutPoint(std::string_view lead, ToolpathView view, const Point3& p) {
    const ViewPoint q = Project(view, p);
    // Covers the lead, two numbers at their longest and the space between them. The writes below
    // do no checks of their own, so anything added to them must be added here too.
    char* out = Room(lead.size() + 2 * kSvgNumberRoom + 1);
    std::memcpy(out, lead.data(), lead.size());
    out = PutNumberAt(out + lead.size(), q.h);
    *out++ = ' ';
    used_ = static_cast<std::size_t>(PutNumberAt(out, -q.v) - text_.get());
  }

  bool Unwritable() const { return unwritable_; }
  std::string Take() const { return std::string(text_.get(), used_); }

 private:
  // A value with no finite form makes the picture unwritable. PutSvgNumber's first step
  // inline: nearly every number takes it.
  char* PutNumberAt(char* out, double value) {
    if (char* const end = PutClearThousandths(out, value, kClearOfHalf)) [[likely]]
      return end;
    if (char* const end = PutSvgNumber(out, value)) [[likely]]
      return end;
    // A plain 0 stands in so that callers can go on writing without checking each number. The flag
    // is not cleared again, so the text must not be used once it is set.
    unwritable_ = true;
    *out = '0';
    return out + 1;
  }
  // Returns where the next bytes go, with at least `bytes` free, but leaves used_ alone: the
  // caller advances it after writing. A later call may move the buffer, so the pointer is good
  // only until then.
  [[gnu::always_inline]] char* Room(std::size_t bytes) {
    if (size_ - used_ < bytes) Grow(bytes);
    return text_.get() + used_;
  }
  [[gnu::noinline]] void Grow(std::size_t bytes) {
    // Doubling keeps the total copying in proportion to the text's length. The other term serves
    // the first call, when size_ is 0, and requests larger than the doubled size.
    const std::size_t size = std::max(2 * size_, used_ + bytes + 65536);
    std::unique_ptr<char[]> text = std::make_unique_for_overwrite<char[]>(size);
    if (used_ > 0) std::memcpy(text.get(), text_.get(), used_);
    text_ = std::move(text);
    size_ = size;
  }

  // used_ stays at or below size_, which the subtraction in Room relies on. Bytes from used_
  // onward are uninitialized and must not be read.
  std::unique_ptr<char[]> text_;
  std::size_t size_ = 0;
  std::size_t used_ = 0;
  bool unwritable_ = false;
};

// Serves both element text and attribute values. Single quotes pass unchanged, which is enough
// because the attributes here are written in double quotes.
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

// Appends path data that starts with its own M, so each move can stand as a separate path. Arcs
// become A commands in the view of their plane and short lines elsewhere.
void PutMovePath(SvgText& d, ToolpathView view, const ToolpathMove& m) {
  d.PutPoint("M ", view, m.start);
  if (!m.IsArc()) {
    d.PutPoint(" L ", view, m.end);
    return;
  }
  const ArcFrame frame = ArcFrameOf(m);
  if (ArcInViewPlane(view, m)) {
    // The page shows the view upright, so G2 turns clockwise on it: the direction SVG
    // calls positive (its y axis points down).
    const int pieces = ArcPieces(m, kPi);
    // SVG draws nothing for an arc whose end equals its start, so a full circle must be cut. With
    // two pieces the end points lie at fractions 1/2 and 2/2 of the arc.
    for (int i = 1; i <= pieces; ++i) {
      d.Put(" A ");
      d.PutNumber(m.radius);
      d.Put(' ');
      d.PutNumber(m.radius);
      // The three flags are the ellipse's rotation, large-arc and sweep. The rotation is 0 as both
      // radii are equal.
      d.PutPoint(m.type == MoveType::ArcCw ? " 0 0 1 " : " 0 0 0 ", view,
                 ArcPointAt(m, frame, static_cast<double>(i) / pieces));
    }
    return;
  }
  // At least two pieces, so even a very short arc keeps a point between its ends.
  const int pieces = std::max(2, ArcPieces(m, kPolylineArcStep));
  for (int i = 1; i <= pieces; ++i)
    d.PutPoint(" L ", view, ArcPointAt(m, frame, static_cast<double>(i) / pieces));
}

// A hole seen along its axis is a path of no length, which a renderer does not draw: it gets
// a dot of its own. None are written when no hole is a point in the view.
void PutHoles(SvgText& out, ToolpathView view, const std::vector<ToolpathMove>& moves, double r) {
  bool open = false;
  for (const ToolpathMove& m : moves) {
    if (!m.hole) [[likely]]
      continue;
    const ViewPoint a = Project(view, m.start), b = Project(view, m.end);
    // Exact comparison is enough: in a plane view the coordinates are passed on unchanged, so a
    // hole along the viewing axis gives identical pairs.
    if (a.h != b.h || a.v != b.v) continue;
    if (!open) {
      out.Put("<g class=\"holes\" fill=\"#1f4fbf\">\n");
      open = true;
    }
    out.Put("<circle class=\"hole\" data-line=\"");
    out.PutInteger(m.line);
    out.Put("\" cx=\"");
    out.PutNumber(b.h);
    out.Put("\" cy=\"");
    out.PutNumber(-b.v);
    out.Put("\" r=\"");
    out.PutNumber(r);
    out.Put("\"/>\n");
  }
  if (open) out.Put("</g>\n");
}

const char* MoveClass(bool rapid) { return rapid ? "rapid" : "feed"; }

// Bits 1, 2 and 4 pick the maximum of x, y and z. For example, 5 gives max x, min y, max z.
Point3 Corner(const Box3& box, int bits) {
  return {(bits & 1) ? box.max.x : box.min.x, (bits & 2) ? box.max.y : box.min.y,
          (bits & 4) ? box.max.z : box.min.z};
}

void PutExtentsPath(SvgText& d, ToolpathView view, const Box3& box) {
  if (view != ToolpathView::Iso) {
    // Along an axis the box looks like a rectangle, and its minimum and maximum corners project to
    // opposite corners of it.
    const ViewPoint a = Project(view, box.min), b = Project(view, box.max);
    const double corners[4][2] = {{a.h, -a.v}, {b.h, -a.v}, {b.h, -b.v}, {a.h, -b.v}};
    for (int k = 0; k < 4; ++k) {
      d.Put(k == 0 ? "M " : " L ");
      d.PutNumber(corners[k][0]);
      d.Put(' ');
      d.PutNumber(corners[k][1]);
    }
    d.Put(" Z");
    return;
  }
  // The twelve edges of the box: corners that differ in one coordinate.
  bool first = true;
  // Each edge is drawn only from the end whose bit is clear: 8 corners times 3 bits, halved, gives
  // 12 edges with none drawn twice.
  for (int from = 0; from < 8; ++from)
    for (int bit = 1; bit < 8; bit <<= 1)
      if (!(from & bit)) {
        d.Put(first ? "M " : " M ");
        first = false;
        d.PutPage(view, Corner(box, from));
        d.Put(" L ");
        d.PutPage(view, Corner(box, from | bit));
      }
}

}  // namespace

namespace {

// A value too near a half of a thousandth, or too large, for the integer writer.
[[gnu::noinline]] char* PutSvgNumberExactly(char* out, double value) {
  if (!std::isfinite(value)) return nullptr;
  char* const end =
      std::to_chars(out, out + kSvgNumberRoom, value, std::chars_format::fixed, 3).ptr;
  if (std::string_view(out, static_cast<std::size_t>(end - out)) != "-0.000") return end;
  // A small negative value such as -0.0004 formats as "-0.000". Moving the last five characters
  // down one place drops the sign, and the end moves back with them.
  std::memmove(out, out + 1, 5);
  return end - 1;
}

}  // namespace

char* PutSvgNumber(char* out, double value) {
  if (char* const end = PutClearThousandths(out, value, kClearOfHalf)) return end;
  return PutSvgNumberExactly(out, value);
}

// Matches exactly, case included. The names must stay in step with ToolpathViewName, which gives
// the same four back.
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

// Planes 1, 2 and 3 pair with Xy, Zx and Yz. Iso matches none, so arcs there become polylines.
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
  // A step of 10 along X gives (8.66, 5), along Y (-8.66, 5) and along Z (0, 10), so lengths along
  // the axes are kept.
  return {(p.x - p.y) * kIsoCos, (p.x + p.y) * kIsoSin + p.z};
}

std::optional<std::string> ToolpathSvgText(const ToolpathCollector& collector, ToolpathView view,
                                           const std::vector<SplitMarker>& markers,
                                           const std::string& whyNoMarks) {
  const Box3& box = collector.Extents();
  double left = 0, right = 0, top = 0, bottom = 0;
  for (int bits = 0; bits < 8; ++bits) {
    const ViewPoint q = Project(view, Corner(box, bits));
    // The first corner sets all four limits. Without that the zeros they start from would pull the
    // origin into the picture.
    if (bits == 0 || q.h < left) left = q.h;
    if (bits == 0 || q.h > right) right = q.h;
    if (bits == 0 || -q.v < top) top = -q.v;
    if (bits == 0 || -q.v > bottom) bottom = -q.v;
  }
  const double span = std::max(right - left, bottom - top);
  // The floor of 1 keeps the page from having zero size when the box is a single point, which
  // would make the divisions by `larger` below fail. A 100 by 40 view gets a margin of 5, a
  // viewBox of 110 by 50 and a page of 800 by 363.636 pixels.
  const double margin = std::max(1.0, 0.05 * span);
  const double width = right - left + 2 * margin, height = bottom - top + 2 * margin;
  const double larger = std::max(width, height);

  SvgText out;
  out.Put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  out.Put("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" viewBox=\"");
  out.PutNumber(left - margin);
  out.Put(' ');
  out.PutNumber(top - margin);
  out.Put(' ');
  out.PutNumber(width);
  out.Put(' ');
  out.PutNumber(height);
  out.Put("\" width=\"");
  out.PutNumber(kPageSize * width / larger);
  out.Put("\" height=\"");
  out.PutNumber(kPageSize * height / larger);
  out.Put("\" data-view=\"");
  out.Put(ToolpathViewName(view));
  out.Put("\">\n");
  out.Put("<style>");
  out.Put(kStyle);
  out.Put("</style>\n");
  out.Put("<path class=\"extents\" d=\"");
  PutExtentsPath(out, view, box);
  out.Put("\"/>\n");

  out.Put("<g class=\"toolpath\">\n");
  if (collector.FullResolution()) {
    for (const ToolpathMove& m : collector.Moves()) {
      out.Put("<path class=\"");
      out.Put(MoveClass(m.IsRapid()));
      out.Put("\" data-line=\"");
      out.PutInteger(m.line);
      out.Put("\" d=\"");
      PutMovePath(out, view, m);
      out.Put("\"/>\n");
    }
  } else {
    // One path per run of vertices of the same kind.
    const std::vector<LodVertex>& v = collector.LodVertices();
    Point3 from = collector.LodStart();
    for (std::size_t i = 0; i < v.size();) {
      // The scan for j starts at i itself, so a run has at least one vertex and the outer loop
      // moves on.
      const bool rapid = v[i].IsRapid();
      std::size_t j = i;
      while (j < v.size() && v[j].IsRapid() == rapid) ++j;
      out.Put("<path class=\"");
      out.Put(MoveClass(rapid));
      out.Put("\" data-lines=\"");
      out.PutInteger(v[i].line);
      out.Put('-');
      out.PutInteger(v[j - 1].line);
      out.Put("\" d=\"M ");
      out.PutPage(view, from);
      for (std::size_t k = i; k < j; ++k) out.PutPoint(" L ", view, v[k].point);
      out.Put("\"/>\n");
      // The next run starts where this one ended, leaving no gap. The segment between two runs
      // thus takes the class of the vertex it leads to.
      from = v[j - 1].point;
      i = j;
    }
  }
  out.Put("</g>\n");
  // Sizes scale with the larger side, which is 800 pixels on the page: 0.004 gives a dot of radius
  // 3.2 pixels, and 0.035 below gives 28-pixel text.
  if (collector.FullResolution()) PutHoles(out, view, collector.Moves(), 0.004 * larger);

  out.Put("<g class=\"splits\" font-size=\"");
  out.PutNumber(0.035 * larger);
  out.Put("\">\n");
  if (!whyNoMarks.empty()) {
    out.Put("<desc class=\"split-refused\">");
    out.Put(Escape(whyNoMarks));
    out.Put("</desc>\n");
  }
  for (const SplitMarker& s : markers) {
    const ViewPoint q = Project(view, s.position);
    const double r = 0.01 * larger;
    out.Put("<g class=\"split\" data-file=\"");
    out.PutInteger(s.file);
    out.Put("\" data-program=\"");
    out.Put(Escape(s.program));
    out.Put("\" data-line=\"");
    out.PutInteger(s.line);
    out.Put("\" data-minutes=\"");
    out.PutNumber(s.minutes);
    out.Put("\"><circle cx=\"");
    out.PutNumber(q.h);
    out.Put("\" cy=\"");
    out.PutNumber(-q.v);
    out.Put("\" r=\"");
    out.PutNumber(r);
    out.Put("\"/><text x=\"");
    // The label sits right of the circle and above it, since subtracting from y moves up the page.
    out.PutNumber(q.h + 1.5 * r);
    out.Put("\" y=\"");
    out.PutNumber(-q.v - 1.5 * r);
    out.Put("\">");
    out.Put(Escape(s.program));
    out.Put(' ');
    out.Put(Format0(s.minutes));
    out.Put("分</text></g>\n");
  }
  out.Put("</g>\n</svg>\n");
  if (out.Unwritable()) return std::nullopt;
  return out.Take();
}

bool WriteToolpathSvg(const ToolpathCollector& collector, ToolpathView view,
                      const std::vector<SplitMarker>& markers, std::ostream& out,
                      const std::string& whyNoMarks) {
  // True means the picture could be formed. The state of the stream is left for the caller to
  // test.
  const std::optional<std::string> text = ToolpathSvgText(collector, view, markers, whyNoMarks);
  if (!text) return false;
  out.write(text->data(), static_cast<std::streamsize>(text->size()));
  return true;
}

}  // namespace kerumo
