// SPDX-License-Identifier: MIT
#include "ui/grid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

namespace kerumo::ui {

namespace {
// Draws a scrolling table with fixed leading rows and columns, built to take very many cell writes
// cheaply. Writes go to the cell store and then through RowsChanged, which asks for a paint only
// if the rows are fixed or were in view at the last paint. Repaint limits how often painting
// happens, and QueueLayout gathers changes of size into one later update of the scroll bars. The
// scroll bars count whole rows and columns, not pixels, and code that needs exact ranges at once
// calls updateScrollBars first.
constexpr int kDefaultWidth = 64;
constexpr int kTextMargin = 3;
}  // namespace

Grid::Grid(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Only cells are painted, so this darker background shows wherever the table ends before the
  // viewport does.
  viewport()->setBackgroundRole(QPalette::Dark);
  viewport()->setAutoFillBackground(true);
}

void Grid::setRowCount(int rows) {
  rows = std::max(rows, 0);
  if (rows == rows_) return;
  cells_.SetRows(rows);
  const int before = rows_;
  rows_ = rows;
  // Row and column are cleared together, so testing either one tells whether there is a current
  // cell. No signal is sent for the loss.
  if (currentRow_ >= rows_) currentRow_ = currentColumn_ = -1;
  // The scroll bars follow; the cells are painted again only where rows came or went in view.
  RowsChanged(std::min(before, rows), std::max(before, rows));
  QueueLayout();
}

void Grid::setColumnCount(int columns) {
  columns = std::max(columns, 0);
  if (columns == columns_) return;
  cells_.SetColumns(columns);
  columns_ = columns;
  // Existing columns keep their width; only added ones get the default.
  widths_.resize(static_cast<std::size_t>(columns_), kDefaultWidth);
  centred_.resize(static_cast<std::size_t>(columns_), false);
  if (currentColumn_ >= columns_) currentRow_ = currentColumn_ = -1;
  Changed();
}

void Grid::setFixedRows(int rows) {
  fixedRows_ = std::max(rows, 0);
  Changed();
}

void Grid::setFixedColumns(int columns) {
  fixedColumns_ = std::max(columns, 0);
  Changed();
}

QString Grid::text(int row, int column) const {
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return QString();
  const std::string_view utf8 = cells_.Cell(row, column);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

void Grid::setText(int row, int column, const QString& text) {
  setText(row, column, std::string_view(text.toStdString()));
}

void Grid::setText(int row, int column, std::string_view utf8) {
  if (row < 0 || column < 0 || column >= columns_) return;
  // A write past the last row adds rows up to it, whereas a column outside the grid is ignored
  // above.
  if (row >= rows_) setRowCount(row + 1);
  cells_.SetCell(row, column, utf8);
  RowsChanged(row, row + 1);
}

void Grid::setRowText(int row, std::span<const std::string_view> utf8) {
  if (row < 0 || columns_ == 0) return;
  if (row >= rows_) setRowCount(row + 1);
  if (utf8.size() >= static_cast<std::size_t>(columns_)) {
    cells_.WriteRow(row, utf8);
  } else {
    // The cells past those given keep their text.
    std::vector<std::string> rest;
    std::vector<std::string_view> cells(utf8.begin(), utf8.end());
    // The kept cells are copied out first, so that no view handed to WriteRow points into the
    // store it is writing.
    for (int c = static_cast<int>(utf8.size()); c < columns_; ++c)
      rest.emplace_back(cells_.Cell(row, c));
    // The views are taken only once `rest` is complete, because a growing vector moves its strings
    // and would leave earlier views dangling.
    for (const std::string& cell : rest) cells.emplace_back(cell);
    cells_.WriteRow(row, cells);
  }
  RowsChanged(row, row + 1);
}

// `ends` holds where each cell stops in `utf8`, which is also where the next one starts: "N10G01"
// with ends 3 and 6 gives "N10" and "G01".
void Grid::setRowText(int row, std::string_view utf8, std::span<const std::uint32_t> ends) {
  if (row < 0 || columns_ == 0) return;
  if (ends.size() < static_cast<std::size_t>(columns_)) {
    std::vector<std::string_view> cells;
    // `begin` takes this cell's end before `c` moves on. Too few ends for the columns leads to the
    // other overload, which keeps the remaining cells.
    for (std::size_t c = 0, begin = 0; c < ends.size(); begin = ends[c++])
      cells.push_back(utf8.substr(begin, ends[c] - begin));
    setRowText(row, cells);
    return;
  }
  if (row >= rows_) setRowCount(row + 1);
  cells_.WriteRow(row, utf8, ends);
  RowsChanged(row, row + 1);
}

int Grid::columnWidth(int column) const {
  return column >= 0 && column < columns_ ? widths_[static_cast<std::size_t>(column)] : 0;
}

void Grid::setColumnWidth(int column, int px) {
  if (column < 0 || column >= columns_) return;
  widths_[static_cast<std::size_t>(column)] = std::max(px, 0);
  Changed();
}

void Grid::setFixedCellsCentred(int column, bool centred) {
  if (column < 0 || column >= columns_) return;
  centred_[static_cast<std::size_t>(column)] = centred;
  // Centring alters no sizes, so the scroll bars need no update.
  Repaint();
}

bool Grid::fixedCellsCentred(int column) const {
  return column >= 0 && column < columns_ && centred_[static_cast<std::size_t>(column)];
}

int Grid::rowHeight() const { return fontMetrics().height() + 4; }

// The scroll value counts rows below the fixed ones: with 2 fixed rows and a value of 5, row 7
// comes first under them.
int Grid::topRow() const { return fixedRows_ + verticalScrollBar()->value(); }
int Grid::leftColumn() const { return fixedColumns_ + horizontalScrollBar()->value(); }

void Grid::setTopRow(int row) {
  // The ranges may still be waiting in the event loop, and setValue would clamp the row to the old
  // range.
  updateScrollBars();
  verticalScrollBar()->setValue(row - fixedRows_);
}

int Grid::rowAt(int y) const {
  if (y < 0) return -1;
  const int h = rowHeight();
  int index = y / h;
  if (index < fixedRows_) return index < rows_ ? index : -1;
  // With rows 20 px high, 2 fixed rows and a scroll value of 5, y = 65 gives index 3 and so row 7
  // + 1 = 8.
  const int row = topRow() + (index - fixedRows_);
  return row < rows_ ? row : -1;
}

int Grid::columnAt(int x) const {
  if (x < 0) return -1;
  int left = 0;
  for (int c = 0; c < std::min(fixedColumns_, columns_); ++c) {
    left += columnWidth(c);
    if (x < left) return c;
  }
  // The scrolled columns continue right after the fixed ones, so `left` carries on from their
  // total width.
  for (int c = leftColumn(); c < columns_; ++c) {
    left += columnWidth(c);
    if (x < left) return c;
  }
  return -1;
}

void Grid::setCurrentCell(int row, int column) {
  // Fixed cells can't become current, so a click on a heading changes nothing.
  if (row < fixedRows_ || row >= rows_ || column < fixedColumns_ || column >= columns_) return;
  // Comes before the test for an unchanged cell, so choosing the current cell again still scrolls
  // it back into view.
  EnsureVisible(row, column);
  if (row == currentRow_ && column == currentColumn_) return;
  currentRow_ = row;
  currentColumn_ = column;
  Repaint();
  emit currentCellChanged(row, column);
}

void Grid::Repaint() {
  // One request until the paint: a listing writes its cells by the million. While they keep
  // coming, the grid is painted at most once an interval (the run asks for what is waiting
  // every thousand lines, and a page of text costs more to paint than the lines to read);
  // the last change is painted when the interval is over.
  if (repaintPending_ || !viewport()->isVisible()) return;
  // The clock is read once in a while only: it would cost more than the cell.
  if (paintDeferred_ && (++deferredChanges_ & 1023) != 0) return;
  // Before the first paint the timer is not valid, and the request goes straight through.
  if (painted_.isValid() && painted_.elapsed() < kPaintIntervalMs) {
    if (!paintDeferred_) {
      paintDeferred_ = true;
      // The grid is the timer's context, so the call is dropped if the grid is destroyed first. If
      // another paint came in the meantime, Repaint simply defers again.
      QTimer::singleShot(kPaintIntervalMs, this, [this] {
        paintDeferred_ = false;
        Repaint();
      });
    }
    return;
  }
  // Stays set until paintEvent clears it, which makes further requests free.
  repaintPending_ = true;
  viewport()->update();
}

void Grid::Changed() {
  Repaint();
  QueueLayout();
}

void Grid::RowsChanged(int first, int end) {
  // `end` is exclusive. If rows 7 to 15 were in view, a write to row 30 asks for no paint, while
  // one to row 10 does. A scroll asks for its own paint, so the bounds of the last paint suffice.
  if (first < fixedRows_ || (end > shownTop_ && first < shownEnd_)) Repaint();
}

void Grid::QueueLayout() {
  if (layoutPending_) return;
  layoutPending_ = true;
  // During a run the scroll bars wait for the event loop; the rows are painted anyway. New
  // ranges alone change no cell in view (a clamped position scrolls, and paints so).
  QMetaObject::invokeMethod(
      this,
      [this] {
        // updateScrollBars may have set the ranges since this was queued, and then nothing is left
        // to do.
        if (layoutPending_) SetScrollRanges();
      },
      Qt::QueuedConnection);
}

int Grid::FullyVisibleRows() const {
  const int free = viewport()->height() - fixedRows_ * rowHeight();
  // At least one, so paging always moves: a 205 px viewport with 2 fixed rows of 20 px leaves 165
  // px, which is 8 whole rows.
  return std::max(1, free / rowHeight());
}

int Grid::FittingLastColumns() const {
  int fixedWidth = 0;
  for (int c = 0; c < std::min(fixedColumns_, columns_); ++c) fixedWidth += columnWidth(c);
  const int free = viewport()->width() - fixedWidth;
  int used = 0, count = 0;
  // Counts back from the last column, as it is the end of the table that must fit when scrolled
  // fully right. With 200 px free and columns of 64 px, three fit.
  for (int c = columns_ - 1; c >= fixedColumns_; --c) {
    used += columnWidth(c);
    if (used > free) break;
    ++count;
  }
  return std::max(1, count);
}

void Grid::SetScrollRanges() {
  layoutPending_ = false;
  const int scrollingRows = std::max(0, rows_ - fixedRows_);
  const int visibleRows = FullyVisibleRows();
  // The largest value puts the last row at the bottom: 100 rows with 2 fixed and 8 visible give 98
  // - 8 = 90, so row 92 is on top and row 99 is last.
  verticalScrollBar()->setRange(0, std::max(0, scrollingRows - visibleRows));
  verticalScrollBar()->setPageStep(visibleRows);
  verticalScrollBar()->setSingleStep(1);
  const int scrollingColumns = std::max(0, columns_ - fixedColumns_);
  horizontalScrollBar()->setRange(0, std::max(0, scrollingColumns - FittingLastColumns()));
  horizontalScrollBar()->setPageStep(1);
  horizontalScrollBar()->setSingleStep(1);
}

void Grid::updateScrollBars() {
  SetScrollRanges();
  Repaint();
}

void Grid::EnsureVisible(int row, int column) {
  // Brings the ranges up to date first, or a row just added could lie beyond the old maximum.
  updateScrollBars();
  const int visibleRows = FullyVisibleRows();
  if (row < topRow())
    verticalScrollBar()->setValue(row - fixedRows_);
  else if (row >= topRow() + visibleRows)
    verticalScrollBar()->setValue(row - fixedRows_ - visibleRows + 1);
  if (column < leftColumn()) {
    horizontalScrollBar()->setValue(column - fixedColumns_);
  } else {
    // Column widths differ, so the view moves one column at a time until the one at the right edge
    // is the wanted one or later, or the table ends before the edge.
    while (horizontalScrollBar()->value() < horizontalScrollBar()->maximum() &&
           columnAt(viewport()->width() - 1) != -1 && columnAt(viewport()->width() - 1) < column)
      horizontalScrollBar()->setValue(horizontalScrollBar()->value() + 1);
  }
}

bool Grid::IsNumber(const QString& text) const {
  bool ok = false;
  text.toDouble(&ok);
  return ok;
}

// Gives each column with its left edge, fixed ones first; the last may be cut off by the viewport.
std::vector<std::pair<int, int>> Grid::ColumnsInView(int width) const {
  std::vector<std::pair<int, int>> columns;
  int x = 0;
  for (int c = 0; c < std::min(fixedColumns_, columns_) && x < width; ++c) {
    columns.emplace_back(c, x);
    x += columnWidth(c);
  }
  for (int c = leftColumn(); c < columns_ && x < width; ++c) {
    columns.emplace_back(c, x);
    x += columnWidth(c);
  }
  return columns;
}

std::vector<std::pair<int, int>> Grid::RowsInView(int height) const {
  const int h = rowHeight();
  std::vector<std::pair<int, int>> rows;
  int y = 0;
  for (int r = 0; r < std::min(fixedRows_, rows_) && y < height; ++r) {
    rows.emplace_back(r, y);
    y += h;
  }
  for (int r = topRow(); r < rows_ && y < height; ++r) {
    rows.emplace_back(r, y);
    y += h;
  }
  return rows;
}

void Grid::PaintCell(QPainter& p, int r, int c, const QRect& cell) const {
  const QPalette& pal = palette();
  const bool fixed = r < fixedRows_ || c < fixedColumns_;
  const bool current = r == currentRow_ && c == currentColumn_;
  QColor background = fixed ? pal.color(QPalette::Button) : pal.color(QPalette::Base);
  QColor foreground = fixed ? pal.color(QPalette::ButtonText) : pal.color(QPalette::Text);
  if (current) {
    background = pal.color(QPalette::Highlight);
    foreground = pal.color(QPalette::HighlightedText);
  }
  p.fillRect(cell, background);
  p.setPen(fixed ? pal.color(QPalette::Dark) : pal.color(QPalette::Midlight));
  // Each cell draws only its right and bottom lines, so neighbours don't double the line between
  // them.
  p.drawLine(cell.topRight(), cell.bottomRight());
  p.drawLine(cell.bottomLeft(), cell.bottomRight());
  const std::string_view utf8 = cells_.Cell(r, c);
  if (utf8.empty()) return;
  const QString t = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  Qt::Alignment align = Qt::AlignVCenter;
  // The centred flag affects fixed cells only; in the others, text that reads as a number goes
  // right and the rest left.
  if (fixed && fixedCellsCentred(c))
    align |= Qt::AlignHCenter;
  else if (!fixed && IsNumber(t))
    align |= Qt::AlignRight;
  else
    align |= Qt::AlignLeft;
  p.setPen(foreground);
  p.drawText(cell.adjusted(kTextMargin, 0, -kTextMargin, 0), align | Qt::TextSingleLine, t);
}

void Grid::paintEvent(QPaintEvent*) {
  // Cleared before painting, so a change made from here on can ask for the next paint.
  repaintPending_ = false;
  painted_.start();
  QPainter p(viewport());
  const int h = rowHeight();
  shownTop_ = topRow();
  // Rounds up to count a partly visible row: 205 px with 2 fixed rows of 20 px gives (205 - 40 +
  // 19) / 20 = 9.
  shownEnd_ = shownTop_ + std::max(0, viewport()->height() - fixedRows_ * h + h - 1) / h;
  const auto columns = ColumnsInView(viewport()->width());
  const auto rows = RowsInView(viewport()->height());
  for (const auto& [r, top] : rows)
    for (const auto& [c, left] : columns) PaintCell(p, r, c, QRect(left, top, columnWidth(c), h));
  if (!hasFocus() || currentRow_ < 0) return;
  // The focus frame around the current cell, where it is in view.
  for (const auto& [r, top] : rows) {
    if (r != currentRow_) continue;
    for (const auto& [c, left] : columns) {
      if (c != currentColumn_) continue;
      p.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
      p.drawRect(QRect(left, top, columnWidth(c) - 1, h - 1));
    }
  }
}

void Grid::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // The size decides how many rows and columns fit, and with that the scroll ranges.
  updateScrollBars();
}

void Grid::showEvent(QShowEvent* event) {
  QAbstractScrollArea::showEvent(event);
  updateScrollBars();
}

void Grid::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  const int row = rowAt(pos.y());
  const int column = columnAt(pos.x());
  if (row >= 0 && column >= 0) setCurrentCell(row, column);
  QAbstractScrollArea::mousePressEvent(event);
}

