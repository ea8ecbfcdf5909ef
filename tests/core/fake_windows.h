// SPDX-License-Identifier: MIT
// Test doubles of the windows: they record every message box and answer questions from a
// script, and a session set up on a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/window_interfaces.h"
#include "settings/session.h"

namespace kerumo::test {

struct Box {
  std::string title;
  int style = 0;
  std::string text;
  int answer = 0;
};

class FakeMainWindow : public MainWindow {
 public:
  std::vector<Box> boxes;
  std::deque<int> answers;  // answers to questions, in order; Yes when it runs out
  int focusedText2 = -1;
  int refreshes = 0;
  bool busy = false;
  std::vector<std::string> refreshedTime;  // Text2(10) at every refresh
  const MainBoxes* mainBoxes = nullptr;

  int ShowMessageBox(const std::string& text, int style, const std::string& title) override {
    int answer = kAnswerOk;
    if (style == kStyleQuestion || style == kStyleStopQuestion) {
      answer = kAnswerYes;
      if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
      }
    }
    boxes.push_back({title, style, text, answer});
    return answer;
  }
  void SetBusyPointer(bool on) override { busy = on; }
  void RefreshMainWindow() override {
    ++refreshes;
    if (mainBoxes) refreshedTime.push_back(mainBoxes->Text2[10]);
  }
  void FocusText2(int index) override { focusedText2 = index; }
  int LeftTwips() const override { return 1000; }
  int TopTwips() const override { return 800; }
  int ScreenWidthTwips() const override { return 19200; }
  int ScreenHeightTwips() const override { return 15360; }

  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    for (const Box& b : boxes) t.push_back(b.text);
    return t;
  }
};

class FakeCreatedFilesWindow : public CreatedFilesWindow {
 public:
  std::string text;
  int shows = 0;
  int left = 0, top = 0, width = 0, height = 0;
  void Show() override { ++shows; }
  void SetBounds(int l, int t, int w, int h) override { left = l, top = t, width = w, height = h; }
  std::string Text() const override { return text; }
  void SetText(const std::string& t) override { text = t; }
};

class FakeListingWindow : public ListingWindow {
 public:
  std::string caption;
  int shows = 0;
  int left = 0, top = 0, width = 0, height = 0;
  int maxRows = 0;
  std::vector<std::vector<std::string>> cells;
  std::map<int, int> widths;
  std::vector<int> centred;
  void Show() override { ++shows; }
  void SetCaption(const std::string& c) override { caption = c; }
  void SetBounds(int l, int t, int w, int h) override { left = l, top = t, width = w, height = h; }
  void SetRows(int rows) override {
    cells.resize(static_cast<std::size_t>(rows), std::vector<std::string>(6));
    if (rows > maxRows) maxRows = rows;
  }
  int Rows() const override { return static_cast<int>(cells.size()); }
  void SetCell(int row, int column, const std::string& text) override {
    if (row >= Rows()) SetRows(row + 1);
    cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = text;
  }
  std::string Cell(int row, int column) const override {
    if (row >= Rows()) return "";
    return cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  }
  void SetColumnWidth(int column, int twips) override { widths[column] = twips; }
  void CentreFixedCells(int column) override { centred.push_back(column); }
};

// A session with fake windows, started like the main window, on a fresh temporary folder
// that is also the write folder.
class SessionFixture : public ::testing::Test {
 protected:
  FakeMainWindow window;
  FakeCreatedFilesWindow createdFiles;
  FakeListingWindow listing;
  Session session;
  std::filesystem::path dir;

  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("kerumo-test-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    session.window = &window;
    session.createdFiles = &createdFiles;
    session.listing = &listing;
    window.mainBoxes = &session.boxes;
    session.Initialise({dir.string() + "/", "/usr/bin/xdg-open"});
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(dir, ec);
  }

  // Writes `text` (bytes as given) to a file in the folder and returns its path.
  std::string WriteFile(const std::string& name, const std::string& text) {
    const auto path = dir / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
  // Joins lines with CR LF (and a final CR LF).
  static std::string CrLf(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\r\n";
    return s;
  }
  // Writes the program and names it in Text1(0).
  void SetProgram(const std::vector<std::string>& lines, const std::string& name = "prog.nc") {
    session.boxes.Text1[0] = WriteFile(name, CrLf(lines));
  }
  std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

}  // namespace kerumo::test
