// SPDX-License-Identifier: MIT
// What both fuzz targets share: windows that answer from the input, the control bytes at
// the front of an input, and the checks that hold after every command.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_interfaces.h"
#include "settings/session.h"

namespace kerumo::fuzz {

// A broken invariant is a finding: print it and stop, so that libFuzzer keeps the input.
[[noreturn]] inline void Finding(const char* what, const std::string& detail = "") {
  std::fprintf(stderr, "kerumo fuzz finding: %s\n%s\n", what, detail.c_str());
  std::abort();
}
inline void Require(bool ok, const char* what, const std::string& detail = "") {
  if (!ok) Finding(what, detail);
}

inline bool ValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// Takes control bytes from the front of an input; past its end every byte is 0.
class Controls {
 public:
  Controls(const std::uint8_t* data, std::size_t size, std::size_t count)
      : data_(data), count_(size < count ? size : count) {}
  std::uint8_t operator[](std::size_t i) const { return i < count_ ? data_[i] : 0; }
  std::size_t Used() const { return count_; }

 private:
  const std::uint8_t* data_;
  std::size_t count_;
};

struct Box {
  std::string text;
  int style;
};

// Answers the k-th question with bit k % 8 of `answerBits` (1 is No), records every box and
// checks what every call to the window must satisfy.
class FuzzMainWindow : public MainWindow {
 public:
  explicit FuzzMainWindow(std::uint8_t answerBits) : answerBits_(answerBits) {}
  std::vector<Box> boxes;
  bool busy = false;

  int ShowMessageBox(const std::string& text, int style, const std::string& title) override {
    Require(title == kTitle, "message box with another title", title);
    Require(style == kStyleFault || style == kStylePlain || style == kStyleQuestion ||
                style == kStyleStopQuestion || style == kStyleReport,
            "unknown message box style", std::to_string(style));
    Require(ValidUtf8(text), "message box text is not UTF-8", text);
    Require(boxes.size() < 100000, "endless message boxes");
    boxes.push_back({text, style});
    if (style != kStyleQuestion && style != kStyleStopQuestion) return kAnswerOk;
    const bool no = (answerBits_ >> (questions_++ % 8)) & 1;
    return no ? kAnswerNo : kAnswerYes;
  }
  void SetBusyPointer(bool on) override { busy = on; }
  void RefreshMainWindow() override {}
  void FocusText2(int index) override {
    Require(index >= 0 && index <= 10, "focus to a box that does not exist");
  }
  int LeftTwips() const override { return 1000; }
  int TopTwips() const override { return 800; }
  int ScreenWidthTwips() const override { return 19200; }
  int ScreenHeightTwips() const override { return 15360; }

 private:
  std::uint8_t answerBits_;
  unsigned questions_ = 0;
};

class FuzzCreatedFilesWindow : public CreatedFilesWindow {
 public:
  std::string text;
  void Show() override {}
  void SetBounds(int, int, int width, int height) override {
    Require(width > 0 && height > 0, "created-files window without size");
  }
  std::string Text() const override { return text; }
  void SetText(const std::string& t) override {
    Require(ValidUtf8(t), "created-files log is not UTF-8", t);
    text = t;
  }
};

// A grid that refuses cells outside its rows and six columns, as a real grid would crash.
class FuzzListingWindow : public ListingWindow {
 public:
  static constexpr int kColumns = 6;
  void Show() override {}
  void SetCaption(const std::string& caption) override {
    Require(ValidUtf8(caption), "listing caption is not UTF-8", caption);
  }
  void SetBounds(int, int, int, int) override {}
  void SetRows(int rows) override {
    Require(rows >= 0 && rows <= 16002, "listing grid with more rows than a page",
            std::to_string(rows));
    cells_.resize(static_cast<std::size_t>(rows) * kColumns);
  }
  int Rows() const override { return static_cast<int>(cells_.size() / kColumns); }
  void SetCell(int row, int column, const std::string& text) override {
    Require(row >= 0 && row < Rows() && column >= 0 && column < kColumns,
            "listing cell outside the grid", std::to_string(row) + "," + std::to_string(column));
    Require(ValidUtf8(text), "listing cell is not UTF-8", text);
    cells_[static_cast<std::size_t>(row * kColumns + column)] = text;
  }
  std::string Cell(int row, int column) const override {
    Require(row >= 0 && row < Rows() && column >= 0 && column < kColumns,
            "listing cell read outside the grid");
    return cells_[static_cast<std::size_t>(row * kColumns + column)];
  }
  void SetColumnWidth(int column, int) override {
    Require(column >= 0 && column < kColumns, "width of a column that does not exist");
  }
  void CentreFixedCells(int column) override {
    Require(column >= 0 && column < kColumns, "column that does not exist");
  }

 private:
  std::vector<std::string> cells_;
};

// Settings from one control byte, always values the settings window could have stored:
// bits 0-1 the two character options (on, or a pending change to off), bits 2-7 the
// implied decimal point (0 to 6) and the other numbers.
inline void PerturbSettings(Session& s, std::uint8_t bits, std::uint8_t more) {
  s.settings.HeadTailCharOption = (bits & 1) ? 2 : 1;
  s.settings.ProgramNumberCharOption = (bits & 2) ? 2 : 1;
  s.settings.DecimalPointPosition = ((bits >> 2) & 7) % 7;
  static constexpr std::int32_t kRowLimits[4] = {15000, 1, 2, 7};
  s.settings.AbsoRowLimit = kRowLimits[(bits >> 5) & 3];
  static constexpr std::int32_t kRapid[4] = {3000, 1, 100000, 7};
  s.settings.RapidFeed = kRapid[more & 3];
  static constexpr std::int32_t kDepth[4] = {5, 1, 30000, 2};
  s.settings.CutDepth = kDepth[(more >> 2) & 3];
  static constexpr std::int32_t kPlunge[4] = {30, 1, 99999, 500};
  s.settings.PlungeFeed = kPlunge[(more >> 4) & 3];
}

// What holds after every command, whatever the input: no file left open, the mode at rest,
// the normal pointer, and Text2(10) either empty (after a box said why) or whole minutes.
inline void CheckAfterCommand(Session& s, const FuzzMainWindow& w, std::size_t boxesBefore) {
  Require(s.files.OpenCount() == 0, "a file stays open after the command");
  Require(s.tables.AnalysisMode() == kModeTime, "analysis mode not back at rest");
  Require(!w.busy, "busy pointer left on");
  const std::string& time = s.boxes.Text2[10];
  for (char c : time)
    Require(c >= '0' && c <= '9', "machining-time box holds something else", time);
  if (time.empty()) {
    bool told = false;
    for (std::size_t i = boxesBefore; i < w.boxes.size(); ++i)
      told = told || w.boxes[i].style == kStyleFault;
    Require(told, "the command failed without a fault box");
  }
}

}  // namespace kerumo::fuzz
