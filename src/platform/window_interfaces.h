// SPDX-License-Identifier: MIT
// What the core asks of the windows. The Qt program, the command-line program and the
// tests each provide these; the core never sees a toolkit.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kerumo {

// Message-box styles and answers.
enum : int {
  kStyleFault = 4112,         // stop icon, OK
  kStylePlain = 4096,         // no icon, OK
  kStyleQuestion = 4132,      // question icon, Yes and No
  kStyleStopQuestion = 4116,  // stop icon, Yes and No
  kStyleReport = 4160,        // information icon, OK
};
enum : int { kAnswerOk = 1, kAnswerYes = 6, kAnswerNo = 7 };

inline constexpr const char* kTitle = "ケルモ";
inline constexpr const char* kSettingsTitle = "設定-ケルモ";
inline constexpr const char* kCrLf = "\r\n";

// The texts of the main window's boxes: Text1(0) to Text1(3) and Text2(0) to Text2(10).
// The windows copy them to and from their controls.
struct MainBoxes {
  std::array<std::string, 4> Text1;
  std::array<std::string, 11> Text2;
};

// Main-window operations. Sizes and positions in twips.
class MainWindow {
 public:
  virtual ~MainWindow() = default;
  // Modal message box with the given style; returns 1 OK, 6 Yes or 7 No.
  virtual int ShowMessageBox(const std::string& text, int style, const std::string& title) = 0;
  // Hourglass pointer for the whole program (on) or the normal pointer (off).
  virtual void SetBusyPointer(bool on) = 0;
  // Repaint the main window at once, showing the current box texts.
  virtual void RefreshMainWindow() = 0;
  // Moves the keyboard focus to Text2(index).
  virtual void FocusText2(int index) = 0;
  virtual int LeftTwips() const = 0;
  virtual int TopTwips() const = 0;
  virtual int ScreenWidthTwips() const = 0;
  virtual int ScreenHeightTwips() const = 0;
};

// The created-files window (Form3): shown, not modal, with one read-only text box.
class CreatedFilesWindow {
 public:
  virtual ~CreatedFilesWindow() = default;
  // Loads the window if needed and shows it, restored if minimised.
  virtual void Show() = 0;
  virtual void SetBounds(int left, int top, int width, int height) = 0;
  virtual std::string Text() const = 0;
  virtual void SetText(const std::string& text) = 0;
};

// The six cells of a listing grid row.
using GridRow = std::array<std::string_view, 6>;
// Where each of a row's six cells ends in the row's text, the cells one after another.
using CellEnds = std::array<std::uint32_t, 6>;

// The listing window (Form4) with its grid (Grid1).
class ListingWindow {
 public:
  virtual ~ListingWindow() = default;
  // Loads the window if needed and shows it, restored if minimised.
  virtual void Show() = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  // Outer size and position; the grid follows the size (width - 110, height - 460).
  virtual void SetBounds(int left, int top, int width, int height) = 0;
  // Rows beyond the new count are removed; new rows are empty.
  virtual void SetRows(int rows) = 0;
  virtual int Rows() const = 0;
  virtual void SetCell(int row, int column, const std::string& text) = 0;
  // All six cells of a row at once: the same as SetCell on each. The views must not point
  // into the grid itself.
  virtual void SetRow(int row, const GridRow& cells) {
    for (std::size_t c = 0; c < cells.size(); ++c)
      SetCell(row, static_cast<int>(c), std::string(cells[c]));
  }
  // The same as SetRow on the cells that `text` holds one after another, ending at `ends`.
  // `text` must not point into the grid itself.
  virtual void SetRowText(int row, std::string_view text, const CellEnds& ends) {
    GridRow cells;
    for (std::size_t c = 0, begin = 0; c < cells.size(); begin = ends[c++])
      cells[c] = text.substr(begin, ends[c] - begin);
    SetRow(row, cells);
  }
  virtual std::string Cell(int row, int column) const = 0;
  // False for a window that has no use for the listed rows (2 and on) and shows each one
  // another way, as kerumo-cli prints it from its line when told the row was added: the
  // listing then writes only rows 0 and 1 into it, and sets no rows for the lines.
  virtual bool WantsListedRows() const { return true; }
  virtual void SetColumnWidth(int column, int twips) = 0;
  virtual void CentreFixedCells(int column) = 0;
};

}  // namespace kerumo
