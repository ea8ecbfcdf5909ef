// SPDX-License-Identifier: MIT
// The listing window: the absolute position after every line, in Grid1.
#pragma once

#include <QWidget>
#include <string>

#include "platform/window_interfaces.h"

class QAction;

namespace kerumo::ui {

class Grid;

class Form4 : public QWidget, public ListingWindow {
  Q_OBJECT
 public:
  Form4();

  void Show() override;
  void SetCaption(const std::string& caption) override;
  void SetBounds(int left, int top, int width, int height) override;
  void SetRows(int rows) override;
  int Rows() const override;
  void SetCell(int row, int column, const std::string& text) override;
  // The cells straight from their views, without a string of their own, one repaint.
  void SetRow(int row, const GridRow& cells) override;
  void SetRowText(int row, std::string_view text, const CellEnds& ends) override;
  std::string Cell(int row, int column) const override;
  void SetColumnWidth(int column, int twips) override;
  void CentreFixedCells(int column) override;

  Grid* grid1() const { return grid1_; }
  bool loaded() const { return loaded_; }
  // How often a command has shown the window: a new result.
  int showCount() const { return showCount_; }
  // The listed row the user has chosen (2 and on), or -1.
  int selectedRow() const;
  // "ツールパス表示(&T)": the grid's context menu and Ctrl+T.
  QAction* toolpathAction() const { return toolpathAction_; }

 signals:
  // The user chose another row of the listing.
  void rowSelected(int row);
  // The user asked for the toolpath window.
  void toolpathRequested();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Reset();
  void FitGrid();
  Grid* grid1_;
  QAction* toolpathAction_;
  bool loaded_ = false;
  int showCount_ = 0;
};

}  // namespace kerumo::ui
