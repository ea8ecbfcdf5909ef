// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analyser/analysis_state.h"
#include "analyser/observer.h"
#include "commands/commands.h"
#include "core/fake_windows.h"

namespace kerumo::test {
namespace {

using Row = std::vector<std::string>;

// The ten rows named here agree with the AbsoRowLimit of 10 that SetUp sets.
const char* const kPageQuestion = "次の10行を表示しますか。？";
// Expected both when a page question is declined and when a line is faulty.
const char* const kInterrupted = "アブソ座標の表示は中断されました。";

// What the grid held each time a row was reported.
class RowRecorder : public AnalysisObserver {
 public:
  // The rows are copied, not referenced, because a later page writes over the same grid rows.
  struct Seen {
    int line = 0;
    int row = 0;
    Row cells;
    Row start;              // row 1 at that moment
    std::size_t boxes = 0;  // message boxes shown so far
  };
  // Keeps references only, so the grid and the window must outlive the recorder.
  RowRecorder(const FakeListingWindow& grid, const FakeMainWindow& window)
      : grid_(grid), window_(window) {}
  // Runs in the middle of the listing, so the box count tells whether a question came before or
  // after this row. The at() calls throw if the reported row or the start row is not in the grid
  // yet.
  void OnRowAdded(const AcceptedLine& line, int row) override {
    seen.push_back({line.number, row, grid_.cells.at(static_cast<std::size_t>(row)),
                    grid_.cells.at(1), window_.boxes.size()});
  }
  std::vector<Seen> seen;

 private:
  const FakeListingWindow& grid_;
  const FakeMainWindow& window_;
};

// Runs the whole listing command on fake windows, then checks two things: the grid as it is left,
// and the recorder's snapshots of it at each reported row. The snapshots are needed because a
// finished grid shows only the last page.
class ListingTest : public SessionFixture {
 protected:
  // Can bind to listing and window here because base class members are constructed first.
  RowRecorder recorder{listing, window};

