// SPDX-License-Identifier: MIT
// The toolpath window's picture: the moves of one view, pan, zoom, picking and the
// highlight.
#pragma once

#include <QImage>
#include <QPainterPath>
#include <QWidget>
#include <array>
#include <future>
#include <memory>
#include <optional>
#include <vector>

#include "geometry/toolpath.h"
#include "geometry/toolpath_svg.h"

namespace kerumo::ui {

// The picture itself. Pages are the view's coordinates with the vertical axis pointing down
// (page y = - v), in millimetres; the canvas maps them to pixels by one scale and an offset,
// so pan and zoom only change that mapping: the paths of a view are built once and cached.
// A large picture is painted into an image, which pan and zoom only move and scale; a fresh
// image for the new mapping is painted off the UI thread and shown when it is ready.
class ToolpathCanvas : public QWidget {
  Q_OBJECT
 public:
  explicit ToolpathCanvas(QWidget* parent = nullptr);
  ~ToolpathCanvas() override;

  // What to draw; the collector and markers must outlive the canvas or the next SetData.
  void SetData(const ToolpathCollector* collector, const std::vector<SplitMarker>* markers);
  void SetView(ToolpathView view);
  ToolpathView View() const { return view_; }

  // While a run goes on: draws what `collector` holds so far, sampled to a bounded number of
  // segments and fitted to the extents so far, and repaints at once (the run holds the UI
  // thread). Until the next SetData the canvas picks no move and highlights none.
  void ShowPartial(const ToolpathCollector* collector);
  bool Partial() const { return partial_; }
  // Lines collected and segments drawn at the last partial picture.
  int PartialLines() const { return partialLines_; }
  int PartialSegments() const { return partialSegments_; }

  // Scales and centres the extents box into the canvas, with a margin.
  void Fit();
  // Pixels per millimetre and the pixel of the page origin.
  double Scale() const { return scale_; }
  QPointF Offset() const { return offset_; }
  QPointF ToPixel(const Point3& p) const;
  QPointF PageToPixel(const QPointF& page) const { return page * scale_ + offset_; }
  QPointF PixelToPage(const QPointF& px) const { return (px - offset_) / scale_; }
  // The extents box of the report in pixels (its projected corners' bounding rectangle).
  QRectF ExtentsPixels() const;
  // Moves the picture by `delta` pixels; zooms by `factor` keeping the page point under
  // `pixel` where it is.
  void Pan(QPointF delta);
  void Zoom(double factor, QPointF pixel);

  // The line of the move drawn nearest to `pixel` within a few pixels, or 0.
  int LineAt(QPointF pixel) const;
  // Highlights the move of `line` (the position after it when it has no move); 0 none.
  // With `bringIntoView` the picture is moved when the highlight is outside it.
  void Highlight(int line, bool bringIntoView);
  int HighlightedLine() const { return highlighted_; }
  // Where the split labels are drawn, one a marker in order: next to their points, and
  // never over one another.
  std::vector<QRectF> MarkerLabels() const;
  // Page points of the highlight (the move's outline, or one point).
  const QPainterPath& HighlightPath() const { return highlightPath_; }

  // Paths of at least this many elements go through the image (tests and benchmark).
  void SetImageFrom(int elements) { imageFrom_ = elements; }
  // For tests: no thread can be made for an image, as when the system has none left.
  void SetImageThreadFails(bool fails) { imageThreadFails_ = fails; }
  // True when the moves on screen are painted for the mapping in force (not an image
  // moved or scaled while a fresh one is painted).
  bool PictureIsCurrent() const;
  // Milliseconds the last paint took on the UI thread, and the last image painted.
  double LastPaintMs() const { return lastPaintMs_; }
  double LastImageMs() const { return lastImageMs_; }

 signals:
  void lineClicked(int line);
  // The page point under the mouse (for the coordinates in the status line); none outside.
  void hovered(std::optional<QPointF> page);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  struct Paths {
    QPainterPath feed, rapid;
    int elements = 0;
    // Page points of the holes the view sees as points: a path of no length shows nothing.
    std::vector<QPointF> holes;
  };
  // The moves painted into an image at one mapping.
  struct Picture {
    QImage image;
    double scale = 0;
    QPointF offset;
    QSize size;
    ToolpathView view = ToolpathView::Xy;
    int generation = -1;
    double ms = 0;
  };
  static Picture Paint(const Paths& paths, QSize size, qreal ratio, double scale, QPointF offset);
  void StartImage();
  void ImageDone();
  const Paths& ViewPaths();
  void BuildPartial();
  QRectF ExtentsPage() const;
  void DrawExtents(QPainter& p) const;
  void DrawHoles(QPainter& p, const std::vector<QPointF>& holes) const;
  static QFont MarkerFont();
  static QString MarkerLabel(const SplitMarker& m);
  void DrawMarkers(QPainter& p) const;
  void DrawAxes(QPainter& p) const;

  const ToolpathCollector* collector_ = nullptr;
  const std::vector<SplitMarker>* markers_ = nullptr;
  ToolpathView view_ = ToolpathView::Xy;
  std::array<std::unique_ptr<Paths>, 4> paths_;  // per view, built on first paint
  double scale_ = 1;
  QPointF offset_;
  bool fitted_ = false;  // the user has not moved the picture since the last fit
  int highlighted_ = 0;
  QPainterPath highlightPath_;
  QPoint pressAt_;
  QPoint lastDrag_;
  bool dragging_ = false;
  Qt::MouseButton pressed_ = Qt::NoButton;
  double lastPaintMs_ = 0;
  double lastImageMs_ = 0;

  bool partial_ = false;
  Paths partialPaths_;
  ToolpathView partialView_ = ToolpathView::Xy;
  int partialLines_ = 0;
  int partialSegments_ = 0;

  int imageFrom_;
  bool imageThreadFails_ = false;
  int generation_ = 0;  // counts SetData calls: an image of older data is dropped
  Picture picture_;
  std::future<Picture> painting_;  // the image being painted off the UI thread
};

}  // namespace kerumo::ui
