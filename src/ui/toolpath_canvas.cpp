// SPDX-License-Identifier: MIT
#include "ui/toolpath_canvas.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>
#include <system_error>

#include "commands/plot.h"
#include "platform/numbers.h"
#include "ui/look.h"
#include "ui/qt_text.h"
#include "ui/texts.h"

namespace kerumo::ui {

namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kDegrees = 180 / kPi;
constexpr double kFitMargin = 24;       // pixels around the extents after a fit
constexpr double kPickPixels = 6;       // how near a click must be to a move
constexpr int kAntialiasBelow = 20000;  // path elements; more are drawn without smoothing
// Path elements from which the moves go through an image: fewer are painted in a few
// milliseconds, more may take a tenth of a second and more at every frame.
constexpr int kImageFrom = 30000;
constexpr double kMostPixelsAcross = 2e6;  // the deepest zoom: the extents this many pixels wide
constexpr double kLeastFitShare = 0.01;    // the widest zoom: the fitted picture at 1 %
constexpr double kWheelStep = 1.0015;      // zoom factor per eighth of a degree of the wheel
// While the run goes on, each picture is of at most this many segments and pixels (some
// ten milliseconds).
constexpr std::size_t kPartialSegments = 8192;
constexpr double kPartialPixels = 300000;  // pixels the segments cover

const QColor kBackground(255, 255, 255);
const QColor kFeed(0x1f, 0x4f, 0xbf);
const QColor kRapid(0xc0, 0x30, 0x30);
const QColor kExtents(0x90, 0x90, 0x90);
const QColor kSplit(0x1e, 0x8f, 0x32);
const QColor kHighlightColour(0xff, 0x8c, 0x00);

QPointF PagePoint(ToolpathView view, const Point3& p) {
  const ViewPoint q = Project(view, p);
  return {q.h, -q.v};
}

bool Near(QPointF a, QPointF b) {
  return std::abs(a.x() - b.x()) < 1e-9 && std::abs(a.y() - b.y()) < 1e-9;
}

// Adds one move to a path, going on from the path's current point when the move starts there.
void AddMove(QPainterPath& path, ToolpathView view, const ToolpathMove& m) {
  const QPointF start = PagePoint(view, m.start);
  if (path.elementCount() == 0 || !Near(path.currentPosition(), start)) path.moveTo(start);
  const QPointF end = PagePoint(view, m.end);
  if (!m.IsArc()) {
    path.lineTo(end);
    return;
  }
  if (ArcInViewPlane(view, m)) {
    // The page's y axis points down, so Qt's counter-clockwise is the view's: G3.
    const QPointF centre(m.centreFirst, -m.centreSecond);
    const QRectF box(centre.x() - m.radius, centre.y() - m.radius, 2 * m.radius, 2 * m.radius);
    const double sweep = m.sweep * kDegrees * (m.type == MoveType::ArcCcw ? 1 : -1);
    path.arcTo(box, ArcStartAngle(m) * kDegrees, sweep);
    if (!Near(path.currentPosition(), end)) path.lineTo(end);
    return;
  }
  const int pieces = std::max(2, ArcPieces(m, kPolylineArcStep));
  for (int i = 1; i <= pieces; ++i)
    path.lineTo(PagePoint(view, ArcPointAt(m, static_cast<double>(i) / pieces)));
}

double SegmentDistance(QPointF p, QPointF a, QPointF b, double* along = nullptr) {
  const QPointF ab = b - a;
  const double length2 = QPointF::dotProduct(ab, ab);
  double t = length2 > 0 ? QPointF::dotProduct(p - a, ab) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  if (along) *along = t;
  const QPointF d = p - (a + t * ab);
  return std::hypot(d.x(), d.y());
}

// Distance from a page point to a move as AddMove draws it.
double MoveDistance(QPointF p, ToolpathView view, const ToolpathMove& m) {
  const QPointF start = PagePoint(view, m.start);
  if (!m.IsArc()) return SegmentDistance(p, start, PagePoint(view, m.end));
  if (ArcInViewPlane(view, m)) {
    const double dh = p.x() - m.centreFirst, dv = -p.y() - m.centreSecond;
    double turned = std::atan2(dv, dh) - ArcStartAngle(m);
    if (m.type == MoveType::ArcCw) turned = -turned;
    turned = std::fmod(turned, 2 * kPi);
    if (turned < 0) turned += 2 * kPi;
    if (m.fullCircle || turned <= m.sweep) return std::abs(std::hypot(dh, dv) - m.radius);
    const QPointF end = PagePoint(view, m.end);
    return std::min(std::hypot(p.x() - start.x(), p.y() - start.y()),
                    std::hypot(p.x() - end.x(), p.y() - end.y()));
  }
  const int pieces = std::max(2, ArcPieces(m, kPolylineArcStep));
  double best = HUGE_VAL;
  QPointF from = start;
  for (int i = 1; i <= pieces; ++i) {
    const QPointF to = PagePoint(view, ArcPointAt(m, static_cast<double>(i) / pieces));
    best = std::min(best, SegmentDistance(p, from, to));
    from = to;
  }
  return best;
}

double MoveLength(const ToolpathMove& m) {
  if (m.IsArc()) return std::hypot(m.radius * m.sweep, m.rise);
  return std::hypot(m.end.x - m.start.x, m.end.y - m.start.y, m.end.z - m.start.z);
}

Point3 Corner(const Box3& box, int bits) {
  return {(bits & 1) ? box.max.x : box.min.x, (bits & 2) ? box.max.y : box.min.y,
          (bits & 4) ? box.max.z : box.min.z};
}

QPen CosmeticPen(const QColor& colour, double width, Qt::PenStyle style = Qt::SolidLine) {
  QPen pen(colour, width, style);
  pen.setCosmetic(true);
  if (style == Qt::DashLine) pen.setDashPattern({6, 4});
  if (style == Qt::DotLine) pen.setDashPattern({2, 3});
  return pen;
}

QTransform Mapping(double scale, QPointF offset) {
  return QTransform(scale, 0, 0, scale, offset.x(), offset.y());
}

// Feed moves solid, rapids dashed over them.
void DrawMoves(QPainter& p, const QPainterPath& feed, const QPainterPath& rapid, double scale,
               QPointF offset) {
  p.setTransform(Mapping(scale, offset));
  p.setBrush(Qt::NoBrush);
  p.setPen(CosmeticPen(kFeed, 1));
  p.drawPath(feed);
  p.setPen(CosmeticPen(kRapid, 1, Qt::DashLine));
  p.drawPath(rapid);
  p.resetTransform();
}

}  // namespace

