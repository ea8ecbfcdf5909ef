// SPDX-License-Identifier: MIT
// The analyser's rules and figures, driven through the machining-time command.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "analyser/analysis_state.h"
#include "analyser/observer.h"
#include "commands/commands.h"
#include "fake_windows.h"

namespace kerumo::test {
namespace {

// Feeds short NC programs through the machining-time command and checks what comes out: the
// message boxes, the text boxes, the log and the figures of the accepted lines. A test loads its
// lines into the session and runs the command; the fake window collects the boxes in order, while
// an observer hooked into the session keeps a copy of the latest accepted line. The fixture's
// session lives through a whole test, so boxes, remembered answers and options carry over from one
// run to the next. A test that runs the command again therefore clears the boxes before it looks
// at the first one.
constexpr double kPi = 3.14159265358979;

// Keeps the figures of the last accepted line.
struct LastLine : AnalysisObserver {
  // After a fault this still holds the line before the refused one, since a refused line is not
  // reported as accepted. It also outlives a run, so a stale value can pass for a new one unless
  // it is reset.
  AcceptedLine last;
  void OnLineAccepted(const AcceptedLine& line) override { last = line; }
};

// Adds the observer to the session fixture. GoogleTest builds a new fixture for each test, so
// neither figures nor boxes leak from one test into another, though they do between runs inside
// one test.
class AnalyserTest : public SessionFixture {
 protected:
  LastLine seen;
  void SetUp() override {
    SessionFixture::SetUp();
    // The session gets a plain pointer to a member of the fixture, which stays valid for all runs
    // of the test.
    session.observer = &seen;
  }
  // Runs the time command on the lines and returns the first box's text.
  std::string FirstBox(const std::vector<std::string>& lines) {
    // Boxes of an earlier run are not removed here, so without a clear by the caller the text
    // returned is that of the earlier run's first box. An empty string means that no box was shown
    // at all.
    SetProgram(lines);
    RunTimeCommand(session);
    return window.boxes.empty() ? "" : window.boxes.front().text;
  }
};

// Builds the text of a fault box: line number, head, CRLF, the program line and, if there is a
// rule, another CRLF and the rule. The heads start with 行目 because the number is put straight in
// front: 4 and "行目に単独の点が有ります。" give "4行目に単独の点が有ります。". With an empty rule the text ends after the
// program line, without a trailing CRLF.
std::string Fault(int line, const std::string& head, const std::string& text,
                  const std::string& rule) {
  std::string s = std::to_string(line) + head + "\r\n" + text;
  if (!rule.empty()) s += "\r\n" + rule;
  return s;
}

const char* const kTimeFailed = "加工時間の計算ができませんでした。";
const char* const kRebuild =
    "必要な場合は、Form1ｺｰﾄﾞ→ｵﾌﾞｼﾞｪｸﾄForm→ﾌﾟﾛｼｰｼﾞｬLoadの設定変更後に実行ファイルを作成して下さい。";
const char* const kPair = "注記開始文字と注記終了文字は一対でなければなりません。(同行)";
const char* const kOnce = "コードは一行に一つでなければなりません。";
const char* const kNeedFeed = "送り(１０超過)の設定が必ず必要です。";

// One program and the full text of the first box it must raise. The failure box that follows is
// the same for all cases and is checked in the loop.
struct FaultCase {
  const char* name;
  std::vector<std::string> lines;
  std::string expected;
};

// Lines 1 to 3 of a well-formed start: head, program number, origin.
std::vector<std::string> Start(std::vector<std::string> rest) {
  std::vector<std::string> lines = {"%", "O1", "G92X0Y0Z0"};
  lines.insert(lines.end(), rest.begin(), rest.end());
  return lines;
}

TEST_F(AnalyserTest, EveryRuleReportsItsFaultWithTheLineAndTheRule) {
  const std::vector<FaultCase> cases = {
      // Characters.
      {"tab", Start({"X1\tY"}),
       Fault(4, "行目に英数・記号でない文字が含まれています。⇒\t", "X1\tY", "")},
      {"double-byte in comment", Start({"(\x82\xa0)"}),
       Fault(4, "行目に英数・記号でない文字が含まれています。⇒あ", "(あ)", "")},
      {"second comment start before digit rule", Start({"(AB(1)"}),
       Fault(4, "行目に注記開始文字 ( が２つ以上あります。", "(AB(1)", kPair)},
      {"lone digit", Start({"1"}),
       Fault(4, "行目に単独の数値が有ります。⇒1", "1", "数値の前に英文字・記号が必要です。")},
      {"digit after comment", Start({"()1"}),
       Fault(4, "行目に数値を持てない文字が有ります。⇒)", "()1", kRebuild)},
      {"lone sign", Start({"-"}),
       Fault(4, "行目に単独のプラスかマイナスが有ります。⇒-", "-",
             "プラスかマイナスの前に英文字・記号が必要です。")},
      {"second sign", Start({"X+-1"}),
       Fault(4, "行目の文字 X の数値の途中にプラスかマイナスが有ります。⇒-", "X+-1",
             "プラス・マイナスは数値の先頭でなければなりません。")},
      {"sign on G", Start({"G-1"}),
       Fault(4, "行目にプラス・マイナスを持てない文字が有ります。⇒G", "G-1", kRebuild)},
      {"lone point", Start({"."}),
       Fault(4, "行目に単独の点が有ります。", ".", "点の前に英文字・記号が必要です。")},
      {"second point", Start({"X1.2.3"}),
       Fault(4, "行目の文字 X の数値は点が重複しています。", "X1.2.3",
             "点は数値に一つだけの使用でなければなりません。")},
      {"point on G", Start({"G1.5"}),
       Fault(4, "行目に点を持てない文字が有ります。⇒G", "G1.5", kRebuild)},
      {"before head (head rule first)",
       {"G1", "%"},
       Fault(1, "行目はファイル先頭・最後文字 % 以前の文字となります。⇒G", "G1",
             "ファイル先頭・最後文字はファイルの最初か、最後の文字でなければなりません。")},
      {"after tail",
       {"%", "O1", "%", " ", "M30"},
       Fault(5, "行目以降は２つ目のファイル先頭・最後文字 % 以降の文字となります。⇒M", "M30",
             "ファイル先頭・最後文字はファイルの最初か、最後の文字でなければなりません。")},
      {"before program number",
       {"%", "G1"},
       Fault(
           2, "行目はプログラム番号文字 O 以前の文字となります。⇒G", "G1",
           "プログラム番号文字はファイルの最初の文字でなければなりません。(ファイル先頭文字以降)")},
      {"second program number", Start({"O2"}),
       Fault(4, "行目に２つ目のプログラム番号文字 O があります。", "O2",
             "プログラム番号文字はファイルに一つでなければなりません。")},
      {"program number without digits",
       {"%", "O"},
       Fault(2, "行目のプログラム番号文字 O に番号(数値)がありません。", "O", "")},
      {"comment end alone", Start({"M3)"}),
       Fault(4, "行目に注記開始文字 ( がありません。", "M3)", kPair)},
      {"comment not closed", Start({"(ABC"}),
       Fault(4, "行目に注記終了文字 ) がありません。", "(ABC", kPair)},
      // Words; a fault in the first word hides later ones.
      {"code without value", Start({"G X1.2.3"}),
       Fault(4, "行目のコード G に数値が有りません。", "G X1.2.3",
             "コードには必ず数値が必要です。")},
      {"axis sign only", Start({"G1X-"}),
       Fault(4, "行目のコード X に数値が有りません。", "G1X-", "コードには必ず数値が必要です。")},
      {"code twice", Start({"G90G90"}),
       Fault(4, "行目のコード G90 が重複しています。", "G90G90", kOnce)},
      {"second origin", Start({"M3", "G092X0Y0Z0"}),
       Fault(5, "行目のコード G92 が重複しています。", "G092X0Y0Z0",
             "原点設定はファイルに一つでなければなりません。")},
      {"feed zero", Start({"F0"}),
       Fault(4, "行目のコード F の数値がゼロになっています。", "F0",
             "コードの数値は１０以上でなければなりません。")},
      {"feed one digit", Start({"F05"}),
       Fault(4, "行目のコード F の数値が一桁になっています。⇒05", "F05", kRebuild)},
      {"feed twice", Start({"F100F200"}),
       Fault(4, "行目のコード F が重複しています。", "F100F200", kOnce)},
      {"axis twice", Start({"G1X1.Y2.X3."}),
       Fault(4, "行目のコード X が重複しています。", "G1X1.Y2.X3.", kOnce)},
      // Blocks.
      {"both distance codes", Start({"G90G91"}),
       Fault(4, "行目にアブソコード G90とインクコード G91 があります。", "G90G91",
             "どちらか一つが一行に一つでなければなりません。")},
      {"G0 with G2", Start({"G2G0"}),
       Fault(4, "行目のコード G0 と他の移動コードとが重複しています。", "G2G0",
             "移動コードは一行に一つでなければなりません。")},
      {"G1 with G3", Start({"G3G1"}),
       Fault(4, "行目のコード G1 と他の移動コードとが重複しています。", "G3G1",
             "移動コードは一行に一つでなければなりません。")},
      {"G2 with G3", Start({"G3G2"}),
       Fault(4, "行目のコード G2 と他の移動コードとが重複しています。", "G3G2",
             "移動コードは一行に一つでなければなりません。")},
      {"two planes", Start({"G17 G19"}),
       Fault(4, "行目のコード G17 と他の平面指定コードとが重複しています。", "G17 G19",
             "平面指定コードは一行に一つでなければなりません。")},
      {"origin after a move",
       {"%", "O1", "G91G0X1.", "G92X0Y0Z0"},
       Fault(4, "行目のコード G92 以前に移動を開始しています。", "G92X0Y0Z0",
             "原点設定は移動の前でなければなりません。")},
      {"origin with centre",
       {"%", "O1", "G92X0Y0Z0I0"},
       Fault(3, "行目のコード G92 に I か J か K が含まれています。", "G92X0Y0Z0I0",
             "原点設定には中心位置指定は不要です。")},
      {"origin without Z",
       {"%", "O1", "G92X0Y0"},
       Fault(3, "行目のコード G92 に X か Y か Z が含まれていません。", "G92X0Y0",
             "原点設定には３軸の設定がなければなりません。")},
      {"arc without feed", Start({"G90G17G2X10.Y0I5."}),
       Fault(4, "行目のコード G2 か G3 に送り F が設定されていません。", "G90G17G2X10.Y0I5.",
             kNeedFeed)},
      {"arc without plane", Start({"F100", "G90G2X10.Y0I5."}),
       Fault(5, "行目のコード G2 か G3 に平面指定 G17 か G18 か G19 が設定されていません。",
             "G90G2X10.Y0I5.", "平面指定が必ず必要です。")},
      {"move without motion code", Start({"X10."}),
       Fault(4, "行目にコード G0 か G1 か G2 か G3 が含まれていません。", "X10.",
             "移動コードの設定が必ず必要です。")},
      {"centre word on a line", Start({"G90G1F100", "I0"}),
       Fault(5, "行目のコード G0 か G1 に I か J か K が含まれています。", "I0",
             "中心位置指定は不要です。")},
      {"G1 without feed", Start({"G90G1X10."}),
       Fault(4, "行目のコード G1 に送り F が設定されていません。", "G90G1X10.", kNeedFeed)},
      {"no distance code", Start({"G0X10."}),
       Fault(4, "行目にアブソコード G90 かインクコード G91 が含まれていません。", "G0X10.",
             "アブソコードかインクコードの設定が必ず必要です。")},
      {"absolute start without origin",
       {"%", "O1", "G90G0X0Y0"},
       Fault(3, "行目がアブソコード G90 になっています。", "G90G0X0Y0",
             "移動の開始をアブソコードから行う時は、原点設定が必ず必要です。")},
      {"incremental to absolute",
       {"%", "O1", "G91G0X10.", "G90X0"},
       Fault(4, "行目にインクコード G91 からアブソコード G90 に変更しています。", "G90X0",
             "インクコードから始まるファイルはアブソコードへ変更できません。")},
      // Arcs.
      {"A1 normal centre", Start({"G90G17G2X0Y10.I-10.K1.F100"}),
       Fault(4, "行目のコード G2 か G3 の平面指定 G17 で K が含まれています。",
             "G90G17G2X0Y10.I-10.K1.F100",
             "平面指定に対して不要な中心位置指定があってはいけません。")},
      {"A2 zero centre words", Start({"G90G17G2X10.I0J0F100"}),
       Fault(4, "行目のコード G2 か G3 の平面指定 G17 で I か J が含まれていません。",
             "G90G17G2X10.I0J0F100",
             "平面指定にあった中心位置指定が必ず１つはなければなりません(ゼロ以外)。")},
      {"A3 end on centre",
       {"%", "O1", "G92X10.Y0Z0", "G90G17G2X0Y0I-10.F100"},
       Fault(4, "行目のコード G2 か G3 の終点が円弧中心になっています。", "G90G17G2X0Y0I-10.F100",
             "円弧中心以外の点を指定しなければなりません。")},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    window.boxes.clear();
    // A leftover value, so that the empty box expected below proves that the failed run cleared
    // it.
    session.boxes.Text2[10] = "7";
    EXPECT_EQ(FirstBox(c.lines), c.expected);
    // Exactly two boxes: the fault, then the notice that the time could not be worked out. A fault
    // stops the run, so no second fault may follow.
    ASSERT_EQ(window.boxes.size(), 2u);
    EXPECT_EQ(window.boxes[0].style, 4112);
    EXPECT_EQ(window.boxes[0].title, "ケルモ");
    EXPECT_EQ(window.boxes[1].text, "加工時間の計算ができませんでした。");
    EXPECT_EQ(session.boxes.Text2[10], "");
  }
}

// Every mix of the distance, motion and plane codes in one line, against the modes worked out
// here group by group: one code sets its mode, none keeps it, two show the group's fault
// (naming its lowest code), the groups in that order.
TEST_F(AnalyserTest, EveryMixOfModalCodesSetsTheModesOrShowsTheFirstClash) {
  // The index is the bit of the code in `mix`, and the codes of a group lie side by side, lowest
  // first. The shifts and masks below depend on this order.
  const char* const codes[9] = {"G90", "G91", "G0", "G1", "G2", "G3", "G17", "G18", "G19"};
  // Before the line: incremental, linear, the ZX plane.
  constexpr std::uint8_t kBefore[3] = {kDistanceIncremental, kMotionLinear, kPlaneZx};
  // 9 codes give 512 mixes. Mix 0 yields an empty line, which must be accepted and leave all three
  // modes as they were.
  for (unsigned mix = 0; mix < 512; ++mix) {
    std::string text;
    // Last code first, so that the order of the text is not the order of the groups.
    for (int k = 8; k >= 0; --k)
      if (mix >> k & 1) text += codes[k];
    SCOPED_TRACE(text);
    std::string fault;
    std::uint8_t modes[3] = {kBefore[0], kBefore[1], kBefore[2]};
    // `first` is the group's lowest bit, `count` its number of codes and `base` the mode of its
    // first code. The mode constants of a group must be consecutive in the order of `codes`,
    // because a mode is worked out as base plus offset. The distance group has no head since its
    // message is worded differently and built separately.
    const struct {
      int first, count;
      std::uint8_t base;
      const char* head;
      const char* advice;
    } groups[3] = {
        {0, 2, kDistanceAbsolute, "", "どちらか一つが一行に一つでなければなりません。"},
        {2, 4, kMotionRapid, "と他の移動コードとが重複しています。",
         "移動コードは一行に一つでなければなりません。"},
        {6, 3, kPlaneXy, "と他の平面指定コードとが重複しています。",
         "平面指定コードは一行に一つでなければなりません。"},
    };
    // Stops at the first clash: a line with G90, G91, G0 and G1 must show the distance fault and
    // say nothing of the motion codes.
    for (int g = 0; g < 3 && fault.empty(); ++g) {
      // Example: G1 with G3 is mix 40 (bits 3 and 5). Shifted by 2 and masked with 15 it gives 10,
      // whose lowest set bit is 1, so the fault names codes[2 + 1], G1.
      const unsigned bits = mix >> groups[g].first & ((1u << groups[g].count) - 1);
      if (bits == 0) continue;
      const int lowest = std::countr_zero(bits);
      // Clearing the lowest set bit leaves zero just when a single code is present. For 10 it
      // leaves 8, hence a clash.
      if ((bits & (bits - 1)) == 0) {
        modes[g] = static_cast<std::uint8_t>(groups[g].base + lowest);
      } else if (g == 0) {
        fault = Fault(5, "行目にアブソコード G90とインクコード G91 があります。", text,
                      groups[g].advice);
      } else {
        fault = Fault(
            5,
            std::string("行目のコード ") + codes[groups[g].first + lowest] + " " + groups[g].head,
            text, groups[g].advice);
      }
    }
    window.boxes.clear();
    // Without the reset, the number 5 left by the previous mix could pass for a result of this
    // one.
    seen.last = {};
    const std::string box = FirstBox(Start({"G91G1G18F100", text}));
    if (!fault.empty()) {
      EXPECT_EQ(box, fault);
      EXPECT_EQ(seen.last.number, 4);
      continue;
    }
    // The box is not compared here: the program has a single %, so the run still ends with a
    // whole-file fault. The accepted line is what shows that the codes themselves passed.
    EXPECT_EQ(seen.last.number, 5);
    EXPECT_EQ(seen.last.distance, modes[0]);
    EXPECT_EQ(seen.last.motion, modes[1]);
    EXPECT_EQ(seen.last.plane, modes[2]);
  }
}

TEST_F(AnalyserTest, LinesPastTheLengthLimitAndTheAbortNote) {
  SetProgram({"%", "O1", "(" + std::string(252, 'A') + ")", "(" + std::string(253, 'A') + ")"});
  session.Log() = "作成ファイル";
  RunTimeCommand(session);
  ASSERT_EQ(window.boxes.size(), 2u);
  EXPECT_EQ(window.boxes[0].text, "4行目の文字数が254を越えています。");
  // The note is appended on a new line, keeping what the log held before.
  EXPECT_EQ(session.Log(), "作成ファイル\r\n4行目で中断");
  EXPECT_FALSE(window.busy);
}

// An undecided character and its use with a number are two separate questions. A yes settles the
// first for the session; it does not answer the second, which N10 raises later.
TEST_F(AnalyserTest, QuestionsAreAskedOnceAndRemembered) {
  const std::vector<std::string> program = {"%", "O1", "N", "N", "%"};
  window.answers = {kAnswerYes};
  FirstBox(program);
  ASSERT_GE(window.boxes.size(), 1u);
  EXPECT_EQ(window.boxes[0].text,
            "3行目に使用が不明な文字が有ります。⇒N\r\nN\r\nこの文字 N "
            "が有っても加工に問題が出ませんか。");
  EXPECT_EQ(window.boxes[0].style, 4132);
  EXPECT_EQ(window.boxes[1].style, 4160);  // no second question: the report follows
  // The program has no moves, so the time is zero and is shown as "0", unlike the empty text after
  // a failure.
  EXPECT_EQ(session.boxes.Text2[10], "0");

  window.boxes.clear();
  FirstBox(program);  // the next run asks nothing
  EXPECT_EQ(window.boxes[0].style, 4160);

  window.boxes.clear();
  window.answers = {kAnswerNo};
  session.Log().clear();
  FirstBox({"%", "O1", "N10"});
  // A no ends the run like a fault: the question, the advice to change the file, then the failure
  // notice.
  ASSERT_EQ(window.boxes.size(), 3u);
  EXPECT_EQ(window.boxes[0].text,
            "3行目に数値を持つ文字が有ります。⇒N\r\nN10\r\nこの文字 N "
            "に数値が付いても加工に問題が出ませんか。");
  EXPECT_EQ(window.boxes[1].text, "分割するファイルを変更して下さい。");
  EXPECT_EQ(window.boxes[1].style, 4112);
  EXPECT_EQ(window.boxes[2].text, "加工時間の計算ができませんでした。");
  // The line break is written even when the log was empty.
  EXPECT_EQ(session.Log(), "\r\n3行目で中断");
}

TEST_F(AnalyserTest, HeadTailOptionOffMakesTheCharacterUndecided) {
  // The run takes up a pending value: 2 has become 0 by the time it ends. While the option is off,
  // % has no set meaning and is asked about like N.
  session.settings.HeadTailCharOption = 2;  // switched off, pending
  window.answers = {kAnswerNo};
  EXPECT_EQ(FirstBox({"%", "O1", "%"}),
            "1行目に使用が不明な文字が有ります。⇒%\r\n%\r\nこの文字 % "
            "が有っても加工に問題が出ませんか。");
  EXPECT_EQ(session.settings.HeadTailCharOption, 0);
  session.settings.HeadTailCharOption = 3;  // on again
  window.boxes.clear();
  // With the option on again % is the head and tail mark once more, so the earlier no has no
  // effect and the report comes first.
  FirstBox({"%", "O1", "%"});
  EXPECT_EQ(window.boxes[0].style, 4160);
}

// Expected running totals after the last accepted line. Rapid moves add to the minutes but not to
// the millimetres.
struct Figures {
  const char* name;
  std::vector<std::string> lines;
  double minutes;
  double millimetres;
};

TEST_F(AnalyserTest, MovesAddTheirTimeAndDistance) {
  // Rapid moves run at 3000 mm/min, feed moves at F. The linear case is a 60-80-100 triangle, 100
  // mm at F100, one minute. A turn of radius r with depth change z is taken as pi*sqrt(4r² +
  // z²/8), here with r = 5 and z = 2; the textbook helix length would miss the tolerance. On one
  // ray the turn uses the start radius, 2*pi*10. Without a decimal point a value is in
  // thousandths, so Z-5000 is 5 mm.
  const std::vector<Figures> cases = {
      {"rapid", {"%", "O1", "G91G0X3000.", "%"}, 1.0, 0.0},
      {"linear", {"%", "O1", "F100", "G91G1X60.Y80.", "%"}, 1.0, 100.0},
      {"quarter arc",
       {"%", "O1", "G92X10.Y0Z0", "G90G17G3X0Y10.I-10.F100", "%"},
       15.70796326794895 / 100,
       15.70796326794895},
      {"full circle",
       {"%", "O1", "G92X0Y0Z0", "G90G17G2I10.F100", "%"},
       0.628318530717958,
       62.8318530717958},
      {"helical turn",
       {"%", "O1", "F100", "G17G91G3Z-2.I-5.", "%"},
       kPi * std::sqrt(100.5) / 100,
       kPi * std::sqrt(100.5)},
      {"same ray counter-clockwise is a full turn",
       {"%", "O1", "G92X10.Y0Z0", "G90G17G3X20.Y0I-10.F100", "%"},
       0.628318530717958,
       62.8318530717958},
      {"implied decimal point", {"%", "O1", "F100", "G91G1Z-5000", "%"}, 0.05, 5.0},
  };
  for (const Figures& c : cases) {
    SCOPED_TRACE(c.name);
    window.boxes.clear();
    FirstBox(c.lines);
    EXPECT_NEAR(seen.last.minutes, c.minutes, 1e-12);
    EXPECT_NEAR(seen.last.millimetres, c.millimetres, 1e-12);
  }
  // The figures the rules state exactly.
  FirstBox({"%", "O1", "G91G0X3000.", "%"});
  EXPECT_EQ(seen.last.minutes, 1.0);
  FirstBox({"%", "O1", "G92X10.Y0Z0", "G90G17G3X0Y10.I-10.F100", "%"});
  // Five times the 15-digit pi. DOUBLE_EQ allows four units in the last place, and a pi of full
  // double precision would be about nine away, so the analyser has to use the short constant as
  // well.
  EXPECT_DOUBLE_EQ(seen.last.millimetres, 15.70796326794895);
  EXPECT_EQ(seen.last.max[1], 10.0);
}

// A value is the nearest number to its whole text, however many digits it has; past 15
// digits a one-pass sum of the digits would no longer be exact.
TEST_F(AnalyserTest, ValuesOfAnyLengthAreTheNearestNumber) {
  struct Value {
    const char* text;
    double mm;
  };
  // Axis values without a point are thousandths, those with one are millimetres. 1234567890123456
  // has to be read whole and then divided once by 1000. The long 0.1000... text is the expansion
  // of the double nearest 0.1 and must give exactly that double, hence EXPECT_EQ without a
  // tolerance.
  const std::vector<Value> axes = {
      {"1000", 1.0},
      {"-25", -0.025},
      {"+.5", 0.5},
      {"123456789012345", 123456789012.345},
      {"1234567890123456", 1234567890123456.0 / 1000},
      {"-12345678901234567890", -12345678901234567890.0 / 1000},
      {"0.1000000000000000055511151231257827", 0.1},
      {"00000000000000000001.", 1.0},
  };
  for (const Value& v : axes) {
    SCOPED_TRACE(v.text);
    FirstBox({"%", "O1", std::string("G92X") + v.text + "Y0Z0", "%"});
    EXPECT_EQ(seen.last.startPosition[0], v.mm);
  }
  // Long G and F values with leading zeros; the one-digit fault shows the text as written.
  FirstBox({"%", "O1", "G0000000000000000092X1000Y0Z0F00000000000000000100", "%"});
  EXPECT_EQ(seen.last.startPosition[0], 1.0);
  EXPECT_EQ(seen.last.feedRate, 100.0);
  window.boxes.clear();
  EXPECT_EQ(FirstBox(Start({"F0000000000000000009"})),
            Fault(4, "行目のコード F の数値が一桁になっています。⇒0000000000000000009",
                  "F0000000000000000009", kRebuild));
}

TEST_F(AnalyserTest, ClockwiseArcBulgesOnAllFourSides) {
  // From (10, 0) clockwise round (0, 0) to (0, 10) is three quarters of a turn, 15*pi mm, passing
  // (0, -10) and (-10, 0). Neither point is in the program, so limits taken from the end points
  // alone would give minimums of 0.
  FirstBox({"%", "O1", "G92X10.Y0Z0", "G90G17G2X0Y10.I-10.F100", "%"});
  EXPECT_NEAR(seen.last.millimetres, 15 * kPi, 1e-9);
  EXPECT_EQ(seen.last.min[0], -10.0);
  EXPECT_EQ(seen.last.max[0], 10.0);
  EXPECT_EQ(seen.last.min[1], -10.0);
  EXPECT_EQ(seen.last.max[1], 10.0);
}

TEST_F(AnalyserTest, RadiusWarningAllowsTwoUnitsOfTheLastDigit) {
  const std::string warning =
      "4行目のコード G2 か G3 の始点と終点の半径があいません。\r\n始点半径 10.000 終点半径 "
      "10.003\r\n"
      "G90G17G3X0Y10.003I-10.F100\r\n加工時にエラーとなる可能性があります。";
  // The centre is (0, 0), so the radii are 10.000 and 10.003, a gap of 0.003. The run below has
  // 0.002 and passes. The closing G0 returns to the start; without it the return warning would be
  // the first box of the second run.
  EXPECT_EQ(FirstBox({"%", "O1", "G92X10.Y0Z0", "G90G17G3X0Y10.003I-10.F100", "G0X10.Y0", "%"}),
            warning);
  EXPECT_EQ(session.boxes.Text2[10], "1");  // a warning: the run goes on
  window.boxes.clear();
  FirstBox({"%", "O1", "G92X10.Y0Z0", "G90G17G3X0Y10.002I-10.F100", "G0X10.Y0", "%"});
  EXPECT_EQ(window.boxes[0].style, 4160);
}

TEST_F(AnalyserTest, ClockwiseArcOnOneRayWarnsThenFailsTheDivision) {
  // Start and end lie on one ray from the centre, at radii 10 and 20. The radius warning comes
  // first and does not stop the run; the division error does. Counter-clockwise the same points
  // make a full turn.
  FirstBox({"%", "O1", "G92X10.Y0Z0", "G90G17G2X20.Y0I-10.F100", "%"});
  ASSERT_EQ(window.boxes.size(), 3u);
  // Compares just the first line of the warning; its radii and program line are left out.
  EXPECT_EQ(window.boxes[0].text.substr(0, window.boxes[0].text.find("\r\n")),
            "4行目のコード G2 か G3 の始点と終点の半径があいません。");
  EXPECT_EQ(window.boxes[1].text,
            "4行目でエラーが発生しました。 0 で除算しました。\r\nG90G17G2X20.Y0I-10.F100");
  EXPECT_EQ(window.boxes[2].text, "加工時間の計算ができませんでした。");
}

// A pocket: approach, helical entry at (15, 0), a rounded rectangle from (10, 0) with four
// quarter arcs of radius 10, retract. Feed 100, rapid 3000.
//   rapid: 10 + 45 + 52 + 10 = 117 mm -> 0.039 min
//   feed:  Z5 plunge 5 + helix pi*sqrt(4*25 + 4/8) + 4 sides of 30 + 4 quarter arcs of 5pi
TEST_F(AnalyserTest, WholePocketProgramReportsExactly) {
  const std::vector<std::string> pocket = {"%",
                                           "O100",
                                           "(POCKET)",
                                           "G92X0Y0Z50.",
                                           "G90G17G00X10.Y0",
                                           "Z5.",
                                           "G01Z0F100",
                                           "G91G03Z-2.I5.",
                                           "G90G01X40.",
                                           "G03X50.Y10.J10.",
                                           "G01Y40.",
                                           "G03X40.Y50.I-10.",
                                           "G01X10.",
                                           "G03X0Y40.J-10.",
                                           "G01Y10.",
                                           "G03X10.Y0I10.",
                                           "G00Z50.",
                                           "X0Y0",
                                           "M30",
                                           "%"};
  FirstBox(pocket);
  // About 219.33 mm, which the report shows as 219. Together with the rapid moves it takes about
  // 2.23 minutes, shown as 3 in the text box because the time is rounded up.
  const double feed = 5 + kPi * std::sqrt(100.5) + 120 + 20 * kPi;
  EXPECT_NEAR(seen.last.millimetres, feed, 1e-9);
  EXPECT_NEAR(seen.last.minutes, 0.039 + feed / 100, 1e-12);
  // A single box proves that there was no return warning: the program ends at X0 Y0 Z50, where G92
  // placed the start. The minimum of Y-5.000 comes from the helix of radius 5 round (15, 0).
  ASSERT_EQ(window.boxes.size(), 1u);
  EXPECT_EQ(window.boxes[0].style, 4160);
  EXPECT_EQ(window.boxes[0].text,
            "開始位置 X0.000 Y0.000 Z50.000\r\n最小値 X0.000 Y-5.000 Z-2.000\r\n"
            "最大値 X50.000 Y50.000 Z50.000\r\n切削距離長 219mm\r\n20行");
  EXPECT_EQ(session.boxes.Text2[10], "3");
  EXPECT_EQ(session.boxes.Text2[1], "100");
}

TEST_F(AnalyserTest, ReturnWarningAndRoundingUp) {
  // The return check works at the three decimals shown: 0.0006 rounds to 0.001 and warns, while
  // 0.0004 rounds to 0.000 and counts as back at the start.
  FirstBox({"%", "O1", "F100", "G91G1X.0006", "%"});
  ASSERT_EQ(window.boxes.size(), 2u);
  EXPECT_EQ(window.boxes[0].text,
            "ファイルの最後が開始位置に戻っていません。\r\n開始位置 X0.000 Y0.000 Z0.000\r\n"
            "終了位置 X0.001 Y0.000 Z0.000");
  window.boxes.clear();
  FirstBox({"%", "O1", "F100", "G91G1X.0004", "%"});
  EXPECT_EQ(window.boxes.size(), 1u);

  FirstBox({"%", "O1", "F100", "G91G1X600.", "X-600.", "%"});
  // Must be exact: 1200 mm at F100 is 12 minutes, and the slightest excess would be rounded up to
  // 13. With 1201 mm the time is 12.01, which does show 13.
  EXPECT_EQ(seen.last.minutes, 12.0);
  EXPECT_EQ(session.boxes.Text2[10], "12");
  FirstBox({"%", "O1", "F100", "G91G1X600.5", "X-600.5", "%"});
  EXPECT_DOUBLE_EQ(seen.last.minutes, 12.01);
  EXPECT_EQ(session.boxes.Text2[10], "13");
}

TEST_F(AnalyserTest, WholeFileFaultsAtTheEnd) {
  // These rules can be judged only after the last line, so their texts carry no line number. A
  // single % fails because the mark is needed at both ends.
  EXPECT_EQ(FirstBox({"%", "O1"}),
            "ファイル先頭・最後文字 % "
            "がファイルの先頭または最後にありません。\r\nファイル先頭・最後文字数 1");
  window.boxes.clear();
  EXPECT_EQ(FirstBox({"%", " ", "%"}), "プログラム番号文字 O がありません。");
  window.boxes.clear();
  SetProgram({});  // an empty file: no line is read
  // Both options are switched off, otherwise the missing % and O would be faults. What remains is
  // a report of zeros.
  session.settings.HeadTailCharOption = 2;
  session.settings.ProgramNumberCharOption = 2;
  RunTimeCommand(session);
  ASSERT_EQ(window.boxes.size(), 1u);
  EXPECT_EQ(window.boxes[0].text,
            "開始位置 X0.000 Y0.000 Z0.000\r\n最小値 X0.000 Y0.000 Z0.000\r\n"
            "最大値 X0.000 Y0.000 Z0.000\r\n切削距離長 0mm\r\n0行");
}

TEST_F(AnalyserTest, ProgressEveryThousandLines) {
  std::vector<std::string> lines = {"%", "O1", "F100"};
  for (int i = 0; i < 1500; ++i) lines.push_back(i % 2 ? "G91G1X-10." : "G91G1X10.");
  lines.push_back("%");
  FirstBox(lines);
  // "計算中", then line 1000 at 997 moves of 0.1 minutes.
  ASSERT_EQ(window.refreshedTime.size(), 2u);
  EXPECT_EQ(window.refreshedTime[0], "計算中");
  EXPECT_EQ(window.refreshedTime[1], "99");
}

// A comment line of exactly `length` characters.
std::string CommentLine(std::size_t length) {
  std::string line(length, 'C');
  line.front() = '(';
  line.back() = ')';
  return line;
}

TEST_F(AnalyserTest, LineOf254CharactersPassesAnd255IsAFault) {
  SetProgram({"%", "O1", CommentLine(254), "%"});
  RunTimeCommand(session);
  ASSERT_EQ(window.boxes.size(), 1u);
  EXPECT_EQ(window.boxes[0].style, 4160);  // the report
  EXPECT_EQ(session.boxes.Text2[10], "0");

  window.boxes.clear();
  SetProgram({"%", "O1", CommentLine(255), "%"});
  RunTimeCommand(session);
  EXPECT_EQ(window.Texts(),
            (std::vector<std::string>{"3行目の文字数が254を越えています。", kTimeFailed}));
  EXPECT_EQ(window.boxes[0].style, 4112);
  EXPECT_EQ(session.boxes.Text2[10], "");
  EXPECT_EQ(session.Log(), "\r\n3行目で中断");
  // A run broken off by a fault must leave no file open.
  EXPECT_EQ(session.files.OpenCount(), 0);
}

TEST_F(AnalyserTest, LengthIsCountedInCharacters) {
  // 255 bytes holding one double-byte character are 254 characters: past the length rule,
  // the character itself is the fault.
  const std::string line = "(" + std::string(251, 'C') + "\x82\xA0)";
  ASSERT_EQ(line.size(), 255u);
  SetProgram({"%", "O1", line, "%"});
  RunTimeCommand(session);
  ASSERT_EQ(window.boxes.size(), 2u);
  // rfind from position 0 is a starts-with test. The rest of the box repeats the long line and is
  // not compared.
  EXPECT_EQ(window.boxes[0].text.rfind("3行目に英数・記号でない文字が含まれています。⇒あ\r\n", 0),
            0u)
      << window.boxes[0].text;
}

}  // namespace
}  // namespace kerumo::test