void Grid::keyPressEvent(QKeyEvent* event) {
  // Without a current cell the keys start from the first scrolled cell in view; Down and Right
  // then choose that cell itself instead of the one after it.
  int row = currentRow_ < 0 ? topRow() : currentRow_;
  int column = currentColumn_ < 0 ? leftColumn() : currentColumn_;
  const int page = FullyVisibleRows();
  switch (event->key()) {
    case Qt::Key_Up:
      --row;
      break;
    case Qt::Key_Down:
      if (currentRow_ >= 0) ++row;
      break;
    case Qt::Key_Left:
      --column;
      break;
    case Qt::Key_Right:
      if (currentColumn_ >= 0) ++column;
      break;
    case Qt::Key_PageUp:
      row -= page;
      break;
    case Qt::Key_PageDown:
      row += page;
      break;
    case Qt::Key_Home:
      if (event->modifiers() & Qt::ControlModifier) row = fixedRows_;
      column = fixedColumns_;
      break;
    case Qt::Key_End:
      if (event->modifiers() & Qt::ControlModifier) row = rows_ - 1;
      column = columns_ - 1;
      break;
    default:
      QAbstractScrollArea::keyPressEvent(event);
      return;
  }
  // The inner max keeps the bounds in order when there are no rows below the fixed ones, as clamp
  // requires; setCurrentCell then refuses the cell.
  row = std::clamp(row, fixedRows_, std::max(fixedRows_, rows_ - 1));
  column = std::clamp(column, fixedColumns_, std::max(fixedColumns_, columns_ - 1));
  setCurrentCell(row, column);
  event->accept();
}

// Paints anew instead of shifting pixels, since the fixed rows and columns must stay where they
// are.
void Grid::scrollContentsBy(int, int) { Repaint(); }

}  // namespace kerumo::ui