  void SetUp() override {
    SessionFixture::SetUp();
    // A page is ten data rows. With the heading in row 0 and the start position in row 1, they
    // fill rows 2 to 11, so a full grid has 12 rows.
    session.settings.AbsoRowLimit = 10;
    session.observer = &recorder;
  }
  // A valid program of `lines` lines: head, program number, comments, tail.
  static std::vector<std::string> Program(int lines) {
    // The comments carry their own line number: Program(5) gives %, O1, (L3), (L4), %. Three is
    // the least, as the head, the number and the tail are added whatever the count.
    std::vector<std::string> p{"%", "O1"};
    for (int n = 3; n < lines; ++n) p.push_back("(L" + std::to_string(n) + ")");
    p.push_back("%");
    return p;
  }
  int Questions() const {
    int n = 0;
    for (const Box& b : window.boxes) n += b.style == kStyleQuestion;
    return n;
  }
  // Line numbers shown in column 0 of the data rows.
  std::vector<std::string> ListedLines() const {
    std::vector<std::string> lines;
    // Skips the heading and the start row; a grid that was never filled gives an empty list.
    for (std::size_t r = 2; r < listing.cells.size(); ++r) lines.push_back(listing.cells[r][0]);
    return lines;
  }
  // Both ends are included, and the numbers are texts because grid cells are.
  static std::vector<std::string> Numbers(int from, int to) {
    std::vector<std::string> v;
    for (int n = from; n <= to; ++n) v.push_back(std::to_string(n));
    return v;
  }
};

TEST_F(ListingTest, PreparesTheWindowAndTheGrid) {
  SetProgram(Program(3));
  // A marker that must still be there after the run.
  session.boxes.Text2[1] = "777";
  RunListingCommand(session);

  EXPECT_EQ(listing.shows, 1);
  EXPECT_EQ(listing.caption, "アブソ-ケルモ　" + session.boxes.Text1[0]);
  EXPECT_EQ((std::vector<int>{listing.left, listing.top, listing.width, listing.height}),
            (std::vector<int>{1000, 800, 8000, 2900}));
  EXPECT_EQ(listing.widths,
            (std::map<int, int>{{0, 1000}, {1, 2500}, {2, 1000}, {3, 1000}, {4, 1000}, {5, 1000}}));
  EXPECT_EQ(listing.centred, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(listing.cells.at(0), (Row{"行", "データ", "X", "Y", "Z", "半径"}));
  EXPECT_EQ(listing.cells.at(1).at(0), "開始位置");

  // A listing run reports like a time run but leaves program number 1 alone.
  EXPECT_FALSE(session.boxes.Text2[10].empty());
  ASSERT_FALSE(window.boxes.empty());
  EXPECT_EQ(window.boxes.back().style, kStyleReport);
  EXPECT_EQ(session.boxes.Text2[1], "777");
  EXPECT_EQ(session.tables.AnalysisMode(), kModeTime);
}

TEST_F(ListingTest, RefusedFileLeavesTheWindowAlone) {
  session.boxes.Text1[0] = (dir / "missing.nc").string();
  RunListingCommand(session);
  // The file is refused before the window is shown or a cell is written.
  EXPECT_EQ(listing.shows, 0);
  EXPECT_TRUE(listing.cells.empty());
  EXPECT_EQ(
      window.Texts(),
      (std::vector<std::string>{"ファイル名 で指定したファイルが見つかりません。⇒" +
                                session.boxes.Text1[0] + "\r\nアブソ座標の表示はできません。"}));
  EXPECT_EQ(session.tables.AnalysisMode(), kModeTime);
}

TEST_F(ListingTest, LineElevenStartsTheSecondPage) {
  SetProgram(Program(11));
  RunListingCommand(session);

  ASSERT_EQ(recorder.seen.size(), 11u);
  EXPECT_EQ(recorder.seen[9].row, 11);
  EXPECT_EQ(recorder.seen[10].row, 2);
  EXPECT_EQ(listing.Rows(), 3);
  EXPECT_EQ(listing.cells.at(2), (Row{"11", "%", "", "", "", ""}));
  EXPECT_EQ(Questions(), 1);
  EXPECT_FALSE(session.boxes.Text2[10].empty());
}

TEST_F(ListingTest, FullPageAsksBeforeItsRowIsReported) {
  SetProgram(Program(25));
  RunListingCommand(session);

  // The question of line 10 and of line 20, each shown before that line's row is reported.
  std::vector<std::string> questions;
  for (const Box& b : window.boxes)
    if (b.style == kStyleQuestion) questions.push_back(b.text);
  EXPECT_EQ(questions, (std::vector<std::string>{kPageQuestion, kPageQuestion}));
  ASSERT_EQ(recorder.seen.size(), 25u);
  EXPECT_EQ(recorder.seen[8].boxes, 0u);
  EXPECT_EQ(recorder.seen[9].boxes, 1u);
  EXPECT_EQ(recorder.seen[19].row, 11);
  EXPECT_EQ(recorder.seen[19].cells.at(0), "20");
  EXPECT_EQ(recorder.seen[19].boxes, 2u);

  EXPECT_EQ(ListedLines(), Numbers(21, 25));
  EXPECT_LE(listing.maxRows, 12);
}

TEST_F(ListingTest, NoStopsWithTheFullPageLeft) {
  SetProgram(Program(25));
  window.answers = {kAnswerYes, kAnswerNo};
  RunListingCommand(session);

  ASSERT_FALSE(window.boxes.empty());
  EXPECT_EQ(window.boxes.back().text, kInterrupted);
  EXPECT_EQ(window.boxes.back().style, kStyleFault);
  EXPECT_EQ(Questions(), 2);
  EXPECT_TRUE(session.boxes.Text2[10].empty());
  EXPECT_EQ(ListedLines(), Numbers(11, 20));
  // The row of the declined line is still reported; no later line is read.
  ASSERT_EQ(recorder.seen.size(), 20u);
  EXPECT_EQ(recorder.seen.back().line, 20);
  EXPECT_NE(session.Log().find("20行目で中断"), std::string::npos);
  EXPECT_EQ(session.tables.AnalysisMode(), kModeTime);
}

TEST_F(ListingTest, ProgramOfExactlyOnePageAsksOnceAfterItsLastLine) {
  for (int answer : {kAnswerYes, kAnswerNo}) {
    SCOPED_TRACE(answer);
    // Both passes share one fixture, so boxes and snapshots of the first would spoil the counts of
    // the second.
    window.boxes.clear();
    window.answers = {answer};
    recorder.seen.clear();
    SetProgram(Program(10));
    RunListingCommand(session);

    EXPECT_EQ(Questions(), 1);
    ASSERT_EQ(recorder.seen.size(), 10u);
    EXPECT_EQ(recorder.seen.back().boxes, 1u);  // asked after line 10, nothing before
    EXPECT_EQ(recorder.seen[8].boxes, 0u);
    EXPECT_EQ(ListedLines(), Numbers(1, 10));
    const bool interrupted = !window.boxes.empty() && window.boxes.back().text == kInterrupted;
    EXPECT_EQ(interrupted, answer == kAnswerNo);
    // The report box ends up empty after a no, although all ten lines were listed and the yes pass
    // before it had filled the box.
    EXPECT_EQ(session.boxes.Text2[10].empty(), answer == kAnswerNo);
  }
}

TEST_F(ListingTest, GridNeverHoldsMoreThanOnePageAndTheFixedRows) {
  SetProgram(Program(47));
  RunListingCommand(session);
  EXPECT_EQ(Questions(), 4);
  EXPECT_EQ(listing.maxRows, 12);
  EXPECT_EQ(ListedLines(), Numbers(41, 47));
}

TEST_F(ListingTest, RowOfALineHoldsNothingOfAnEarlierListing) {
  // An earlier listing left an arc line with every cell filled in row 2.
  listing.SetRows(4);
  listing.cells[2] = Row{"11", "G02X1.I1.", "1.000", "2.000", "3.000", "1.000"};
  listing.cells[3] = Row{"12", "X2.", "2.000", "2.000", "3.000", "1.000"};
  SetProgram(Program(3));
  RunListingCommand(session);

  EXPECT_EQ(listing.Rows(), 5);
  EXPECT_EQ(listing.cells.at(2), (Row{"1", "%", "", "", "", ""}));
  EXPECT_EQ(listing.cells.at(3), (Row{"2", "O1", "", "", "", ""}));
  EXPECT_EQ(listing.cells.at(4), (Row{"3", "%", "", "", "", ""}));
}

TEST_F(ListingTest, StartRowHoldsNoOriginLineOfAnEarlierListing) {
  listing.SetRows(3);
  listing.cells[1] = Row{"開始位置", "G92X1.Y2.Z3.", "1.000", "2.000", "3.000", ""};
  SetProgram(Program(3));
  RunListingCommand(session);

  ASSERT_FALSE(recorder.seen.empty());
  // Checked at every reported row, so the old origin must be gone before the first one.
  for (const RowRecorder::Seen& seen : recorder.seen)
    EXPECT_EQ(seen.start, (Row{"開始位置", "", "0.000", "0.000", "0.000", ""}));
}

// Cells of every kind of line: before any motion code, the origin setting, rapid and
// feed moves, an arc, arc mode without a move, and back to rapid.
TEST_F(ListingTest, CellsFollowTheModesInForce) {
  // Numbers without a point count in thousandths, so X10000 is shown as 10.000.
  SetProgram({
      "%",
      "O1",
      "(NO MOTION YET)",
      "G92X10000Y20000Z30000",
      "G90G17G00X0Y0",
      "G01Z-1000F100",
      "G02X10000Y10000I10000",
      "F200",
      "G03X0Y0I-10000",
      "G00Z30000",
      "X10000Y20000",
      "%",
  });
  RunListingCommand(session);
  ASSERT_FALSE(session.boxes.Text2[10].empty());

  const Row origin0{"開始位置", "", "0.000", "0.000", "0.000", ""};
  const Row origin{"開始位置", "G92X10000Y20000Z30000", "10.000", "20.000", "30.000", ""};
  struct Case {
    Row cells;
    const Row* start;
  };
  const std::vector<Case> cases = {
      {{"1", "%", "", "", "", ""}, &origin0},
      {{"2", "O1", "", "", "", ""}, &origin0},
      {{"3", "(NO MOTION YET)", "", "", "", ""}, &origin0},
      {{"4", "G92X10000Y20000Z30000", "", "", "", ""}, &origin},
      {{"5", "G90G17G00X0Y0", "0.000", "0.000", "30.000", ""}, &origin},
      {{"6", "G01Z-1000F100", "0.000", "0.000", "-1.000", ""}, &origin},
      {{"7", "G02X10000Y10000I10000", "10.000", "10.000", "-1.000", "10.000"}, &origin},
      {{"8", "F200", "10.000", "10.000", "-1.000", "0.000"}, &origin},
      {{"9", "G03X0Y0I-10000", "0.000", "0.000", "-1.000", "10.000"}, &origin},
      {{"10", "G00Z30000", "0.000", "0.000", "30.000", ""}, &origin},
      {{"11", "X10000Y20000", "10.000", "20.000", "30.000", ""}, &origin},
      {{"12", "%", "10.000", "20.000", "30.000", ""}, &origin},
  };
  // Stops here on a wrong count, since the loop indexes both lists together.
  ASSERT_EQ(recorder.seen.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i + 1));
    EXPECT_EQ(recorder.seen[i].cells, cases[i].cells);
    EXPECT_EQ(recorder.seen[i].start, *cases[i].start);
  }
}

TEST_F(ListingTest, FaultKeepsTheRowsBeforeTheFaultyLine) {
  SetProgram({"%", "O1", "(OK)", "X10.", "%"});
  RunListingCommand(session);

  ASSERT_EQ(window.boxes.size(), 2u);
  // Searching backwards from position 0 can match only at the start, so this tests that the text
  // begins with the line number.
  EXPECT_EQ(window.boxes[0].text.rfind("4行目", 0), 0u);
  EXPECT_EQ(window.boxes[1].text, kInterrupted);
  EXPECT_EQ(ListedLines(), Numbers(1, 3));
  EXPECT_TRUE(session.boxes.Text2[10].empty());
}

}  // namespace
}  // namespace kerumo::test
