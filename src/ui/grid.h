// SPDX-License-Identifier: MIT
// A grid of text cells whose leading rows and columns stay in view while the rest
// scrolls, row by row and column by column.
#pragma once

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QString>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/grid_page.h"

class QPainter;

namespace kerumo::ui {

class Grid : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit Grid(QWidget* parent = nullptr);

  int rowCount() const { return rows_; }
  int columnCount() const { return columns_; }
  // Rows beyond the new count are removed; new rows are empty.
  void setRowCount(int rows);
  void setColumnCount(int columns);
  void setFixedRows(int rows);
  void setFixedColumns(int columns);
  int fixedRows() const { return fixedRows_; }
  int fixedColumns() const { return fixedColumns_; }

  QString text(int row, int column) const;
  void setText(int row, int column, const QString& text);
  // The same from UTF-8, without a fresh string for each cell.
  void setText(int row, int column, std::string_view utf8);
  // The first cells of a row from UTF-8, the same as setText on each, with one repaint.
  void setRowText(int row, std::span<const std::string_view> utf8);
  // The first cells of a row from UTF-8 that holds them one after another, ending at `ends`.
  void setRowText(int row, std::string_view utf8, std::span<const std::uint32_t> ends);
  int columnWidth(int column) const;
  void setColumnWidth(int column, int px);
  // Centres the text of the column's fixed cells.
  void setFixedCellsCentred(int column, bool centred = true);
  bool fixedCellsCentred(int column) const;
  int rowHeight() const;

  // The first scrolling row and column in view.
  int topRow() const;
  int leftColumn() const;
  void setTopRow(int row);
  // The cell under a point of the viewport; -1 when there is none.
  int rowAt(int y) const;
  int columnAt(int x) const;

  int currentRow() const { return currentRow_; }
  int currentColumn() const { return currentColumn_; }
  // A scrolling cell; brought into view.
  void setCurrentCell(int row, int column);

  // Scroll bars for the current rows, columns and size (also done after any change once
  // the event loop runs).
  void updateScrollBars();

 signals:
  void currentCellChanged(int row, int column);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  void Repaint();
  void Changed();
  // A change to rows [first, end): painted only where the last paint showed any of them.
  void RowsChanged(int first, int end);
  // The scroll bars made anew once the event loop runs.
  void QueueLayout();
  void SetScrollRanges();
  int FullyVisibleRows() const;
  int FittingLastColumns() const;
  void EnsureVisible(int row, int column);
  bool IsNumber(const QString& text) const;
  // The fixed, then the scrolled columns (rows) in view: each with where it starts.
  std::vector<std::pair<int, int>> ColumnsInView(int width) const;
  std::vector<std::pair<int, int>> RowsInView(int height) const;
  void PaintCell(QPainter& p, int row, int column, const QRect& cell) const;

  int rows_ = 0;
  int columns_ = 0;
  int fixedRows_ = 0;
  int fixedColumns_ = 0;
  GridPage cells_;  // the text as UTF-8, a page in one buffer
  std::vector<int> widths_;
  std::vector<bool> centred_;
  int currentRow_ = -1;
  int currentColumn_ = -1;
  bool layoutPending_ = false;
  bool repaintPending_ = false;
  bool paintDeferred_ = false;
  unsigned deferredChanges_ = 0;
  QElapsedTimer painted_;  // since the last paint
  // The scrolling rows the last paint covered, in view or in the free space below the last
  // row; everything counts as shown until a paint says otherwise.
  int shownTop_ = 0;
  int shownEnd_ = std::numeric_limits<int>::max();
  static constexpr int kPaintIntervalMs = 50;
};

}  // namespace kerumo::ui
