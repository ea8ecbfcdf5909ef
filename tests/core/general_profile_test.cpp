// SPDX-License-Identifier: MIT
// The general reading profile: its rules and figures, its refusals and warnings, and what
// it states of its assumptions, driven through the machining-time and listing commands.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "analyser/observer.h"
#include "commands/commands.h"
#include "fake_windows.h"

namespace kerumo::test {
namespace {

constexpr double kPi = 3.14159265358979;

struct Seen : AnalysisObserver {
  AcceptedLine last;
  Assumptions assumptions;
  std::vector<PathStep> steps;
  std::vector<bool> canEnd;  // a split file may end after the line
  void OnLineAccepted(const AcceptedLine& line) override {
    last = line;
    steps.insert(steps.end(), line.steps, line.steps + line.stepCount);
    canEnd.push_back(line.restart && line.restart->canEnd);
  }
  void OnAssumptions(const Assumptions& a) override { assumptions = a; }
};

class GeneralProfileTest : public SessionFixture {
 protected:
  Seen seen;
  void SetUp() override {
    SessionFixture::SetUp();
    session.observer = &seen;
    session.settings.ReadingProfile = kProfileGeneral;
  }
  void Time(const std::vector<std::string>& lines) {
    SetProgram(lines);
    RunTimeCommand(session);
  }
  std::string FirstBox() const { return window.boxes.empty() ? "" : window.boxes.front().text; }
};

// A case of the figures: the program, what it changes in the settings, and the minutes,
// the cutting distance and the moves to unknown places it must come to.
struct FigureCase {
  const char* name;
  std::vector<std::string> lines;
  double minutes, millimetres;
  std::int64_t unknownMoves = 0;
  void (*setUp)(GeneralSettings&) = nullptr;
};

void Check(GeneralProfileTest& t, const FigureCase& c, const Seen& seen, const Session& s) {
  (void)t;
  SCOPED_TRACE(c.name);
  ASSERT_FALSE(s.Aborted());
  EXPECT_NEAR(seen.last.minutes, c.minutes, 1e-9);
  EXPECT_NEAR(seen.last.millimetres, c.millimetres, 1e-9);
  EXPECT_EQ(seen.assumptions.unknownMoves, c.unknownMoves);
}

class FiguresTest : public GeneralProfileTest, public ::testing::WithParamInterface<FigureCase> {};

TEST_P(FiguresTest, TimeAndDistanceAsTheControlMovesIt) {
  const FigureCase& c = GetParam();
  if (c.setUp) c.setUp(session.settings.General);
  Time(c.lines);
  Check(*this, c, seen, session);
}

const FigureCase kWords[] = {
    {"semicolon ends the block", {"G92X0Y0Z0;", "G1X10.F100.;"}, 0.1, 10},
    {"tabs, blanks and N numbers", {"N10\tG92 X0 Y0 Z0", "N20 G01\tX10. F100."}, 0.1, 10},
    {"no % and no O", {"G92X0Y0Z0", "G1X10.F100"}, 0.1, 10},
    {"comments dropped", {"G92X0Y0Z0(START)", "G1X10.(CUT)F100."}, 0.1, 10},
    {"a / block is timed with the skip off", {"G92X0Y0Z0", "/G1X10.F100."}, 0.1, 10},
    {"a / block is skipped with the skip on",
     {"G92X0Y0Z0", "/G1X10.F100.", "G1Y5.F100."},
     0.05,
     5,
     0,
     [](GeneralSettings& g) { g.BlockSkip = true; }},
};
INSTANTIATE_TEST_SUITE_P(Words, FiguresTest, ::testing::ValuesIn(kWords));

const FigureCase kNumbers[] = {
    {"a point is millimetres", {"G92X0Y0Z0", "G1X10.F100."}, 0.1, 10},
    {"no point is the least increment", {"G92X0Y0Z0", "G1X10000F100"}, 0.1, 10},
    {"calculator-type input reads it in mm",
     {"G92X0Y0Z0", "G1X10F100"},
     0.1,
     10,
     0,
     [](GeneralSettings& g) { g.CalculatorInput = true; }},
    {"a feed below 10 with a point", {"G92X0Y0Z0", "G1X11.F5.5"}, 2, 11},
};
INSTANTIATE_TEST_SUITE_P(Numbers, FiguresTest, ::testing::ValuesIn(kNumbers));

const FigureCase kCoordinates[] = {
    // X and Y from nowhere, then Z from nowhere: neither is measured.
    {"moves from an unknown start count nothing",
     {"G0X10.Y10.", "G1Z-1.F100.", "G1X20."},
     0.1,
     10,
     2},
    {"G28 without a reference point", {"G92X0Y0Z0", "G91G28Z0", "G90G0Z10."}, 0, 0, 2},
    {"G28 to a given reference point",
     {"G91G28Z0."},
     100.0 / 3000,
     0,
     0,
     [](GeneralSettings& g) {
       g.StartKnown = g.ReferenceKnown = true;
       g.StartPosition = {0, 0, 0};
       g.ReferencePosition = {0, 0, 100};
     }},
    {"G28 by way of its intermediate point",
     {"G92X0Y0Z0", "G28X10.", "G1X20.F100."},
     10.0 / 3000,
     0,
     2},
    {"G10 L2 sets a frame, G55 takes it",
     {"G10L2P2X100.", "G55", "G0X0"},
     100.0 / 3000,
     0,
     0,
     [](GeneralSettings& g) {
       g.StartKnown = true;
       g.StartPosition = {0, 0, 0};
     }},
    {"G43 makes Z unknown until its absolute word",
     {"G92X0Y0Z0", "G0G43Z50.H1", "G1Z40.F100."},
     0.1,
     10,
     1},
};
INSTANTIATE_TEST_SUITE_P(Coordinates, FiguresTest, ::testing::ValuesIn(kCoordinates));

const FigureCase kMotion[] = {
    {"rapid time is the slowest axis's",
     {"G92X0Y0Z0", "G0X60.Y30.Z5.", "Z-5."},
     0.02,
     0,
     0,
     [](GeneralSettings& g) {
       g.RapidRate = {6000, 3000, 1000};
     }},
    {"R > 0 is at most half a turn", {"G92X0Y0Z0", "G2X10.Y0R5.F100."}, 5 * kPi / 100, 5 * kPi},
    {"R < 0 is more than half a turn",
     {"G92X0Y0Z0", "G2X10.Y10.R-10.F100."},
     15 * kPi / 100,
     15 * kPi},
    {"R wins over I and J", {"G92X0Y0Z0", "G3X10.Y10.I3.J4.R10.F100."}, 5 * kPi / 100, 5 * kPi},
    {"I alone in an arc mode is a full circle",
     {"G92X3.Y0Z0", "G3X3.Y0I-3.F100.", "I-3."},
     12 * kPi / 100,
     12 * kPi},
    {"dwell X in seconds", {"G92X0Y0Z0", "G4X2.5"}, 2.5 / 60, 0},
    {"dwell X in the least increment", {"G92X0Y0Z0", "G4X2500"}, 2.5 / 60, 0},
    {"dwell P in milliseconds", {"G92X0Y0Z0", "G4P1500"}, 1.5 / 60, 0},
};
INSTANTIATE_TEST_SUITE_P(Motion, FiguresTest, ::testing::ValuesIn(kMotion));

const FigureCase kCycles[] = {
    // Feed 2 to -5 twice; rapids 10 + 8 + 7, then 10 + 7.
    {"G81 G99 back to R",
     {"G92X0Y0Z10.", "G81G99X10.Y0Z-5.R2.F100.", "X20.", "G80"},
     0.14 + 42.0 / 3000,
     14},
    // Rapids 10 + 8 + 15, twice.
    {"G81 G98 back to the initial level",
     {"G92X0Y0Z10.", "G81G98X10.Y0Z-5.R2.F100.", "X20.", "G80"},
     0.14 + 66.0 / 3000,
     14},
    // Pecks 0 to -4, -3.75 to -8, -7.75 to -10; rapids 10, 4 + 3.75, 8 + 7.75, 20.
    {"G83 pecks back to R with the clearance",
     {"G92X0Y0Z10.", "G83G98Z-10.R0Q4.F100."},
     0.105 + 53.5 / 3000,
     10.5},
    // Pecks 0 to -4, -3.4 to -8, -7.4 to -10; rapids 10, 0.6, 0.6, 20.
    {"G73 pecks back by the return amount",
     {"G92X0Y0Z10.", "G73G98Z-10.R0Q4.F100."},
     0.112 + 31.2 / 3000,
     11.2},
    {"G84 taps in and out at the feed",
     {"G92X0Y0Z10.", "G84G99Z-10.R5.F100."},
     0.3 + 5.0 / 3000,
     30},
    // R from the initial level, Z from R: levels 10, 2, -3; rapids 10 + 8 + 13 a hole.
    {"G91 with K repeats", {"G92X0Y0Z10.", "G91G81G98X10.Z-5.R-8.K3F100."}, 0.15 + 93.0 / 3000, 15},
    {"G82 dwells P milliseconds",
     {"G92X0Y0Z10.", "G82G99Z-5.R2.P500F100."},
     0.07 + 15.0 / 3000 + 0.5 / 60,
     7},
    {"G00 ends the cycle",
     {"G92X0Y0Z10.", "G81G99Z-5.R2.F100.", "G0X10."},
     0.07 + 15.0 / 3000 + 10.0 / 3000,
     7},
};
INSTANTIATE_TEST_SUITE_P(Cycles, FiguresTest, ::testing::ValuesIn(kCycles));

const FigureCase kSubprograms[] = {
    // Once, three times by P30002, twice by P2 L2: six runs of X+1.
    {"M98 P, P with a count, P and L",
     {"O1", "G92X0Y0Z0", "M98P0002", "M98P30002", "M98P2L2", "M30", "O0002", "G91G1X1.F60.", "G90",
      "M99"},
     6.0 / 60,
     6},
    {"M99 in the main program ends it", {"G92X0Y0Z0", "G1X1.F60.", "M99", "G1X5."}, 1.0 / 60, 1},
    {"tool changes and spindle starts take their seconds",
     {"G92X0Y0Z0", "T1M6", "M3S1000", "T2M06", "M4"},
     (2 * 30.0 + 2 * 2.0) / 60,
     0,
     0,
     [](GeneralSettings& g) {
       g.ToolChangeSeconds = 30;
       g.SpindleStartSeconds = 2;
     }},
};
INSTANTIATE_TEST_SUITE_P(Subprograms, FiguresTest, ::testing::ValuesIn(kSubprograms));

struct RefusalCase {
  const char* name;
  std::string line;
  std::string expected;  // the fault box, the line number 2 before it
};

TEST_F(GeneralProfileTest, EachRefusalNamesTheLineAndWhatCannotBeRead) {
  const std::string macro = "マクロ・変数は機械の状態で値が決まるため、時間を計算できません。";
  const std::string digits = "数値は最小設定単位で8桁までです。";
  const auto bottom = [](const std::string& code, const std::string& side,
                         const std::string& line) {
    return "2行目の固定サイクル " + code + " の穴底 Z が R 点より" + side + "にあります。\r\n" +
           line + "\r\nR 点まで早送りで下りるため、穴底と R 点を確かめて下さい。";
  };
  const std::vector<RefusalCase> cases = {
      {"variable", "#1=5", "2行目 マクロ・変数は読めません。⇒#\r\n#1=5\r\n" + macro},
      {"IF", "IF[#1GT0]GOTO10",
       "2行目 マクロ・変数は読めません。⇒IF\r\nIF[#1GT0]GOTO10\r\n" + macro},
      {"WHILE", "WHILE[1]DO1", "2行目 マクロ・変数は読めません。⇒WHILE\r\nWHILE[1]DO1\r\n" + macro},
      {"GOTO", "GOTO10", "2行目 マクロ・変数は読めません。⇒GOTO\r\nGOTO10\r\n" + macro},
      {"G65", "G65P9001A1.", "2行目 マクロ・変数は読めません。⇒G65\r\nG65P9001A1.\r\n" + macro},
      {"rotary axis", "G0A90.",
       "2行目 回転軸 A は読めません。\r\nG0A90.\r\n三軸(X Y Z)のプログラムでなければなりません。"},
      {"G88", "G88Z-5.R1.", "2行目 G88 は手動で戻るため、時間を計算できません。\r\nG88Z-5.R1."},
      {"inch", "G20", "2行目 G20(インチ入力)は読めません。\r\nG20"},
      {"unknown code", "G12",
       "2行目のコード G12 は汎用の読み方では読めません。\r\nG12\r\n"
       "時間に関わるコードを推測しないため、知らないコードは読みません。"},
      {"subprogram not in the file", "M98P99",
       "2行目 M98 で呼ぶプログラム O99 がこのファイルにありません。\r\nM98P99"},
      {"no feed", "G1X1.", "2行目の切削送りに送り速度 F が設定されていません。\r\nG1X1."},
      {"no motion", "X1.", "2行目に移動コード G0 か G1 か G2 か G3 がありません。\r\nX1."},
      {"R too small", "G2X10.R1.F100.",
       "2行目の円弧の半径 R 1.000 "
       "が始点と終点の距離の半分より小さくなっています。\r\nG2X10.R1.F100."},
      {"peck without Q", "G83Z-5.R1.F100.",
       "2行目の固定サイクル G83 に切込み量 Q (ゼロ超過)がありません。\r\nG83Z-5.R1.F100."},
      {"unknown letter", "E5", "2行目の文字 E は汎用の読み方では読めません。\r\nE5"},
      {"M99 P", "M99P10", "2行目 M99 P(戻り先の指定)は読めません。\r\nM99P10"},
      {"K past 9999", "G81Z-1.R1.F100.K10000",
       "2行目の繰返し回数 K が 0～9999 の範囲外です。⇒10000\r\nG81Z-1.R1.F100.K10000"},
      {"L past 9999", "M98P1L10000",
       "2行目の繰返し回数 L が 0～9999 の範囲外です。⇒10000\r\nM98P1L10000"},
      {"pecks past any drill", "G83Z-1000.R0Q0.001F100.",
       "2行目の固定サイクル G83 の切込み量 Q が穴の深さに対して小さすぎます。\r\n"
       "G83Z-1000.R0Q0.001F100."},
      {"negative dwell", "G4X-1.", "2行目のドウェルの時間が負の値です。\r\nG4X-1."},
      {"a coordinate past eight digits", "G0X99999999.",
       "2行目の文字 X の数値が範囲外です。⇒99999999.\r\nG0X99999999.\r\n" + digits},
      {"one increment past eight digits", "G0Y100000.",
       "2行目の文字 Y の数値が範囲外です。⇒100000.\r\nG0Y100000.\r\n" + digits},
      {"nine digits without a point", "G1Z-123456789F100.",
       "2行目の文字 Z の数値が範囲外です。⇒-123456789\r\nG1Z-123456789F100.\r\n" + digits},
      {"an arc centre past eight digits", "G2X0I100000.F100.",
       "2行目の文字 I の数値が範囲外です。⇒100000.\r\nG2X0I100000.F100.\r\n" + digits},
      {"a dwell past eight digits", "G4X100000.",
       "2行目の文字 X の数値が範囲外です。⇒100000.\r\nG4X100000.\r\n" + digits},
      // G92 put the tool at Z0: R1 above it, the bottom at Z5 above R.
      {"a drill bottom above R", "G81Z5.R1.F100.", bottom("G81", "上", "G81Z5.R1.F100.")},
      {"a peck bottom above R, incremental", "G91G83Z2.R-1.Q1.F100.",
       bottom("G83", "上", "G91G83Z2.R-1.Q1.F100.")},
      {"a high-speed peck bottom above R", "G73Z1.R0Q1.F100.",
       bottom("G73", "上", "G73Z1.R0Q1.F100.")},
      {"a tap bottom above R", "G84Z3.R2.F100.", bottom("G84", "上", "G84Z3.R2.F100.")},
      {"a boring bottom above R", "G76Z3.R2.Q1.F100.", bottom("G76", "上", "G76Z3.R2.Q1.F100.")},
      // A back boring starts at R, below the bore, and feeds up to Z.
      {"a back boring bottom below R", "G87Z-5.R-2.Q1.F100.",
       bottom("G87", "下", "G87Z-5.R-2.Q1.F100.")},
      {"a block of more moves than are held", "G83Z-100.R1.Q0.02F100.K100",
       "2行目の固定サイクル G83 の移動が多すぎます(1ブロック 1048576 回まで)。\r\n"
       "G83Z-100.R1.Q0.02F100.K100\r\n"
       "切込み量 Q が穴の深さに対して小さすぎるか、繰返し回数 K・L が多すぎます。"},
      {"a call to a program outside the file", "M198P1",
       "2行目 M198(ファイルの外のプログラムの呼び出し)は読めません。\r\nM198P1\r\n"
       "呼ぶプログラムを同じファイルに入れ、M98 で呼んで下さい。"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    window.boxes.clear();
    Time({"G92X0Y0Z0", c.line});
    ASSERT_FALSE(window.boxes.empty());
    EXPECT_EQ(FirstBox(), c.expected);
    EXPECT_EQ(window.boxes.front().style, kStyleFault);
    EXPECT_TRUE(session.Aborted());
  }
}

TEST_F(GeneralProfileTest, WarningsComeOnceAndTheRunGoesOn) {
  Time({"G92X0Y0Z0", "G1X1.F60.;G1X2.", "G1X2;X3.", "G1X3000", "G4P1.5", "G4P2.5"});
  ASSERT_FALSE(session.Aborted());
  ASSERT_GE(window.boxes.size(), 3u);
  EXPECT_EQ(
      window.boxes[0].text,
      "2行目の ; (ブロックの終わり)の後に文字があります。読まずに進みます。\r\nG1X1.F60.;G1X2.");
  EXPECT_EQ(window.boxes[1].text,
            "3行目で小数点のある数値とない数値が混在しています。小数点のない数値は"
            "最小設定単位(小数点位置 3)として読みます。\r\nG1X2;X3.");
  EXPECT_EQ(
      window.boxes[2].text,
      "5行目 G04 の P は小数点なしのミリ秒です。P1.5 を 1.5 ミリ秒として読みます。\r\nG4P1.5");
  EXPECT_EQ(window.boxes[3].style, kStyleReport);  // no second warning of any kind
  // X1, X0.002, X3: 1 mm + 0.998 mm back + 2.998 mm, and 4 ms of dwell.
  EXPECT_NEAR(seen.last.millimetres, 1 + 0.998 + 2.998, 1e-9);
}

TEST_F(GeneralProfileTest, AnUnclosedCommentRunsToTheEndOfItsLineWithOneWarning) {
  Time({"G92X0Y0Z0", "G1X10.F100.(CUT", "(NOTE", "G1X20.(X30."});
  ASSERT_FALSE(session.Aborted());
  ASSERT_EQ(window.boxes.size(), 2u);
  EXPECT_EQ(
      window.boxes[0].text,
      "2行目に注記終了文字 ) がありません。行末までを注記として読みます。\r\nG1X10.F100.(CUT");
  EXPECT_EQ(window.boxes[0].style, kStylePlain);
  EXPECT_EQ(window.boxes[1].style, kStyleReport);
  EXPECT_NEAR(seen.last.millimetres, 20, 1e-9);  // X30 is in the comment
}

TEST_F(GeneralProfileTest, EightDigitsInTheLeastIncrementAreTaken) {
  // 99999.999 mm is 99999999 increments; so is 99999999 without a point.
  Time({"G92X0Y0Z0", "G1X99999.999F100000.", "G1X-99999999", "G1Y0.0001", "G4X99999.999"});
  ASSERT_FALSE(session.Aborted());
  EXPECT_NEAR(seen.last.millimetres, 99999.999 * 3 + 0.0001, 1e-6);
  // With calculator-type input 99999.999 is the most, with or without a point.
  session.settings.General.CalculatorInput = true;
  window.boxes.clear();
  Time({"G92X0Y0Z0", "G1X99999.999F100000", "G1X100000"});
  ASSERT_FALSE(window.boxes.empty());
  EXPECT_EQ(window.boxes.front().text,
            "3行目の文字 X の数値が範囲外です。⇒100000\r\nG1X100000\r\n"
            "数値は最小設定単位で8桁までです。");
  // A repeat count is no length: its own limit speaks.
  window.boxes.clear();
  Time({"G92X0Y0Z0", "G81Z-1.R1.F100.K100000"});
  ASSERT_FALSE(window.boxes.empty());
  EXPECT_EQ(window.boxes.front().text,
            "2行目の繰返し回数 K が 0～9999 の範囲外です。⇒100000\r\nG81Z-1.R1.F100.K100000");
}

TEST_F(GeneralProfileTest, TheReportEndsWithItsAssumptions) {
  session.settings.General.ToolChangeSeconds = 12.5;
  Time({"%", "O0100", "G90G54G0X0Y0", "G10L2P2X5.", "G55", "T1M6", "G43Z20.H1", "G81G99Z-2.R1.F50.",
        "X10.", "G80", "G4P2000", "G91G28Z0", "M30", "%"});
  ASSERT_FALSE(session.Aborted());
  ASSERT_EQ(window.boxes.size(), 1u);
  EXPECT_EQ(window.boxes[0].text,
            "開始位置 X不明 Y不明 Z不明\r\n"
            "最小値 X-5.000 Y0.000 Z-2.000\r\n"
            "最大値 X10.000 Y0.000 Z20.000\r\n"
            "切削距離長 6mm\r\n"
            "14行\r\n"
            "\r\n"
            "仮定\r\n"
            "読み方 汎用\r\n"
            "数値 小数点なしは最小設定単位(小数点位置 3)\r\n"
            "ワーク座標系 G54(設定なし: オフセット0) G55(プログラムで設定)\r\n"
            "開始位置 不明\r\n"
            "原点位置 不明\r\n"
            "位置不明の移動 3回(距離・時間に含まず)\r\n"
            "固定サイクル 2ブロック 穴 2個 戻り量 0.600mm 逃げ量 0.250mm\r\n"
            "ドウェル 2.000秒\r\n"
            "工具交換 1回(1回 12.500秒)\r\n"
            "主軸起動 0回(1回 0.000秒)\r\n"
            "ブロックスキップ 無効\r\n"
            "早送り速度 X3000 Y3000 Z3000 mm/min(加減速なし)");
  EXPECT_EQ(session.boxes.Text2[1], "0100");
}

TEST_F(GeneralProfileTest, UnknownPositionsAreEmptyCellsInTheListing) {
  SetProgram({"G0X10.", "G92Y0", "G1Z-1.F100."});
  RunListingCommand(session);
  ASSERT_FALSE(session.Aborted());
  EXPECT_EQ(listing.Cell(1, 2), "");  // the start
  EXPECT_EQ(listing.Cell(1, 3), "");
  EXPECT_EQ(listing.Cell(1, 4), "");
  EXPECT_EQ(listing.Cell(2, 2), "10.000");
  EXPECT_EQ(listing.Cell(2, 3), "");
  EXPECT_EQ(listing.Cell(2, 4), "");
  EXPECT_EQ(listing.Cell(3, 3), "0.000");
  EXPECT_EQ(listing.Cell(4, 4), "-1.000");
}

TEST_F(GeneralProfileTest, ACycleHandsOutEveryMoveOfItsHoles) {
  Time({"G92X0Y0Z10.", "G81G99X10.Y0Z-5.R2.F100."});
  ASSERT_FALSE(session.Aborted());
  ASSERT_EQ(seen.steps.size(), 4u);
  EXPECT_TRUE(seen.steps[0].rapid);  // to the hole
  EXPECT_EQ(seen.steps[0].end, (Position3{10, 0, 10}));
  EXPECT_TRUE(seen.steps[1].rapid);  // to R
  EXPECT_EQ(seen.steps[1].end, (Position3{10, 0, 2}));
  EXPECT_FALSE(seen.steps[2].rapid);  // the drilling
  EXPECT_EQ(seen.steps[2].end, (Position3{10, 0, -5}));
  EXPECT_TRUE(seen.steps[3].rapid);  // back to R
  EXPECT_EQ(seen.last.end, (Position3{10, 0, 2}));
  EXPECT_EQ(seen.assumptions.holes, 1);
}

// Each hole has one move marked for the picture: the feed that reaches its bottom, whatever
// the way there (pecks, a back boring feeding up).
TEST_F(GeneralProfileTest, EachHolesFeedToItsBottomIsMarked) {
  struct HoleCase {
    const char* cycle;
    double bottom;
  };
  for (const HoleCase& c :
       {HoleCase{"G81Z-5.R2.", -5}, HoleCase{"G82Z-5.R2.P100", -5}, HoleCase{"G83Z-5.R2.Q2.", -5},
        HoleCase{"G73Z-5.R2.Q1.5", -5}, HoleCase{"G84Z-5.R2.", -5}, HoleCase{"G85Z-5.R2.", -5},
        HoleCase{"G76Z-5.R2.Q0.5", -5}, HoleCase{"G87Z-1.R-6.Q0.5", -1}}) {
    SCOPED_TRACE(c.cycle);
    seen.steps.clear();
    Time({"G92X0Y0Z10.", std::string("G98") + c.cycle + "X10.F100.", "X20.Y5.", "G80"});
    ASSERT_FALSE(session.Aborted()) << FirstBox();
    std::vector<PathStep> marked;
    for (const PathStep& step : seen.steps)
      if (step.hole) marked.push_back(step);
    ASSERT_EQ(marked.size(), 2u);
    EXPECT_EQ(marked[0].end, (Position3{10, 0, c.bottom}));
    EXPECT_EQ(marked[1].end, (Position3{20, 5, c.bottom}));
    EXPECT_FALSE(marked[0].rapid);
  }
}

// The frames reported are those the tool moved in or G92 set a position in, not one only
// selected on the way to another.
TEST_F(GeneralProfileTest, TheReportNamesTheFramesThatWereInUse) {
  struct FramesCase {
    std::vector<std::string> program;
    const char* frames;
  };
  const FramesCase cases[] = {
      {{"G54.1P5", "G0X0Y0Z5."}, "ワーク座標系 G54.1 P5(設定なし: オフセット0)"},
      {{"G55", "G56G0X0"}, "ワーク座標系 G56(設定なし: オフセット0)"},
      {{"G0X0", "G10L2P2X5.", "G55", "G92X0", "G57"},
       "ワーク座標系 G54(設定なし: オフセット0) G55(プログラムで設定)"},
      {{"G55G2X0Y0R1.F100.", "G54"}, "ワーク座標系 G55(設定なし: オフセット0)"},
      {{"G55", "G4P100"}, "ワーク座標系 なし"},
  };
  for (const FramesCase& c : cases) {
    SCOPED_TRACE(c.frames);
    window.boxes.clear();
    Time(c.program);
    ASSERT_FALSE(window.boxes.empty());
    EXPECT_NE(window.boxes.back().text.find(std::string("\r\n") + c.frames + "\r\n"),
              std::string::npos)
        << window.boxes.back().text;
  }
}

// The extents hold the positions the listing shows, in the frame in force at each line, and
// the path of each move between them; a frame change or G92 is no move.
struct ExtentsCase {
  const char* name;
  std::vector<std::string> lines;
  Position3 min, max;
  Known3 known;
  double minutes;
  bool startAtX1 = false;  // a start position X1 Y0 Z0 given
};

TEST_F(GeneralProfileTest, TheExtentsAreThePositionsTheListingShows) {
  const ExtentsCase cases[] = {
      // Start X1 in G54. G54 X0: 1 -> 0. G55 (offset X5) X0: the tool is at G55 X-5 before
      // the move, but the listing goes from X0 to X0; 5 mm of rapid are timed all the same.
      // X 0..1; Y and Z known from the start, never moved: 0. 1 + 5 mm at 3000.
      {"a frame change with its move",
       {"G10L2P2X5.", "G90G54G00X0.", "G55X0.", "M30"},
       {0, 0, 0},
       {1, 0, 0},
       {true, true, true},
       6.0 / 3000,
       true},
      // G54 X0 from 0. G54.1 P1 (offset X-10) X0: from G54.1 X10, shown X0 to X0, 10 mm.
      // G54 X5.: from G54 X-10, shown X0 to X5, 15 mm. X 0..5, 25 mm at 3000.
      {"G54.1 there and back",
       {"G10L20P1X-10.", "G90G54G00X0.Y0.Z0.", "G54.1P1X0.", "G54X5.", "M30"},
       {0, 0, 0},
       {5, 0, 0},
       {true, true, true},
       25.0 / 3000},
      // A frame change on a line of its own: the listing shows the tool at G55 X-5.
      {"a frame change alone",
       {"G10L2P2X5.", "G90G54G00X0.Y0.Z0.", "G55", "G00X0.", "M30"},
       {-5, 0, 0},
       {0, 0, 0},
       {true, true, true},
       5.0 / 3000},
      // G92 sets X0 at X10: the listing shows 10, then 0, then 5. Y and Z never move.
      {"G92 mid-program",
       {"G92X0Y0Z0", "G00X10.", "G92X0", "G00X5.", "M30"},
       {0, 0, 0},
       {10, 0, 0},
       {true, true, true},
       15.0 / 3000},
      // No move at all: the axes G92 states are known from then on.
      {"a dwell after G92",
       {"G92X0Y0Z10.", "G04X60.", "M30"},
       {0, 0, 10},
       {0, 0, 10},
       {true, true, true},
       1},
      // The start X1 Y0 Z0 renamed before any line shows it: X0 Y0 Z10 only.
      {"G92 renames the start",
       {"%", "O1", "G92X0Y0Z10.", "G04X60.", "M30"},
       {0, 0, 10},
       {0, 0, 10},
       {true, true, true},
       1,
       true},
      {"an axis G92 leaves unstated",
       {"G92X0Z10.", "G04X60.", "M30"},
       {0, 0, 10},
       {0, 0, 10},
       {true, false, true},
       1},
  };
  for (const ExtentsCase& c : cases) {
    SCOPED_TRACE(c.name);
    session.settings.General.StartKnown = c.startAtX1;
    session.settings.General.StartPosition = {1, 0, 0};
    Time(c.lines);
    ASSERT_FALSE(session.Aborted());
    EXPECT_EQ(seen.last.extentsKnown, c.known);
    for (std::size_t a = 0; a < 3; ++a) {
      if (!c.known[a]) continue;
      EXPECT_DOUBLE_EQ(seen.last.min[a], c.min[a]) << a;
      EXPECT_DOUBLE_EQ(seen.last.max[a], c.max[a]) << a;
    }
    EXPECT_NEAR(seen.last.minutes, c.minutes, 1e-12);
  }
}

TEST_F(GeneralProfileTest, AMoveAfterAFrameChangeIsDrawnFromTheLastLinesPosition) {
  Time({"G10L2P2X5.Y3.", "G90G54G00X0.Y0.Z0.", "G55X1."});
  ASSERT_FALSE(session.Aborted());
  ASSERT_FALSE(seen.steps.empty());
  // From where line 2 left the tool, as listed, to G55 X1; Y is G55's -3 now.
  EXPECT_EQ(seen.steps.back().start, (Position3{0, 0, 0}));
  EXPECT_EQ(seen.steps.back().end, (Position3{1, -3, 0}));
  EXPECT_EQ(seen.last.min, (Position3{0, -3, 0}));
  EXPECT_EQ(seen.last.max, (Position3{1, 0, 0}));
  // A continuation starting at this line goes to G55 first: its start in G55.
  EXPECT_EQ(seen.last.start, (Position3{-5, -3, 0}));
}

TEST_F(GeneralProfileTest, AMoveBesideAnAxisNobodyKnowsIsTimedButNotDrawn) {
  // Z is unknown: the X move takes its time, but drawing it would put it at some Z.
  Time({"G92X0Y0", "G00X10.", "G00Z5.", "G00X0."});
  ASSERT_FALSE(session.Aborted());
  ASSERT_EQ(seen.steps.size(), 1u);
  EXPECT_EQ(seen.steps[0].start, (Position3{10, 0, 5}));
  EXPECT_EQ(seen.steps[0].end, (Position3{0, 0, 5}));
  EXPECT_NEAR(seen.last.minutes, 20.0 / 3000, 1e-12);
  EXPECT_EQ(seen.assumptions.unknownMoves, 1);  // the move to Z5
}

TEST_F(GeneralProfileTest, TheStandardProfileLeavesEveryAxisKnown) {
  session.settings.ReadingProfile = kProfileStandard;
  Time({"%", "O1", "G92X0Y0Z0", "G90G1X1F100", "%"});
  ASSERT_FALSE(session.Aborted());
  EXPECT_EQ(seen.last.known, (Known3{true, true, true}));
  EXPECT_EQ(seen.last.startKnown, (Known3{true, true, true}));
  EXPECT_EQ(seen.last.stepCount, 0u);
}

// The golden cases' programs, with the minutes their READMEs work out by hand: the
// golden output shows whole minutes only.
struct GoldenCase {
  const char* folder;
  double minutes;
  void (*setUp)(GeneralSettings&);
};

TEST_F(GeneralProfileTest, TheGoldenProgramsTakeTheMinutesWorkedOutByHand) {
  const GoldenCase cases[] = {
      {"general-cam-style", 29.0 / 30 + 169.0 / 3000, [](GeneralSettings&) {}},
      {"general-hand-written", (102 + 20 * kPi) / 100 + 702.0 / 3000,
       [](GeneralSettings& g) {
         g.StartKnown = g.ReferenceKnown = true;
         g.StartPosition = g.ReferencePosition = {0, 0, 0};
       }},
      {"general-calculator-input", 165.0 / 150 + 121.0 / 3000,
       [](GeneralSettings& g) { g.CalculatorInput = true; }},
      {"general-semicolon-tabs", (72 + 30 * kPi) / 200 + 22.0 / 2000 + 12.0 / 60,
       [](GeneralSettings& g) {
         g.RapidRate = {6000, 6000, 2000};
         g.ToolChangeSeconds = 10;
       }},
  };
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.folder);
    session.settings.General = GeneralSettings{};
    c.setUp(session.settings.General);
    session.boxes.Text1[0] =
        std::string(KERUMO_SOURCE_DIR) + "/tests/golden/" + c.folder + "/prog.nc";
    RunTimeCommand(session);
    ASSERT_FALSE(session.Aborted());
    EXPECT_NEAR(seen.last.minutes, c.minutes, 1e-9);
  }
}

// Every accepted line: its text, where it ends and the time so far.
struct Lines : AnalysisObserver {
  struct Line {
    std::string text;
    Position3 end;
    Known3 known;
    double minutes;
    bool copied;
  };
  std::vector<Line> lines;
  void OnRunStart(int) override { lines.clear(); }
  void OnLineAccepted(const AcceptedLine& line) override {
    lines.push_back({std::string(line.text), line.end, line.known, line.minutes,
                     !line.restart || !line.restart->notCopied});
  }
};

TEST_F(GeneralProfileTest, TheProgramsEndIsNoPlaceForAFileToEnd) {
  Time({"G90G54G0X0Y0Z0", "G1X5.F100.", "X6.M30"});
  ASSERT_FALSE(session.Aborted());
  EXPECT_EQ(seen.canEnd, (std::vector<bool>{false, true, false}));
}

TEST_F(GeneralProfileTest, EachContinuationFileCarriesOnFromItsRestartBlock) {
  // The slot of O7001 three times; a file may end only outside it.
  const std::vector<std::string> program = {"%",
                                            "O7000",
                                            "G90 G17 G21 G40 G49 G80",
                                            "T3 M06",
                                            "G00 G54 X0. Y0. S1500 M03",
                                            "G43 Z10. H03 M08",
                                            "G01 Z-1. F100.",
                                            "M98 P27001",
                                            "Z-2.",
                                            "M98 P7001",
                                            "G00 Z10.",
                                            "M09",
                                            "M05",
                                            "G91 G28 Z0.",
                                            "M30",
                                            "O7001",
                                            "G01 X50.",
                                            "Y50.",
                                            "X0.",
                                            "Y0.",
                                            "M99",
                                            "%"};
  Lines original;
  session.observer = &original;
  Time(program);
  ASSERT_FALSE(session.Aborted());
  const std::vector<Lines::Line> whole = original.lines;

  window.boxes.clear();
  session.boxes.Text1[3] = dir.string() + "/out/";
  std::filesystem::create_directories(dir / "out");
  session.boxes.Text2[0] = "2";
  session.boxes.Text2[10].clear();
  RunSplitCommand(session);  // the files take the program's own number, 7000
  ASSERT_FALSE(session.Aborted()) << (window.boxes.empty() ? "" : window.boxes.back().text);
  EXPECT_EQ(createdFiles.text,
            "作成ファイル\r\n　" + dir.string() +
                "/out/O7000.nc　加工時間 4分　切削距離長 412mm　9行\r\n　" + dir.string() +
                "/out/O7001.nc\r\n　再開ブロック 3～11行目を生成　加工時間 2分　切削距離長 200mm"
                "　6行");

  // The copied lines of the original from the one after the end of the first file.
  std::vector<Lines::Line> rest;
  bool after = false;
  for (const Lines::Line& l : whole) {
    if (after && l.copied) rest.push_back(l);
    after = after || l.text == "Z-2.";
  }
  Lines continuation;
  session.observer = &continuation;
  session.boxes.Text1[0] = dir.string() + "/out/O7001.nc";
  RunTimeCommand(session);
  ASSERT_FALSE(session.Aborted());
  const std::vector<Lines::Line>& read = continuation.lines;
  ASSERT_GE(read.size(), 10u);
  EXPECT_EQ(read[9].text, "G01 Z-2.000 F30");  // the plunge ends the restart block
  EXPECT_EQ(read[9].known, (Known3{true, true, true}));
  // The call is not copied: its modes come in a line of their own, then the subprogram.
  ASSERT_EQ(read[10].text, "G01 F100.");
  const std::size_t first = 11;
  ASSERT_GE(read.size(), first + rest.size());
  for (std::size_t i = 0; i < rest.size(); ++i) {
    SCOPED_TRACE(rest[i].text);
    EXPECT_EQ(read[first + i].text, rest[i].text);
    EXPECT_EQ(read[first + i].end, rest[i].end);
    EXPECT_EQ(read[first + i].known, rest[i].known);
    // The remaining time of the original, after the plunge of CutDepth at PlungeFeed.
    EXPECT_NEAR(read[first + i].minutes - read[9].minutes, rest[i].minutes - 4.12, 1e-9);
  }
}

TEST_F(GeneralProfileTest, AProgramThatSetsItsPositionWithG92IsNotSplit) {
  SetProgram({"G92X0Y0Z10.", "G1Z-1.F10.", "X50.", "Y50.", "X0.", "Y0.", "M30"});
  session.boxes.Text1[3] = dir.string() + "/";
  session.boxes.Text2[0] = "5";
  RunSplitCommand(session);
  EXPECT_TRUE(session.Aborted());
  ASSERT_FALSE(window.boxes.empty());
  EXPECT_EQ(window.boxes.back().text.substr(0, window.boxes.back().text.find("\r\n")),
            "3行目で分割できません。G92 で座標系を設定したプログラムは、再開ブロックで同じ位置に"
            "戻せないため汎用の読み方では分割できません。");
  // The file cut short does not stay.
  EXPECT_FALSE(std::filesystem::exists(dir / "O5000.nc"));
}

// A split file holds a subprogram's lines in place of its call: words beside the call would
// be lost, so such a program is not split; a call alone, numbered or repeated, is.
TEST_F(GeneralProfileTest, ACallBesideOtherWordsIsNotSplit) {
  struct Case {
    const char* call;
    const char* subprogramEnd;
    const char* refusal;  // the line that is refused, or none
  } const cases[] = {
      {"M98 P8001", "M99", nullptr},          {"N20 M98 P8001 L2", "M99", nullptr},
      {"M05 M98 P8001", "M99", "7行目"},      {"G00 X5. M98 P8001", "M99", "7行目"},
      {"M98 P8001", "G00 Z5. M99", "15行目"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    SetProgram({"%", "O8000", "G90 G54 G00 X0. Y0. S1000 M03", "G43 Z10. H01", "G01 Z-1. F100.",
                "X50.", c.call, "Y50.", "X0.", "Y0.", "G00 Z10.", "M30", "O8001", "G01 Y10.",
                c.subprogramEnd, "%"});
    std::filesystem::remove_all(dir / "out");
    std::filesystem::create_directories(dir / "out");
    session.boxes.Text1[3] = dir.string() + "/out/";
    session.boxes.Text2[0] = "5";
    session.boxes.Text2[10].clear();
    window.boxes.clear();
    RunSplitCommand(session);
    if (!c.refusal) {
      EXPECT_FALSE(session.Aborted()) << (window.boxes.empty() ? "" : window.boxes.back().text);
      continue;
    }
    EXPECT_TRUE(session.Aborted());
    ASSERT_FALSE(window.boxes.empty());
    EXPECT_EQ(window.boxes.back().text.substr(0, window.boxes.back().text.find("\r\n")),
              std::string(c.refusal).append(
                  "で分割できません。M98・M99 と同じブロックにある他の指令は分割したファイルに"
                  "書けないため、M98・M99 を別のブロックにして下さい。"));
    EXPECT_TRUE(std::filesystem::is_empty(dir / "out"));
  }
}

}  // namespace
}  // namespace kerumo::test
