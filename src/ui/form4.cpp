// SPDX-License-Identifier: MIT
#include "ui/form4.h"

#include <QAction>
#include <QCloseEvent>

#include "ui/grid.h"
#include "ui/look.h"
#include "ui/texts.h"

namespace kerumo::ui {

namespace {
// Shows a listing in a grid that fills the window, and passes the user's choice of a row and the
// toolpath command on as signals. The listing calls are forwarded to the Grid, which holds the
// cells; the window itself tracks only whether it is loaded and how often it was shown. Reset
// restores the caption, rows and bounds, and runs at construction, on closing and at the first
// Show after a close, so a listing must be filled in after Show.
constexpr int kColumns = 6;
constexpr int kDesignedRows = 3;
constexpr int kFixedRows = 2;
constexpr int kFixedColumns = 1;
}  // namespace

Form4::Form4() : QWidget(nullptr, Qt::Window) {
  setObjectName(QStringLiteral("Form4"));
  SetWindowLook(this);
  grid1_ = new Grid(this);
  grid1_->setObjectName(QStringLiteral("Grid1"));
  grid1_->setFont(TextFont());
  grid1_->setColumnCount(kColumns);
  grid1_->setFixedRows(kFixedRows);
  grid1_->setFixedColumns(kFixedColumns);
  grid1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  grid1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The grid reports every change of cell, so moving along a row emits rowSelected again with the
  // same row.
  connect(grid1_, &Grid::currentCellChanged, this, [this](int row, int) { emit rowSelected(row); });
  // Reached without a control of its own, so the window keeps its layout.
  toolpathAction_ = new QAction(QString::fromUtf8(text::kToolpathCommand), this);
  toolpathAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
  toolpathAction_->setShortcutContext(Qt::WindowShortcut);
  // Belonging to the grid puts the action in its context menu, while the window context lets the
  // shortcut work wherever the focus is in this window.
  grid1_->addAction(toolpathAction_);
  grid1_->setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(toolpathAction_, &QAction::triggered, this, &Form4::toolpathRequested);
  Reset();
}

void Form4::Reset() {
  setWindowTitle(QString::fromUtf8(text::kListingCaption));
  // Going through zero rows drops the old cells and the current cell; setting an unchanged count
  // directly would return at once and keep them.
  grid1_->setRowCount(0);
  grid1_->setRowCount(kDesignedRows);
  grid1_->setGeometry(TwipsRect(0, 0, 7390, 4540));
  SetOuterBounds(this, 4065, 1410, 7380, 4530, false);
}

void Form4::Show() {
  if (!loaded_) {
    Reset();
    loaded_ = true;
  }
  ++showCount_;
  ShowRestored(this);
}

void Form4::SetCaption(const std::string& caption) {
  setWindowTitle(QString::fromStdString(caption));
}

void Form4::SetBounds(int left, int top, int width, int height) {
  SetOuterBounds(this, left, top, width, height, false);
  // A hidden window gets its resize event only when shown, so the grid is fitted here as well.
  FitGrid();
}

void Form4::SetRows(int rows) { grid1_->setRowCount(rows); }
int Form4::Rows() const { return grid1_->rowCount(); }

void Form4::SetCell(int row, int column, const std::string& text) {
  grid1_->setText(row, column, std::string_view(text));
}

void Form4::SetRow(int row, const GridRow& cells) { grid1_->setRowText(row, cells); }

void Form4::SetRowText(int row, std::string_view text, const CellEnds& ends) {
  grid1_->setRowText(row, text, ends);
}

std::string Form4::Cell(int row, int column) const {
  return grid1_->text(row, column).toStdString();
}

void Form4::SetColumnWidth(int column, int twips) {
  grid1_->setColumnWidth(column, TwipsToPxX(twips));
}

void Form4::CentreFixedCells(int column) { grid1_->setFixedCellsCentred(column); }

int Form4::selectedRow() const { return grid1_->currentRow(); }

void Form4::FitGrid() {
  // A minimized window has no useful size to fit to; changeEvent fits the grid when the state
  // changes back.
  if (isMinimized()) return;
  // The outer size less the frame and the caption of the window as designed.
  const double width = OuterWidthTwips(this) - 110;
  const double height = OuterHeightTwips(this) - 460;
  // A window smaller than its frame allowance would give a negative size, hence the floor of zero.
  grid1_->resize(std::max(0, TwipsToPxX(width)), std::max(0, TwipsToPxY(height)));
}

void Form4::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FitGrid();
}

void Form4::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) FitGrid();
}

void Form4::closeEvent(QCloseEvent* event) {
  // Closing unloads the window: the next listing starts from the designed window.
  loaded_ = false;
  Reset();
  event->accept();
}

}  // namespace kerumo::ui
