// SPDX-License-Identifier: MIT
// The windows of kerumo-cli: they print what the windows would show and answer questions
// from the command line or the terminal.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analyser/observer.h"
#include "cli/output.h"
#include "platform/window_interfaces.h"

namespace kerumo::cli {

// Answers to the Yes/No boxes: the k-th question gets the k-th given answer, later ones the
// last; without any, the terminal is asked when there is one, else the answer is No.
class Answers {
 public:
  Answers(std::vector<int> given, std::FILE* in, std::FILE* prompt, bool interactive)
      : given_(std::move(given)), in_(in), prompt_(prompt), interactive_(interactive) {}
  int Next(const std::string& title, const std::string& text);
  // True when the next question goes to the terminal.
  bool AsksTerminal() const { return given_.empty() && interactive_; }

 private:
  int AskTerminal(const std::string& title, const std::string& text);
  std::vector<int> given_;
  std::size_t asked_ = 0;
  std::FILE* in_;
  std::FILE* prompt_;
  bool interactive_;
};

class CliMainWindow : public MainWindow {
 public:
  CliMainWindow(Printer& printer, Answers& answers) : printer_(printer), answers_(answers) {}
  // Prints the box (questions after they have been answered) and returns the answer.
  int ShowMessageBox(const std::string& text, int style, const std::string& title) override;
  void SetBusyPointer(bool) override {}
  void RefreshMainWindow() override {}
  void FocusText2(int) override {}
  // A main window of 7500 by 5700 centred on a screen of 1920 by 1080 pixels.
  int LeftTwips() const override { return (kScreenWidth - 7500) / 2; }
  int TopTwips() const override { return (kScreenHeight - 5700) / 2; }
  int ScreenWidthTwips() const override { return kScreenWidth; }
  int ScreenHeightTwips() const override { return kScreenHeight; }

 private:
  static constexpr int kScreenWidth = 1920 * 15;
  static constexpr int kScreenHeight = 1080 * 15;
  Printer& printer_;
  Answers& answers_;
};

class CliCreatedFilesWindow : public CreatedFilesWindow {
 public:
  void Show() override { shown_ = true; }
  void SetBounds(int, int, int, int) override {}
  std::string Text() const override { return text_; }
  void SetText(const std::string& text) override { text_ = text; }
  bool Shown() const { return shown_; }

 private:
  bool shown_ = false;
  std::string text_;
};

// The listing grid. The listing writes only its heading and start rows here: each listed
// row is printed straight from its line by CliObserver. Any row can still be written and read
// back; a row keeps its six cells one after another in one string, with the end of each
// cell. Rows cut off by SetRows keep their storage, so that they are reused; the grid never
// holds more rows than were set.
class CliListingWindow : public ListingWindow {
 public:
  static constexpr int kColumns = 6;
  static constexpr int kDesignedRows = 3;
  CliListingWindow() { SetRows(kDesignedRows); }
  void Show() override { shown_ = true; }
  void SetCaption(const std::string&) override {}
  void SetBounds(int, int, int, int) override {}
  void SetRows(int rows) override;
  int Rows() const override { return rows_; }
  void SetCell(int row, int column, const std::string& text) override;
  void SetRow(int row, const GridRow& cells) override;
  void SetRowText(int row, std::string_view text, const CellEnds& ends) override;
  std::string Cell(int row, int column) const override;
  bool WantsListedRows() const override { return false; }
  void SetColumnWidth(int, int) override {}
  void CentreFixedCells(int) override {}

  bool Shown() const { return shown_; }
  // The cells of a row, valid until the grid changes; empty for a row outside the grid.
  GridRow RowCells(int row) const;

 private:
  struct Row {
    std::string text;
    CellEnds ends{};
  };
  // Rows in blocks that never move, so that growing to a full page copies nothing.
  static constexpr int kBlockBits = 10;
  static constexpr int kBlockRows = 1 << kBlockBits;
  const Row& At(int row) const {
    return (*blocks_[static_cast<std::size_t>(row >> kBlockBits)])[static_cast<std::size_t>(
        row & (kBlockRows - 1))];
  }
  Row& At(int row) { return const_cast<Row&>(std::as_const(*this).At(row)); }
  int Made() const { return static_cast<int>(blocks_.size()) * kBlockRows; }
  // The row, made when it was not yet; a row already in the grid is found without a call.
  Row& Written(int row) { return row < rows_ && row < Made() ? At(row) : Make(row); }
  Row& Make(int row);
  bool shown_ = false;
  int rows_ = 0;
  std::vector<std::unique_ptr<std::array<Row, kBlockRows>>> blocks_;
};

// Watches the runs: prints the listing's rows as they are added, each written once straight
// into the output, and remembers how the last run ended.
class CliObserver : public AnalysisObserver {
 public:
  explicit CliObserver(Printer& printer) : printer_(printer) {}

  void OnRunStart(int mode) override;
  // Only the rows are printed: the accepted lines need not be handed out for it.
  bool WatchesLines() const override { return false; }
  void OnRowAdded(const AcceptedLine& line, int row) override;
  void OnAssumptions(const Assumptions& assumptions) override;
  void OnRunEnd(bool success) override;

  int RunsEnded() const { return runsEnded_; }
  bool LastRunSucceeded() const { return lastSuccess_; }
  // Mode of the last run that got past its set-up; -1 before any.
  int LastRunMode() const { return lastMode_; }

 private:
  Printer& printer_;
  std::string decoded_;  // reused for lines that are not ASCII
  int runsEnded_ = 0;
  bool lastSuccess_ = false;
  int lastMode_ = -1;
};

}  // namespace kerumo::cli