ToolpathCanvas::ToolpathCanvas(QWidget* parent) : QWidget(parent), imageFrom_(kImageFrom) {
  setObjectName(QStringLiteral("ToolpathCanvas"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(160, 120);
}

ToolpathCanvas::~ToolpathCanvas() {
  if (painting_.valid()) painting_.wait();
}

void ToolpathCanvas::SetData(const ToolpathCollector* collector,
                             const std::vector<SplitMarker>* markers) {
  // The image being painted holds its own copies of the paths; it is dropped when it comes.
  ++generation_;
  picture_ = Picture();
  collector_ = collector;
  markers_ = markers;
  for (auto& p : paths_) p.reset();
  partial_ = false;
  partialPaths_ = Paths();
  partialLines_ = partialSegments_ = 0;
  highlighted_ = 0;
  highlightPath_ = QPainterPath();
  update();
}

void ToolpathCanvas::SetView(ToolpathView view) {
  if (view == view_) return;
  view_ = view;
  Highlight(highlighted_, false);
  Fit();
}

const ToolpathCanvas::Paths& ToolpathCanvas::ViewPaths() {
  std::unique_ptr<Paths>& cached = paths_[static_cast<std::size_t>(view_)];
  if (cached) return *cached;
  cached = std::make_unique<Paths>();
  Paths& paths = *cached;
  if (collector_->FullResolution()) {
    for (const ToolpathMove& m : collector_->Moves()) {
      AddMove(m.IsRapid() ? paths.rapid : paths.feed, view_, m);
      if (m.hole) [[unlikely]] {
        const QPointF end = PagePoint(view_, m.end);
        if (Near(PagePoint(view_, m.start), end)) paths.holes.push_back(end);
      }
    }
  } else {
    QPointF from = PagePoint(view_, collector_->LodStart());
    for (const LodVertex& v : collector_->LodVertices()) {
      QPainterPath& path = v.IsRapid() ? paths.rapid : paths.feed;
      if (path.elementCount() == 0 || !Near(path.currentPosition(), from)) path.moveTo(from);
      from = PagePoint(view_, v.point);
      path.lineTo(from);
    }
  }
  paths.elements = paths.feed.elementCount() + paths.rapid.elementCount();
  // Work out the bounds the paths keep cached now, so that painting them off the UI thread
  // only reads them.
  for (const QPainterPath* path : {&paths.feed, &paths.rapid}) {
    path->boundingRect();
    path->controlPointRect();
  }
  return paths;
}

void ToolpathCanvas::ShowPartial(const ToolpathCollector* collector) {
  if (!partial_ || collector_ != collector) {
    SetData(collector, nullptr);
    partial_ = true;
  }
  partialLines_ = collector->Lines();
  Fit();
  BuildPartial();
  repaint();
}

// Painting costs about as much as the pixels the lines cover, so the picture is bounded in
// both segments and pixels: every group of `step` moves or vertices becomes one segment from
// the start of its first to the end of its last, a rapid when rapids make most of its
// length, with `step` doubled until the segments fit into the bounds. The moves themselves
// (arcs as arcs) are drawn when they fit as they are.
void ToolpathCanvas::BuildPartial() {
  Paths& paths = partialPaths_;
  paths = Paths();
  partialView_ = view_;
  partialSegments_ = 0;
  const bool full = collector_->FullResolution();
  const std::vector<ToolpathMove>& moves = collector_->Moves();
  const std::vector<LodVertex>& v = collector_->LodVertices();
  const std::size_t count = full ? moves.size() : v.size();
  // Calls `segment(rapid, from, to, length)` for every group of `step`.
  auto walk = [&](std::size_t step, auto&& segment) {
    QPointF from = PagePoint(view_, full || v.empty() ? Point3{} : collector_->LodStart());
    for (std::size_t i = 0; i < count; i += step) {
      const std::size_t last = std::min(i + step, count) - 1;
      double rapid = 0, feed = 0;
      QPointF to;
      if (full) {
        for (std::size_t j = i; j <= last; ++j)
          (moves[j].IsRapid() ? rapid : feed) += MoveLength(moves[j]);
        from = PagePoint(view_, moves[i].start);
        to = PagePoint(view_, moves[last].end);
      } else {
        for (std::size_t j = i; j <= last; ++j) {
          rapid += v[j].rapidLength;
          feed += v[j].feedLength;
        }
        to = PagePoint(view_, v[last].point);
      }
      segment(rapid > feed, from, to, rapid + feed);
      from = to;
    }
  };
  std::size_t step = std::max<std::size_t>(1, (count + kPartialSegments - 1) / kPartialSegments);
  for (; step < count; step *= 2) {
    double pixels = 0;
    // A line covers as many pixels as it goes across or down; a move, at most its length.
    walk(step, [&](bool, QPointF from, QPointF to, double length) {
      pixels += full && step == 1
                    ? length
                    : std::max(std::abs(to.x() - from.x()), std::abs(to.y() - from.y()));
    });
    if (pixels * scale_ <= kPartialPixels) break;
  }
  if (full && step == 1) {
    for (const ToolpathMove& m : moves) AddMove(m.IsRapid() ? paths.rapid : paths.feed, view_, m);
    partialSegments_ = static_cast<int>(count);
  } else {
    walk(step, [&](bool rapid, QPointF from, QPointF to, double) {
      QPainterPath& path = rapid ? paths.rapid : paths.feed;
      if (path.elementCount() == 0 || !Near(path.currentPosition(), from)) path.moveTo(from);
      path.lineTo(to);
      ++partialSegments_;
    });
  }
  paths.elements = paths.feed.elementCount() + paths.rapid.elementCount();
}

QRectF ToolpathCanvas::ExtentsPage() const {
  if (!collector_) return {};
  double left = 0, right = 0, top = 0, bottom = 0;
  for (int bits = 0; bits < 8; ++bits) {
    const QPointF q = PagePoint(view_, Corner(collector_->Extents(), bits));
    if (bits == 0 || q.x() < left) left = q.x();
    if (bits == 0 || q.x() > right) right = q.x();
    if (bits == 0 || q.y() < top) top = q.y();
    if (bits == 0 || q.y() > bottom) bottom = q.y();
  }
  return QRectF(QPointF(left, top), QPointF(right, bottom));
}

QRectF ToolpathCanvas::ExtentsPixels() const {
  const QRectF page = ExtentsPage();
  return QRectF(PageToPixel(page.topLeft()), PageToPixel(page.bottomRight()));
}

QPointF ToolpathCanvas::ToPixel(const Point3& p) const { return PageToPixel(PagePoint(view_, p)); }

void ToolpathCanvas::Fit() {
  fitted_ = true;
  const QRectF page = ExtentsPage();
  // A flat picture is fitted by its width alone; a single point shows a millimetre around it.
  const double span = std::max(page.width(), page.height());
  const double least = span > 0 ? span / 100 : 1.0;
  const double availW = std::max(1.0, width() - 2 * kFitMargin);
  const double availH = std::max(1.0, height() - 2 * kFitMargin);
  scale_ =
      std::min(availW / std::max(page.width(), least), availH / std::max(page.height(), least));
  offset_ = QPointF(width() / 2.0, height() / 2.0) - page.center() * scale_;
  update();
}

void ToolpathCanvas::Pan(QPointF delta) {
  fitted_ = false;
  offset_ += delta;
  update();
}

void ToolpathCanvas::Zoom(double factor, QPointF pixel) {
  const QRectF page = ExtentsPage();
  const double span = std::max({page.width(), page.height(), 1.0});
  const double fit = std::min(width(), height()) / span;
  const double scale = std::clamp(scale_ * factor, fit * kLeastFitShare, kMostPixelsAcross / span);
  if (scale == scale_) return;
  fitted_ = false;
  const QPointF under = PixelToPage(pixel);
  scale_ = scale;
  offset_ = pixel - under * scale_;
  update();
}

int ToolpathCanvas::LineAt(QPointF pixel) const {
  if (!collector_ || partial_) return 0;
  const QPointF p = PixelToPage(pixel);
  double best = kPickPixels / scale_;
  int line = 0;
  if (collector_->FullResolution()) {
    for (const ToolpathMove& m : collector_->Moves()) {
      const double d = MoveDistance(p, view_, m);
      if (d < best) {
        best = d;
        line = m.line;
      }
    }
    return line;
  }
  // A segment of the level of detail stands for the lines after the previous vertex up to
  // its own: the nearer end of it, the nearer the line.
  const std::vector<LodVertex>& v = collector_->LodVertices();
  QPointF from = PagePoint(view_, collector_->LodStart());
  std::int32_t firstLine = v.empty() ? 0 : v.front().line;
  for (const LodVertex& vertex : v) {
    const QPointF to = PagePoint(view_, vertex.point);
    double along = 0;
    const double d = SegmentDistance(p, from, to, &along);
    if (d < best) {
      best = d;
      line = firstLine + static_cast<int>(std::lround(along * (vertex.line - firstLine)));
    }
    from = to;
    firstLine = std::min(vertex.line + 1, std::numeric_limits<std::int32_t>::max());
  }
  return line;
}

void ToolpathCanvas::Highlight(int line, bool bringIntoView) {
  highlighted_ = line;
  highlightPath_ = QPainterPath();
  if (line > 0 && collector_ && !partial_) {
    const std::ptrdiff_t found = collector_->FindLine(line);
    if (collector_->FullResolution()) {
      const std::vector<ToolpathMove>& moves = collector_->Moves();
      if (found >= 0) {
        AddMove(highlightPath_, view_, moves[static_cast<std::size_t>(found)]);
      } else {
        // A line without a move: where the tool stands after it.
        const auto after =
            std::lower_bound(moves.begin(), moves.end(), line,
                             [](const ToolpathMove& m, int l) { return m.line < l; });
        const Point3 at = after == moves.begin() ? collector_->StartPosition() : (after - 1)->end;
        highlightPath_.moveTo(PagePoint(view_, at));
      }
    } else {
      const std::vector<LodVertex>& v = collector_->LodVertices();
      if (found >= 0) {
        const std::size_t i = static_cast<std::size_t>(found);
        highlightPath_.moveTo(PagePoint(view_, i == 0 ? collector_->LodStart() : v[i - 1].point));
        highlightPath_.lineTo(PagePoint(view_, v[i].point));
      } else {
        highlightPath_.moveTo(PagePoint(view_, collector_->EndPosition()));
      }
    }
  }
  if (bringIntoView && highlightPath_.elementCount() > 0) {
    const QRectF page = highlightPath_.controlPointRect();
    const QPointF centre = PageToPixel(page.center());
    if (!rect().contains(centre.toPoint())) Pan(QPointF(width() / 2.0, height() / 2.0) - centre);
  }
  update();
}

ToolpathCanvas::Picture ToolpathCanvas::Paint(const Paths& paths, QSize size, qreal ratio,
                                              double scale, QPointF offset) {
  QElapsedTimer timer;
  timer.start();
  Picture picture;
  picture.image = QImage(QSize(static_cast<int>(std::ceil(size.width() * ratio)),
                               static_cast<int>(std::ceil(size.height() * ratio))),
                         QImage::Format_ARGB32_Premultiplied);
  picture.image.setDevicePixelRatio(ratio);
  picture.image.fill(Qt::transparent);
  {
    QPainter p(&picture.image);
    p.setRenderHint(QPainter::Antialiasing, paths.elements < kAntialiasBelow);
    DrawMoves(p, paths.feed, paths.rapid, scale, offset);
  }
  picture.scale = scale;
  picture.offset = offset;
  picture.size = size;
  picture.ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  return picture;
}

bool ToolpathCanvas::PictureIsCurrent() const {
  const std::unique_ptr<Paths>& paths = paths_[static_cast<std::size_t>(view_)];
  if (!collector_ || !paths || paths->elements < imageFrom_) return true;
  return !picture_.image.isNull() && picture_.generation == generation_ && picture_.view == view_ &&
         picture_.scale == scale_ && picture_.offset == offset_ && picture_.size == size();
}

void ToolpathCanvas::StartImage() {
  // One at a time: when it comes, the next paint asks for another if the mapping moved on.
  if (painting_.valid()) return;
  const Paths paths = ViewPaths();  // copies share the elements
  const QSize size = this->size();
  const qreal ratio = devicePixelRatioF();
  const double scale = scale_;
  const QPointF offset = offset_;
  const ToolpathView view = view_;
  const int generation = generation_;
  try {
    if (imageThreadFails_)
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    painting_ = std::async(std::launch::async, [=, this] {
      Picture picture = Paint(paths, size, ratio, scale, offset);
      picture.view = view;
      picture.generation = generation;
      QMetaObject::invokeMethod(
          this, [this] { ImageDone(); }, Qt::QueuedConnection);
      return picture;
    });
  } catch (const std::system_error&) {
    // No thread to be had: painted here, which is slower but shows the right picture.
    picture_ = Paint(paths, size, ratio, scale, offset);
    picture_.view = view;
    picture_.generation = generation;
    lastImageMs_ = picture_.ms;
    update();
  }
}

void ToolpathCanvas::ImageDone() {
  if (!painting_.valid()) return;
  Picture picture = painting_.get();
  lastImageMs_ = picture.ms;
  if (picture.generation == generation_ && picture.view == view_) picture_ = std::move(picture);
  update();
}

void ToolpathCanvas::paintEvent(QPaintEvent*) {
  QElapsedTimer timer;
  timer.start();
  QPainter p(this);
  p.fillRect(rect(), kBackground);
  if (!collector_) return;
  if (partial_) {
    // Drawn plainly: the picture lasts a fraction of a second.
    if (partialView_ != view_) BuildPartial();
    DrawExtents(p);
    DrawMoves(p, partialPaths_.feed, partialPaths_.rapid, scale_, offset_);
    DrawAxes(p);
    lastPaintMs_ = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    return;
  }
  const Paths& paths = ViewPaths();
  p.setRenderHint(QPainter::Antialiasing, paths.elements < kAntialiasBelow);
  if (paths.elements < imageFrom_) {
    DrawExtents(p);
    DrawMoves(p, paths.feed, paths.rapid, scale_, offset_);
    DrawHoles(p, paths.holes);
  } else {
    if (picture_.image.isNull() || picture_.generation != generation_ || picture_.view != view_) {
      // The first picture of a view is painted at once, after any image under way (which
      // shares these paths).
      if (painting_.valid()) painting_.get();
      picture_ = Paint(paths, size(), devicePixelRatioF(), scale_, offset_);
      picture_.view = view_;
      picture_.generation = generation_;
      lastImageMs_ = picture_.ms;
    }
    DrawExtents(p);
    // The image moved and scaled from its mapping to the one in force.
    const double ratio = scale_ / picture_.scale;
    p.setTransform(QTransform(ratio, 0, 0, ratio, offset_.x() - picture_.offset.x() * ratio,
                              offset_.y() - picture_.offset.y() * ratio));
    p.drawImage(QPointF(0, 0), picture_.image);
    p.resetTransform();
    DrawHoles(p, paths.holes);
    if (!PictureIsCurrent()) StartImage();
  }
  p.setRenderHint(QPainter::Antialiasing, true);
  if (highlightPath_.elementCount() > 1) {
    p.setTransform(Mapping(scale_, offset_));
    p.setPen(CosmeticPen(kHighlightColour, 3));
    p.drawPath(highlightPath_);
    p.resetTransform();
  }
  if (highlightPath_.elementCount() == 1) {
    const QPointF at = PageToPixel(highlightPath_.currentPosition());
    p.setPen(QPen(kHighlightColour, 2));
    p.drawEllipse(at, 6, 6);
    p.drawLine(at - QPointF(9, 0), at + QPointF(9, 0));
    p.drawLine(at - QPointF(0, 9), at + QPointF(0, 9));
  }
  DrawMarkers(p);
  DrawAxes(p);
  lastPaintMs_ = static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Dots of a few pixels whatever the zoom, in the feed's colour.
void ToolpathCanvas::DrawHoles(QPainter& p, const std::vector<QPointF>& holes) const {
  if (holes.empty()) return;
  const QRectF shown = QRectF(rect()).adjusted(-4, -4, 4, 4);
  p.setPen(Qt::NoPen);
  p.setBrush(kFeed);
  for (const QPointF& page : holes) {
    const QPointF at = PageToPixel(page);
    if (shown.contains(at)) p.drawEllipse(at, 3.0, 3.0);
  }
  p.setBrush(Qt::NoBrush);
}

void ToolpathCanvas::DrawExtents(QPainter& p) const {
  p.setPen(CosmeticPen(kExtents, 1, Qt::DotLine));
  p.setBrush(Qt::NoBrush);
  if (view_ != ToolpathView::Iso) {
    p.drawRect(ExtentsPixels());
    return;
  }
  // The twelve edges of the box: corners that differ in one coordinate.
  const Box3& box = collector_->Extents();
  for (int from = 0; from < 8; ++from)
    for (int bit = 1; bit < 8; bit <<= 1)
      if (!(from & bit)) p.drawLine(ToPixel(Corner(box, from)), ToPixel(Corner(box, from | bit)));
}

QFont ToolpathCanvas::MarkerFont() {
  QFont font = ButtonFont();
  font.setPointSizeF(9);
  return font;
}

QString ToolpathCanvas::MarkerLabel(const SplitMarker& m) {
  return Q(m.program) + QLatin1Char(' ') + Q(Format0(m.minutes)) + Q(text::kMinutesUnit);
}

std::vector<QRectF> ToolpathCanvas::MarkerLabels() const {
  std::vector<QRectF> placed;
  if (!markers_) return placed;
  const QFontMetrics metrics(MarkerFont());
  const QRectF inside = QRectF(rect()).adjusted(2, 2, -2, -2);
  for (const SplitMarker& m : *markers_) {
    const QPointF at = ToPixel(m.position);
    const QSizeF size(metrics.horizontalAdvance(MarkerLabel(m)) + 6, metrics.height() + 2);
    // Beside the point first (above right, then the other corners); where those are taken
    // by the labels of points close by, one label height further out at a time.
    auto candidate = [&](int ring, int corner) {
      const double rise = ring * (size.height() + 2);
      const bool right = corner % 2 == 0;
      const bool above = corner < 2;
      const double x = right ? at.x() + 8 : at.x() - 8 - size.width();
      const double y = above ? at.y() - 8 - size.height() - rise : at.y() + 8 + rise;
      return QRectF(QPointF(x, y), size);
    };
    auto free = [&](const QRectF& box) {
      return std::none_of(placed.begin(), placed.end(),
                          [&](const QRectF& other) { return other.intersects(box); });
    };
    QRectF chosen;
    bool found = false;
    // Inside the canvas when there is room, else anywhere free.
    for (int pass = 0; pass < 2 && !found; ++pass)
      for (int ring = 0; ring < 64 && !found; ++ring)
        for (int corner = 0; corner < 4 && !found; ++corner) {
          const QRectF box = candidate(ring, corner);
          if (free(box) && (pass == 1 || inside.contains(box))) {
            chosen = box;
            found = true;
          }
        }
    if (!found) {
      // Past every ring: below all the labels placed so far.
      double bottom = at.y();
      for (const QRectF& other : placed) bottom = std::max(bottom, other.bottom());
      chosen = QRectF(QPointF(at.x() + 8, bottom + 2), size);
    }
    placed.push_back(chosen);
  }
  return placed;
}

void ToolpathCanvas::DrawMarkers(QPainter& p) const {
  if (!markers_ || markers_->empty()) return;
  p.setFont(MarkerFont());
  const std::vector<QRectF> boxes = MarkerLabels();
  for (std::size_t i = 0; i < markers_->size(); ++i) {
    const SplitMarker& m = (*markers_)[i];
    const QPointF at = ToPixel(m.position);
    const QRectF& box = boxes[i];
    // A label moved away from its point is tied to it by a thin line.
    const QPointF nearest(std::clamp(at.x(), box.left(), box.right()),
                          std::clamp(at.y(), box.top(), box.bottom()));
    if (std::hypot(nearest.x() - at.x(), nearest.y() - at.y()) > 12) {
      p.setPen(QPen(kSplit, 1));
      p.drawLine(at, nearest);
    }
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(kSplit);
    p.drawEllipse(at, 5, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 210));
    p.drawRect(box);
    p.setPen(kSplit.darker(130));
    p.drawText(box, Qt::AlignCenter, MarkerLabel(m));
  }
  p.setBrush(Qt::NoBrush);
}

void ToolpathCanvas::DrawAxes(QPainter& p) const {
  // Which way X, Y and Z point in this view.
  const QPointF origin(28, height() - 28);
  const char* names[3] = {"X", "Y", "Z"};
  const QColor colours[3] = {QColor(0xc0, 0x30, 0x30), QColor(0x1e, 0x8f, 0x32), kFeed};
  QFont font = ButtonFont();
  font.setPointSizeF(8);
  p.setFont(font);
  for (int a = 0; a < 3; ++a) {
    Point3 unit;
    unit[a] = 1;
    const QPointF d = PagePoint(view_, unit);
    if (std::hypot(d.x(), d.y()) < 0.1) continue;
    const QPointF tip = origin + d * 20;
    p.setPen(QPen(colours[a], 1.5));
    p.drawLine(origin, tip);
    p.drawText(QRectF(origin + d * 29 - QPointF(6, 7), QSizeF(12, 14)), Qt::AlignCenter,
               Q(names[a]));
  }
}

void ToolpathCanvas::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (fitted_) {
    Fit();
  } else {
    // Keep the middle of the picture in the middle.
    offset_ += QPointF(event->size().width() - event->oldSize().width(),
                       event->size().height() - event->oldSize().height()) /
               2.0;
  }
}

void ToolpathCanvas::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button();
  pressAt_ = lastDrag_ = event->position().toPoint();
  dragging_ = false;
  setFocus(Qt::MouseFocusReason);
}

void ToolpathCanvas::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (collector_) emit hovered(PixelToPage(at));
  if (!(event->buttons() & (Qt::LeftButton | Qt::MiddleButton))) return;
  if (!dragging_ &&
      (at - pressAt_).manhattanLength() < QGuiApplication::styleHints()->startDragDistance())
    return;
  dragging_ = true;
  setCursor(Qt::ClosedHandCursor);
  Pan(at - lastDrag_);
  lastDrag_ = at;
}

void ToolpathCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (dragging_) {
    unsetCursor();
  } else if (!partial_ && pressed_ == Qt::LeftButton && event->button() == Qt::LeftButton) {
    emit lineClicked(LineAt(event->position()));
  }
  dragging_ = false;
  pressed_ = Qt::NoButton;
}

void ToolpathCanvas::wheelEvent(QWheelEvent* event) {
  const int steps = event->angleDelta().y();
  if (steps != 0) Zoom(std::pow(kWheelStep, steps), event->position());
  event->accept();
}

void ToolpathCanvas::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  emit hovered(std::nullopt);
}

}  // namespace kerumo::ui
