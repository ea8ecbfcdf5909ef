// SPDX-License-Identifier: MIT
// The CLI's compact listing grid (rows written as cells or as one text) against a plain model of
// rows of six strings, and the start row (row 1) that the listing writes only when it changes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "cli/cli_windows.h"
#include "commands/commands.h"
#include "core/fake_windows.h"

namespace kerumo::test {
namespace {

using Row = std::vector<std::string>;

TEST(CliGridContract, ReadsBackWhatWasWrittenInAnyOrderAcrossBlocks) {
  cli::CliListingWindow grid;
  std::vector<Row> model(3, Row(6));
  std::mt19937 random(8);
  const std::vector<std::string> texts = {
      "", "1", "-12.345", "G02X1.I1.", "(日本語のコメント)", std::string(300, 'X'), "a\tb\"c\\"};
  const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  for (int step = 0; step < 20000; ++step) {
    const int what = pick(20);
    if (what == 0) {
      // Cut back or grow past a block of rows; rows that come back are empty.
      const int rows = pick(3) == 0 ? pick(2100) : pick(12);
      grid.SetRows(rows);
      model.resize(static_cast<std::size_t>(rows), Row(6));
      for (std::size_t r = static_cast<std::size_t>(rows); r < model.size(); ++r) model[r] = Row(6);
    } else if (what == 1) {
      // A whole row at once, its cells apart or one after another in one buffer.
      const int row = pick(static_cast<int>(model.size()) + 2);
      Row cells(6);
      for (std::string& cell : cells)
        cell = texts[static_cast<std::size_t>(pick(static_cast<int>(texts.size())))];
      std::string joined;
      for (const std::string& cell : cells) joined += cell;
      cli::GridRow views;
      for (std::size_t c = 0, begin = 0; c < 6; begin += cells[c++].size())
        views[c] = pick(2) == 0 ? std::string_view(cells[c])
                                : std::string_view(joined).substr(begin, cells[c].size());
      if (pick(3) == 0) {
        CellEnds ends{};
        for (std::size_t c = 0, end = 0; c < 6; ++c)
          ends[c] = std::uint32_t(end += cells[c].size());
        grid.SetRowText(row, joined, ends);
      } else {
        grid.SetRow(row, views);
      }
      if (static_cast<std::size_t>(row) >= model.size())
        model.resize(static_cast<std::size_t>(row) + 1, Row(6));
      model[static_cast<std::size_t>(row)] = cells;
    } else {
      const int row = pick(static_cast<int>(model.size()) + 2);
      const int column = pick(6);
      const std::string& text =
          texts[static_cast<std::size_t>(pick(static_cast<int>(texts.size())))];
      grid.SetCell(row, column, text);
      if (static_cast<std::size_t>(row) >= model.size())
        model.resize(static_cast<std::size_t>(row) + 1, Row(6));
      model[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = text;
    }
    ASSERT_EQ(grid.Rows(), static_cast<int>(model.size()));
    const int row = pick(static_cast<int>(model.size()) + 1);
    const cli::GridRow cells = grid.RowCells(row);
    for (int c = 0; c < 6; ++c) {
      const std::string expected =
          static_cast<std::size_t>(row) < model.size()
              ? model[static_cast<std::size_t>(row)][static_cast<std::size_t>(c)]
              : "";
      ASSERT_EQ(grid.Cell(row, c), expected) << "step " << step << " row " << row << " cell " << c;
      ASSERT_EQ(cells[static_cast<std::size_t>(c)], expected);
    }
  }
}

class StartRowTest : public SessionFixture {
 protected:
  void SetUp() override {
    SessionFixture::SetUp();
    session.settings.AbsoRowLimit = 10;
  }
};

// Each listing writes row 1 afresh, whatever an earlier listing of the same program or
// anything else left there; within a listing it follows the origin-setting line.
TEST_F(StartRowTest, EveryListingWritesItAfresh) {
  const Row zero{"開始位置", "", "0.000", "0.000", "0.000", ""};
  SetProgram({"%", "O1", "G91G00X1000", "%"}, "plain.nc");
  RunListingCommand(session);
  ASSERT_FALSE(session.boxes.Text2[10].empty());
  EXPECT_EQ(listing.cells.at(1), zero);
  listing.cells[1] = Row{"開始位置", "", "x", "x", "x", ""};
  RunListingCommand(session);
  ASSERT_FALSE(session.boxes.Text2[10].empty());
  EXPECT_EQ(listing.cells.at(1), zero);

  const Row origin{"開始位置", "G92X10000Y20000Z5000", "10.000", "20.000", "5.000", ""};
  SetProgram({"%", "O1", "G92X10000Y20000Z5000", "G90G17G00X0Y0", "G00Z30000", "%"});
  RunListingCommand(session);
  ASSERT_FALSE(session.boxes.Text2[10].empty());
  EXPECT_EQ(listing.cells.at(1), origin);
  listing.cells[1] = Row{"開始位置", "x", "x", "x", "x", ""};
  RunListingCommand(session);
  ASSERT_FALSE(session.boxes.Text2[10].empty());
  EXPECT_EQ(listing.cells.at(1), origin);

  // A program without an origin line shows the start at zero and no earlier origin line.
  listing.cells[1] = Row{"開始位置", "G92X1.", "1.000", "2.000", "3.000", ""};
  SetProgram({"%", "O1", "G91G00X1000", "%"}, "plain.nc");
  RunListingCommand(session);
  ASSERT_FALSE(session.boxes.Text2[10].empty());
  EXPECT_EQ(listing.cells.at(1), zero);
}

}  // namespace
}  // namespace kerumo::test
