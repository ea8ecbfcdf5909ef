// SPDX-License-Identifier: MIT
// The split command and the split writer: the checks, the plan, and the output files byte
// for byte.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>

#include "analyser/analysis_state.h"
#include "analyser/observer.h"
#include "commands/commands.h"
#include "commands/plot.h"
#include "commands/split_box_plan.h"
#include "core/fake_windows.h"
#include "core/system_text.h"

namespace kerumo::test {
namespace {

namespace fs = std::filesystem;

const std::string kRetype = "\r\n入力し直して下さい。ファイルの分割はできません。";
const std::string kClosing = "\r\nファイルの分割はできません。";

// The worked example: header, footer and a program that runs about 2.17 minutes before
// line 7 ends.
const std::vector<std::string> kExampleProgram = {"%",
                                                  "O1234",
                                                  "G92X0Y0Z50000",
                                                  "G90G17G00X10000Y10000",
                                                  "Z2000",
                                                  "G01Z-1000F20",
                                                  "X50000",
                                                  "Y50000",
                                                  "X10000",
                                                  "Y10000",
                                                  "G00Z50000",
                                                  "X0Y0",
                                                  "M30",
                                                  "%"};

class SplitTest : public SessionFixture {
 protected:
  std::string out;  // the write folder, with its separator

  void SetUp() override {
    SessionFixture::SetUp();
    fs::create_directories(dir / "out");
    out = (dir / "out").string() + "/";
    session.boxes.Text1[3] = out;
  }

  void SetExample() {
    SetProgram(kExampleProgram);
    session.boxes.Text1[1] = WriteFile("head.txt", CrLf({"G40G49G80"}));
    session.boxes.Text1[2] = WriteFile("foot.txt", CrLf({"M05", "M30", "%"}));
    SetNumbers({"5000", "5001"});
    session.boxes.Text2[0] = "2";
  }
  // Program-number boxes 1, 2, ... in order ("" leaves a box empty).
  void SetNumbers(const std::vector<std::string>& numbers) {
    for (std::size_t i = 1; i <= 9; ++i)
      session.boxes.Text2[i] = i <= numbers.size() ? numbers[i - 1] : "";
  }
  std::string Out(const std::string& name) { return ReadFile(out + name); }
  std::set<std::string> OutFiles() {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir / "out"))
      names.insert(e.path().filename().string());
    return names;
  }
  // The log line of one created file.
  std::string LogLine(const std::string& name, int minutes, int mm, int lines) {
    return "\r\n　" + out + name + "　加工時間 " + std::to_string(minutes) + "分　切削距離長 " +
           std::to_string(mm) + "mm　" + std::to_string(lines) + "行";
  }
};

// Records the mode of every run.
struct ModeRecorder : AnalysisObserver {
  std::vector<int> modes;
  void OnRunStart(int mode) override { modes.push_back(mode); }
};

TEST_F(SplitTest, WorkedExampleWritesBothFilesAndTheLog) {
  SetExample();
  RunSplitCommand(session);

  EXPECT_TRUE(window.boxes.empty()) << window.boxes[0].text;
  EXPECT_EQ(Out("O5000.nc"),
            CrLf({"%", "O1234", "G92X0Y0Z50000", "G90G17G00X10000Y10000", "Z2000", "G01Z-1000F20",
                  "X50000", "G00G90Z50000", "X0Y0", "M05", "M30", "%"}));
  EXPECT_EQ(Out("O5001.nc"), CrLf({"%", "O5001", "G40G49G80", "G92X0Y0Z50000", "G00G90X50000Y10000",
                                   "Z4000", "G01Z-1000F30", "G17G01Y50000F20", "X10000", "Y10000",
                                   "G00Z50000", "X0Y0", "M30", "%"}));
  EXPECT_EQ(OutFiles(), (std::set<std::string>{"O5000.nc", "O5001.nc"}));

  const std::string log =
      "作成ファイル" + LogLine("O5000.nc", 2, 43, 7) + LogLine("O5001.nc", 6, 120, 7);
  EXPECT_EQ(session.Log(), log);
  EXPECT_EQ(createdFiles.text, log);
  EXPECT_EQ(createdFiles.shows, 1);
  EXPECT_EQ(createdFiles.width, 7500);
  EXPECT_EQ(createdFiles.height, 4000);
  EXPECT_EQ(createdFiles.left, (19200 - 7500) / 2);
  EXPECT_EQ(createdFiles.top, (15360 - 4000) / 2);
  EXPECT_EQ(session.boxes.Text2[10], "9");
  EXPECT_EQ(session.tables.AnalysisMode(), 0);
  EXPECT_EQ(session.files.OpenCount(), 0);

  // A second split adds its log below the first after two empty lines; the files of the
  // first now exist, so it needs new numbers.
  SetNumbers({"6000", "6001"});
  RunSplitCommand(session);
  EXPECT_EQ(createdFiles.text, log + "\r\n\r\n\r\n" + "作成ファイル" +
                                   LogLine("O6000.nc", 2, 43, 7) + LogLine("O6001.nc", 6, 120, 7));
}

// ---- Input checks: the message, the focus, and nothing written or run.

struct CheckCase {
  const char* name;
  std::vector<std::string> numbers;  // Text2(1) ...
  std::string splitTime;             // Text2(0)
  std::string message;               // @OUT@ stands for the write folder
  int focus;                         // -1: focus not moved
};

class SplitCheckTest : public SplitTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(SplitCheckTest, RefusesBeforeAnyRun) {
  const CheckCase& c = GetParam();
  SetExample();
  SetNumbers(c.numbers);
  session.boxes.Text2[0] = c.splitTime;
  session.boxes.Text2[10] = "7";
  WriteFile("out/O4000.nc", "old");  // an output file left by an earlier split
  ModeRecorder runs;
  session.observer = &runs;
  RunSplitCommand(session);

  std::string expected = c.message;
  if (auto at = expected.find("@OUT@"); at != std::string::npos) expected.replace(at, 5, out);
  ASSERT_EQ(window.boxes.size(), 1u);
  EXPECT_EQ(window.boxes[0].text, expected);
  EXPECT_EQ(window.boxes[0].style, kStyleFault);
  EXPECT_EQ(window.focusedText2, c.focus);
  EXPECT_TRUE(runs.modes.empty());
  EXPECT_EQ(OutFiles(), std::set<std::string>{"O4000.nc"});
  EXPECT_EQ(Out("O4000.nc"), "old");
  EXPECT_EQ(session.boxes.Text2[10], "7");
  EXPECT_EQ(createdFiles.shows, 0);
  EXPECT_EQ(session.tables.AnalysisMode(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, SplitCheckTest,
    ::testing::Values(
        CheckCase{"NoProgramNumber1",
                  {"", "5001"},
                  "2",
                  "プロ番号１ が入力されていません。プロ番号１は必ず入力して下さい。" + kClosing,
                  1},
        CheckCase{
            "NoSplitTimeNorNumber2",
            {"5000"},
            "",
            "分割時間 か プロ番号２ を入力して下さい。ケルモ.txtのファイルを参照して下さい。" +
                kClosing,
            0},
        CheckCase{"Duplicates",
                  {"5000", "5001", "5001"},
                  "2",
                  "プロ番号２と プロ番号３が同じになっています。" + kRetype,
                  3},
        // Box 4 stands behind the gap: not tested itself, but compared for duplicates.
        CheckCase{"DuplicateBehindAGap",
                  {"5000", "5001", "", "5000"},
                  "2",
                  "プロ番号１と プロ番号４が同じになっています。" + kRetype,
                  4},
        CheckCase{"SplitTimeFraction",
                  {"5000", "5001"},
                  "2.5",
                  "分割時間 にはゼロ超過の整数を入力して下さい。⇒2.5" + kRetype,
                  0},
        CheckCase{"SplitTimeZero",
                  {"5000", "5001"},
                  "0",
                  "分割時間 にはゼロ超過の整数を入力して下さい。⇒0" + kRetype,
                  0},
        CheckCase{"SplitTimeNegative",
                  {"5000", "5001"},
                  "-3",
                  "分割時間 にはゼロ超過の整数を入力して下さい。⇒-3" + kRetype,
                  0},
        CheckCase{"SplitTimeTooLarge",
                  {"5000", "5001"},
                  "40000",
                  "入力した 分割時間 の値が大き過ぎるか、数値ではありません。⇒40000" + kRetype,
                  0},
        CheckCase{"SplitTimeLetters",
                  {"5000", "5001"},
                  "ab",
                  "入力した 分割時間 の値が大き過ぎるか、数値ではありません。⇒ab" + kRetype,
                  0},
        CheckCase{"ProgramNumberTooLarge",
                  {"5000", "32768"},
                  "2",
                  "入力した プロ番号２ の値が大き過ぎるか、数値ではありません。⇒32768" + kRetype,
                  2},
        CheckCase{"ProgramNumberHalf",
                  {"5000", "0.5"},
                  "2",
                  "プロ番号２ にはゼロ超過の整数を入力して下さい。⇒0.5" + kRetype,
                  2},
        CheckCase{"OutputFilePresent",
                  {"5000", "4000"},
                  "2",
                  "プロ番号２ で指定したファイルがすでにあります。⇒@OUT@O4000.nc" + kRetype,
                  2},
        // With one program number and a known time the plan needs two files at least.
        CheckCase{"OneFileOnly",
                  {"5000"},
                  "7",
                  "分割時間 には分割数が２以上になる値を入力して下さい。" + kRetype,
                  0}),
    [](const auto& info) { return std::string(info.param.name); });

// The number of files is an 8-bit count: a split time that needs more is refused before
// anything is written.
TEST_F(SplitTest, AtMost255Files) {
  SetExample();
  SetNumbers({"5000"});
  session.boxes.Text2[0] = "1";
  session.boxes.Text2[10] = "256";
  RunSplitCommand(session);
  EXPECT_EQ(window.Texts(),
            std::vector<std::string>{"分割時間 には分割数が２５５以下になる値を入力して下さい。" +
                                     kRetype});
  EXPECT_EQ(window.focusedText2, 0);
  EXPECT_TRUE(OutFiles().empty());
  EXPECT_EQ(createdFiles.shows, 0);

  window.boxes.clear();
  session.boxes.Text2[10] = "255";
  RunSplitCommand(session);
  EXPECT_TRUE(window.boxes.empty()) << window.boxes[0].text;
  EXPECT_EQ(session.tables.CodeTable[kCodeSplitFiles], 255);
}

// The files and the write folder, each with its message.
TEST_F(SplitTest, RefusesMissingFilesAndFolder) {
  SetExample();
  const std::string header = session.boxes.Text1[1];
  const std::string footer = session.boxes.Text1[2];
  struct Case {
    int box;  // Text1 box changed
    std::string text;
    std::string message;
  } cases[] = {
      {0, "", "ファイル名 が指定されていません。" + kClosing},
      {1, header + "x",
       "先頭ファイル で指定したファイルが見つかりません。⇒" + header + "x" + kClosing},
      {1, dir.string(),
       "先頭ファイル で指定したファイルが見つかりません。⇒" + dir.string() + kClosing},
      {2, footer + "x",
       "最後ファイル で指定したファイルが見つかりません。⇒" + footer + "x" + kClosing},
      {3, "", "書き込みフォルダ が指定されていません。" + kClosing},
      {3, out + "none/",
       "書き込みフォルダ で指定したフォルダが見つかりません。⇒" + out + "none/" + kClosing},
      {3, out + std::string(300, 'a') + "/",
       "書き込みフォルダ で指定したフォルダが見つかりません。⇒" + out + std::string(300, 'a') +
           "/\r\n" + SystemText(ENAMETOOLONG) + kClosing},
  };
  for (const Case& c : cases) {
    SetExample();
    session.boxes.Text1[3] = out;
    session.boxes.Text1[static_cast<std::size_t>(c.box)] = c.text;
    window.boxes.clear();
    RunSplitCommand(session);
    ASSERT_EQ(window.Texts(), std::vector<std::string>{c.message}) << c.text;
  }
  EXPECT_TRUE(OutFiles().empty());
}

// ---- The plan.

TEST_F(SplitTest, PlanFromTheMachiningTime) {
  SetExample();
  struct Case {
    std::vector<std::string> numbers;
    std::string splitTime, time;
    int files;
    std::string splitTimeAfter;
  } cases[] = {
      {{"5000"}, "30", "31", 2, "30"},                 // 31 / 30 rounded up
      {{"5000", "5001", "5002"}, "", "100", 3, "34"},  // 100 / 3 rounded up
      {{"5000"}, "2", "", 255, "2"},                   // time unknown: as many as needed
      {{"5000", "5001", "5002"}, "2", "", 3, "2"},     // the numbers given
      {{"5000", "5001", "", "abc"}, "2", "", 2, "2"},  // behind a gap: not counted, not tested
  };
  for (const Case& c : cases) {
    fs::remove_all(dir / "out");
    fs::create_directories(dir / "out");
    SetNumbers(c.numbers);
    session.boxes.Text2[0] = c.splitTime;
    session.boxes.Text2[10] = c.time;
    ModeRecorder runs;
    session.observer = &runs;
    RunSplitCommand(session);
    EXPECT_EQ(session.tables.CodeTable[kCodeSplitFiles], c.files) << c.time;
    EXPECT_EQ(session.boxes.Text2[0], c.splitTimeAfter);
    EXPECT_EQ(runs.modes, std::vector<int>{kModeSplit}) << "no time-only pass";
    EXPECT_TRUE(window.boxes.empty());
    session.observer = nullptr;
  }
}

// Whole numbers past the 15 digits of a double's short form keep every digit: the machining
// time, the split time written back, the modal feed of a continuation file and the log.
TEST_F(SplitTest, WholeNumbersPastFifteenDigitsKeepEveryDigit) {
  SetProgram({"%", "O1", "G91G17G1X200000000000000150.F100", "M30", "%"});
  RunTimeCommand(session);
  EXPECT_EQ(session.boxes.Text2[10], "2000000000000002");

  // The rapid move takes 6000000000000003072 mm / 3000 mm/min = 2000000000000001.024 min.
  SetProgram({"%", "O1", "G91G17G01X1000F12345678901234567", "G00X6000000000000003000.", "G01X1000",
              "X1000", "M30", "%"});
  SetNumbers({"5000", "5001"});
  session.boxes.Text1[1] = session.boxes.Text1[2] = "";
  session.boxes.Text2[0] = "";
  session.boxes.Text2[10] = "2000000000000002";
  window.boxes.clear();
  RunSplitCommand(session);
  EXPECT_EQ(window.Texts(), std::vector<std::string>{});
  EXPECT_EQ(session.boxes.Text2[0], "1000000000000001");
  EXPECT_NE(Out("O5001.nc").find("\r\nG17G01X1000F12345678901234567\r\n"), std::string::npos)
      << Out("O5001.nc");
  EXPECT_EQ(createdFiles.text,
            "作成ファイル\r\n　" + out +
                "O5000.nc　加工時間 2000000000000001分　切削距離長 2mm　5行\r\n　" + out +
                "O5001.nc　加工時間 0分　切削距離長 1mm　3行");
}

TEST_F(SplitTest, TimeOnlyPassWhenSplitTimeAndTimeAreEmpty) {
  SetExample();
  session.boxes.Text2[0] = "";
  ModeRecorder runs;
  session.observer = &runs;
  RunSplitCommand(session);
  EXPECT_EQ(runs.modes, (std::vector<int>{kModeTimeOnly, kModeSplit}));
  EXPECT_TRUE(window.boxes.empty()) << "no report box";
  EXPECT_EQ(session.boxes.Text2[0], "5");  // 9 minutes over two files
  EXPECT_EQ(OutFiles(), (std::set<std::string>{"O5000.nc", "O5001.nc"}));
  EXPECT_EQ(session.tables.AnalysisMode(), 0);
}

TEST_F(SplitTest, FailedTimeOnlyPassEndsTheCommand) {
  SetExample();
  session.boxes.Text2[0] = "";
  auto lines = kExampleProgram;
  lines.pop_back();  // no closing "%": a fault only at the end of the file
  SetProgram(lines);
  RunSplitCommand(session);
  ASSERT_EQ(window.boxes.size(), 2u);
  EXPECT_EQ(window.boxes[1].text, "加工時間の計算ができない為にファイルの分割はできません。");
  EXPECT_EQ(createdFiles.shows, 0);
  EXPECT_TRUE(OutFiles().empty());
  EXPECT_EQ(session.tables.AnalysisMode(), 0);
}

// ---- Names and numbers.

// One program number typed as 0050: the first file keeps the four characters, the others
// count on from its value; the program-number lines carry the value.
TEST_F(SplitTest, ProgramNumberKeepsItsTextAndCountsOnByValue) {
  SetExample();
  SetNumbers({"0050"});
  RunSplitCommand(session);
  EXPECT_TRUE(window.boxes.empty()) << window.boxes[0].text;
  // 2.17, 4.17, 6.17, 8.17 minutes after lines 7 to 10.
  EXPECT_EQ(OutFiles(),
            (std::set<std::string>{"O0050.nc", "O51.nc", "O52.nc", "O53.nc", "O54.nc"}));
  EXPECT_TRUE(Out("O52.nc").starts_with("%\r\nO52\r\nG40G49G80\r\n"));
  EXPECT_EQ(session.tables.CodeTable[kCodeSplitFiles], 255);
}

TEST_F(SplitTest, FileNamedByItsBoxCarriesTheCountedNumber) {
  SetExample();
  SetNumbers({"5000", "7000"});
  RunSplitCommand(session);
  EXPECT_TRUE(Out("O7000.nc").starts_with("%\r\nO5001\r\n"));
}

// ---- The split decision.

// A threshold passed in rapid moves ends the file after the next cutting line.
TEST_F(SplitTest, NeverSplitsAfterARapidLine) {
  SetProgram({"%", "O1", "G92X0Y0Z0", "G91G01X20000F20", "G00X3000000", "X-3000000", "G01X-20000",
              "G00Z10000", "Z-10000", "M30", "%"});
  SetNumbers({"1", "2"});
  session.boxes.Text2[0] = "1";
  RunSplitCommand(session);
  EXPECT_TRUE(window.boxes.empty()) << window.boxes[0].text;
  EXPECT_EQ(Out("O1.nc"), CrLf({"%", "O1", "G92X0Y0Z0", "G91G01X20000F20", "G00X3000000",
                                "X-3000000", "G01X-20000", "G00G91Z0", "X0Y0"}));
  EXPECT_EQ(Out("O2.nc"), CrLf({"%", "O2", "G92X0Y0Z0", "G00G91X0Y0", "Z5000", "G01Z-5000F30",
                                "G00Z10000F20", "Z-10000", "M30", "%"}));
}

// One line passes several multiples: the next files each end after their first cutting
// line until the count catches up; the last file (k = n) takes the rest.
TEST_F(SplitTest, LongLinePassingSeveralMultiples) {
  SetProgram({"%", "O1", "G91G01X60000F20", "Y200", "G17G01Y200F20", "Y200", "X-60000", "Y-600",
              "M30", "%"});
  SetNumbers({"1", "2", "3", "4"});
  session.boxes.Text2[0] = "1";
  RunSplitCommand(session);
  EXPECT_TRUE(window.boxes.empty()) << window.boxes[0].text;
  EXPECT_EQ(session.Log(), "作成ファイル" + LogLine("O1.nc", 3, 60, 3) + LogLine("O2.nc", 0, 0, 1) +
                               LogLine("O3.nc", 0, 0, 1) + LogLine("O4.nc", 3, 61, 5));
  // The first line gets the motion and the feed it does not state, and no plane before
  // any plane code was given...
  EXPECT_EQ(Out("O2.nc"), CrLf({"%", "O2", "G00G91X60000Y0", "Z5000", "G01Z-5000F30", "G01Y200F20",
                                "G00G91Z0", "X-60000Y-200"}));
  // ... and nothing that it states itself.
  EXPECT_EQ(Out("O3.nc"), CrLf({"%", "O3", "G00G91X60000Y200", "Z5000", "G01Z-5000F30",
                                "G17G01Y200F20", "G00G91Z0", "X-60000Y-400"}));
}

// An incremental program without origin setting; character options off, no header or
// footer: the continuation text is an empty line and the three approach lines.
TEST_F(SplitTest, IncrementalProgramGetsIncrementalMoves) {
  session.settings.HeadTailCharOption = 2;  // pending change to off
  session.settings.ProgramNumberCharOption = 2;
  SetProgram({"G91G17G00X10000Y10000", "G01Z-3000F10", "X20000", "Y20000(CUT)", "G00Z3000",
              "X-30000Y-30000", "M30"});
  SetNumbers({"100", "101"});
  session.boxes.Text2[0] = "2";
  RunSplitCommand(session);
  EXPECT_TRUE(window.boxes.empty()) << window.boxes[0].text;
  EXPECT_EQ(Out("O100.nc"), CrLf({"G91G17G00X10000Y10000", "G01Z-3000F10", "X20000", "G00G91Z3000",
                                  "X-30000Y-10000"}));
  EXPECT_EQ(Out("O101.nc"), CrLf({"", "G00G91X30000Y10000", "Z2000", "G01Z-5000F30",
                                  "G17G01Y20000(CUT)F10", "G00Z3000", "X-30000Y-30000", "M30"}));
}

// ---- Refusals during the writing pass.

TEST_F(SplitTest, ExistingOutputFileIsNeverOverwritten) {
  SetExample();
  SetNumbers({"5000"});  // O5001.nc is a computed name that the checks do not test
  WriteFile("out/O5001.nc", "keep");
  RunSplitCommand(session);
  ASSERT_EQ(window.boxes.size(), 1u);
  EXPECT_EQ(window.boxes[0].text, "ファイルがすでにあります。⇒" + out + "O5001.nc");
  EXPECT_EQ(Out("O5001.nc"), "keep");
  EXPECT_TRUE(Out("O5000.nc").ends_with("M05\r\nM30\r\n%\r\n"));
  EXPECT_EQ(createdFiles.text, "ファイルの分割はできませんでした。\r\n作成ファイル" +
                                   LogLine("O5000.nc", 2, 43, 7) + "\r\n8行目で中断");
  EXPECT_TRUE(session.boxes.Text2[10].empty());
  EXPECT_EQ(session.tables.AnalysisMode(), 0);
  EXPECT_EQ(session.files.OpenCount(), 0);
}

// Test doubles of the file system: real files, with failures on purpose.
class FailingFileSystem : public ForwardingFileSystem {
 public:
  bool Hidden(const std::string& path) const {
    return hideFiles && path.ends_with(".nc") &&
           (path.find("/out/") != std::string::npos || path.find("\\out/") != std::string::npos);
  }
  bool hideFiles = false;  // the existence test finds nothing
  int failWrite = 0;       // the n-th write to any output file fails with ENOSPC
  int writes = 0;
  int openSinks = 0;

  std::unique_ptr<ByteSink> CreateNew(const std::string& path, std::string& error) override {
    auto sink = RealFileSystem().CreateNew(path, error);
    if (!sink) return nullptr;
    ++openSinks;
    return std::make_unique<Sink>(*this, std::move(sink));
  }
  std::unique_ptr<ByteSink> CreateTemporary(const std::string& path, std::string& temporary,
                                            std::string& error) override {
    auto sink = RealFileSystem().CreateTemporary(path, temporary, error);
    if (!sink) return nullptr;
    ++openSinks;
    return std::make_unique<Sink>(*this, std::move(sink));
  }
  Lookup FileExists(const std::string& path, std::string& error) override {
    if (Hidden(path)) return Lookup::NotFound;
    return RealFileSystem().FileExists(path, error);
  }
  Lookup NameInUse(const std::string& path, std::string& error) override {
    if (Hidden(path)) return Lookup::NotFound;
    return RealFileSystem().NameInUse(path, error);
  }

 private:
  struct Sink : ByteSink {
    FailingFileSystem& fs;
    std::unique_ptr<ByteSink> real;
    Sink(FailingFileSystem& f, std::unique_ptr<ByteSink> r) : fs(f), real(std::move(r)) {}
    bool Write(const char* data, std::size_t size, std::string& error) override {
      if (++fs.writes == fs.failWrite) {
        error = std::strerror(ENOSPC);
        return false;
      }
      return real->Write(data, size, error);
    }
    bool Sync(std::string& error) override { return real->Sync(error); }
    bool Close(std::string& error) override {
      --fs.openSinks;
      return real->Close(error);
    }
  };
};

// No hidden temporary file is left in the write folder.
::testing::AssertionResult NoTemporaryFile(const std::string& folder) {
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().starts_with("."))
      return ::testing::AssertionFailure() << e.path() << " is left";
  return ::testing::AssertionSuccess();
}

TEST_F(SplitTest, FileAppearingAfterTheTestIsNotOverwritten) {
  SetExample();
  FailingFileSystem files;
  files.hideFiles = true;
  session.fs = &files;
  WriteFile("out/O5001.nc", "keep");
  RunSplitCommand(session);
  ASSERT_EQ(window.boxes.size(), 1u);
  EXPECT_EQ(window.boxes[0].text, "ファイルがすでにあります。⇒" + out + "O5001.nc");
  EXPECT_EQ(Out("O5001.nc"), "keep");
  EXPECT_TRUE(NoTemporaryFile(out));
}

// A full disk: the message carries the system's description; what was written stays on
// disk and every file is closed.
TEST_F(SplitTest, FailedWriteIsReportedAndFilesStayClosed) {
  std::vector<std::string> lines = {"%", "O1", "G91G01X60000F20"};  // 3 minutes
  for (int i = 0; i < 20000; ++i) lines.push_back(i % 2 ? "X-1000" : "X1000");
  lines.insert(lines.end(), {"M30", "%"});
  SetProgram(lines);
  SetNumbers({"1", "2"});
  session.boxes.Text2[0] = "2";
  FailingFileSystem files;
  files.failWrite = 2;  // the first write of file 2 (file 1 is written at its end)
  session.fs = &files;
  RunSplitCommand(session);

  ASSERT_EQ(window.boxes.size(), 1u);
  const std::string& text = window.boxes[0].text;
  EXPECT_EQ(text, "作成ファイル への書き込みことに失敗しました。⇒" + out + "O2.nc\r\n" +
                      std::strerror(ENOSPC));
  EXPECT_EQ(Out("O1.nc"), CrLf({"%", "O1", "G91G01X60000F20", "G00G91Z0", "X-60000Y0"}));
  EXPECT_FALSE(fs::exists(out + "O2.nc")) << "a file cut short never takes its name";
  EXPECT_TRUE(NoTemporaryFile(out));
  EXPECT_EQ(files.openSinks, 0);
  EXPECT_EQ(session.files.OpenCount(), 0);
  EXPECT_TRUE(createdFiles.text.starts_with("ファイルの分割はできませんでした。\r\n作成ファイル" +
                                            LogLine("O1.nc", 3, 60, 3) + "\r\n　" + out +
                                            "O2.nc\r\n"));
  EXPECT_TRUE(createdFiles.text.ends_with("行目で中断\r\n　" + out +
                                          "O2.nc は書きかけのため削除しました。"));
  EXPECT_EQ(session.tables.AnalysisMode(), 0);

  // The first write fails: file 1 ends at the split with the same message.
  fs::remove_all(dir / "out");
  fs::create_directories(dir / "out");
  window.boxes.clear();
  files.writes = 0;
  files.failWrite = 1;
  RunSplitCommand(session);
  ASSERT_EQ(window.boxes.size(), 1u);
  EXPECT_EQ(window.boxes[0].text, "作成ファイル への書き込みことに失敗しました。⇒" + out +
                                      "O1.nc\r\n" + std::strerror(ENOSPC));
  EXPECT_EQ(files.openSinks, 0);
  EXPECT_EQ(OutFiles(), std::set<std::string>{});
}

// Removes the header once the writing pass starts, after the command's checks.
struct RemoveAtSplit : AnalysisObserver {
  std::string path;
  void OnRunStart(int mode) override {
    if (mode == kModeSplit) fs::remove(path);
  }
};

TEST_F(SplitTest, HeaderMissingAtTheFirstContinuationFile) {
  SetExample();
  RemoveAtSplit remover;
  remover.path = session.boxes.Text1[1];
  session.observer = &remover;
  RunSplitCommand(session);
  ASSERT_EQ(window.boxes.size(), 1u);
  EXPECT_EQ(window.boxes[0].text,
            "先頭ファイル で指定したファイルが見つかりません。⇒" + remover.path);
  EXPECT_EQ(Out("O5001.nc"), "");  // refused at its header: holds nothing
  EXPECT_EQ(session.files.OpenCount(), 0);
  EXPECT_TRUE(createdFiles.text.ends_with("\r\n　" + out + "O5001.nc\r\n8行目で中断\r\n　" + out +
                                          "O5001.nc は書きかけのため削除しました。"));
}

// Header and footer lines of any length are copied whole, line ends made CR LF, across the
// pieces the copy reads at a time; the header file is closed again.
TEST_F(SplitTest, HeaderAndFooterLinesOfAnyLengthAreCopiedWhole) {
  SetExample();
  const std::string header = "(" + std::string(100 * 1000, 'H') + ")";
  const std::string footer = std::string(70 * 1000, 'F') + "\x82\xa0";  // ends in a CP932 pair
  session.boxes.Text1[1] = WriteFile("head.txt", "G40\r\n" + header + "\rG49");
  session.boxes.Text1[2] = WriteFile("foot.txt", footer + "\nM30\r\n%\r\n");
  RunSplitCommand(session);

  EXPECT_TRUE(window.boxes.empty()) << window.boxes[0].text;
  EXPECT_EQ(Out("O5000.nc"),
            CrLf({"%", "O1234", "G92X0Y0Z50000", "G90G17G00X10000Y10000", "Z2000", "G01Z-1000F20",
                  "X50000", "G00G90Z50000", "X0Y0", footer, "M30", "%"}));
  EXPECT_EQ(Out("O5001.nc"), CrLf({"%", "O5001", "G40", header, "G49", "G92X0Y0Z50000",
                                   "G00G90X50000Y10000", "Z4000", "G01Z-1000F30", "G17G01Y50000F20",
                                   "X10000", "Y10000", "G00Z50000", "X0Y0", "M30", "%"}));
  EXPECT_EQ(session.files.OpenCount(), 0);
}

#ifndef _WIN32
// Whatever stands at an output name (a link, dangling or not, to a folder or in a loop, or a
// folder) is found before the first file is written: for a name typed in a box with that
// box's refusal, for a name worked out from program number 1 with the one of the writer.
TEST_F(SplitTest, AnythingAtTheThirdOutputNameIsRefusedBeforeTheFirstFile) {
  struct Kind {
    const char* name;
    std::function<void(const fs::path&)> make;
  };
  const std::vector<Kind> kinds = {
      {"dangling link", [&](const fs::path& p) { fs::create_symlink(dir / "nothing", p); }},
      {"link to a folder", [&](const fs::path& p) { fs::create_directory_symlink(dir, p); }},
      {"link in a loop", [&](const fs::path& p) { fs::create_symlink(p, p); }},
      {"folder", [&](const fs::path& p) { fs::create_directory(p); }},
  };
  for (const Kind& kind : kinds) {
    for (const bool typed : {true, false}) {
      SCOPED_TRACE(std::string(kind.name) + (typed ? ", typed in box 3" : ", worked out"));
      fs::remove_all(dir / "out");
      fs::create_directories(dir / "out");
      window.boxes.clear();
      SetExample();
      if (typed) {
        SetNumbers({"5000", "5001", "5002"});
      } else {
        SetNumbers({"5000"});
        session.boxes.Text2[10] = "9";  // five files of two minutes
      }
      kind.make(dir / "out/O5002.nc");
      RunSplitCommand(session);
      ASSERT_EQ(window.boxes.size(), 1u);
      EXPECT_EQ(window.boxes[0].text,
                typed ? "プロ番号３ で指定したファイルがすでにあります。⇒" + out +
                            "O5002.nc\r\n入力し直して下さい。ファイルの分割はできません。"
                      : "ファイルがすでにあります。⇒" + out + "O5002.nc");
      EXPECT_EQ(OutFiles(), std::set<std::string>{"O5002.nc"}) << "nothing written";
      EXPECT_EQ(createdFiles.shows, 0);
    }
  }
}

// An output path at the system's length limit is written: the temporary name beside it is
// never longer than the output name.
TEST_F(SplitTest, WriteFolderAtThePathLengthLimit) {
  SetExample();
  const std::size_t limit = 4095;  // PATH_MAX less its terminating zero
  std::string folder = (dir / "out").string();
  while (folder.size() + 1 + 200 + 1 + std::string("O5000.nc").size() <= limit)
    folder += "/" + std::string(200, 'd');
  folder += "/" + std::string(limit - std::string("O5000.nc").size() - folder.size() - 2, 'e');
  fs::create_directories(folder);
  session.boxes.Text1[3] = folder + "/";
  ASSERT_EQ(session.boxes.Text1[3].size() + std::string("O5000.nc").size(), limit);
  RunSplitCommand(session);
  EXPECT_TRUE(window.boxes.empty()) << window.boxes[0].text;
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename());
  EXPECT_EQ(names, (std::set<std::string>{"O5000.nc", "O5001.nc"}));
  EXPECT_TRUE(ReadFile(folder + "/O5001.nc").starts_with("%\r\nO5001\r\nG40G49G80\r\n"));
}
#endif

// The plan of the boxes and the split command agree on every box state: a refusal is the
// command's own box with its focus, and nothing is written; a plan is what the command
// writes, the worked-out split time and the number of files included. The picture marks no
// split for a refused plan and says why in the refusal's first line.
TEST_F(SplitTest, PlanAndSplitCommandAgreeOnEveryBoxState) {
  struct Case {
    std::vector<std::string> boxes;      // Text2(0), then the program numbers
    std::string time;                    // Text2(10) before the command
    std::string refusal;                 // the first line of the refusal; empty: a plan
    int files = 0;                       // the plan's most files
    std::string splitTime = "";          // Text2(0) after the command
    std::set<std::string> written = {};  // the files written, where the case is about their names
  };
  const std::vector<Case> cases = {
      {{"2", "5000", "5001"}, "", "", 2, "2"},
      {{"2", "5000", "7001"}, "", "", 2, "2", {"O5000.nc", "O7001.nc"}},
      // A box behind a gap is not a program number of its own, yet it names its file.
      {{"2", "5000", "", "6003"},
       "9",
       "",
       5,
       "2",
       {"O5000.nc", "O5001.nc", "O6003.nc", "O5003.nc", "O5004.nc"}},
      {{"", "5000", "5001", "5002"}, "9", "", 3, "3"},
      {{"", "5000", "5001"}, "", "", 2, "5"},  // after the time-only pass
      {{"2", "5000"}, "", "", 255, "2"},
      {{"2", "5000"}, "9", "", 5, "2"},
      {{"2", ""}, "", "プロ番号１ が入力されていません。プロ番号１は必ず入力して下さい。"},
      {{"", "5000"},
       "9",
       "分割時間 か プロ番号２ を入力して下さい。ケルモ.txtのファイルを参照して下さい。"},
      {{"2.5", "5000", "5001"}, "", "分割時間 にはゼロ超過の整数を入力して下さい。⇒2.5"},
      {{"40000", "5000", "5001"},
       "",
       "入力した 分割時間 の値が大き過ぎるか、数値ではありません。⇒40000"},
      {{"1", "5000", "abc"},
       "",
       "入力した プロ番号２ の値が大き過ぎるか、数値ではありません。⇒abc"},
      {{"1", "5000", "5000"}, "", "プロ番号１と プロ番号２が同じになっています。"},
      {{"1", "5000"}, "401", "分割時間 には分割数が２５５以下になる値を入力して下さい。"},
      {{"9", "5000"}, "9", "分割時間 には分割数が２以上になる値を入力して下さい。"},
  };
  SetExample();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.boxes[0] + " / " + c.boxes[1] + " / time " + c.time);
    fs::remove_all(dir / "out");
    fs::create_directories(dir / "out");
    window.boxes.clear();
    window.focusedText2 = -1;
    session.boxes.Text2[0] = c.boxes[0];
    SetNumbers({c.boxes.begin() + 1, c.boxes.end()});
    session.boxes.Text2[10] = c.time;
    const SplitPlanResult plan = PlanSplitFromBoxes(
        session, ParseNumberText(c.time),
        [this](const std::string& path) { return NameTaken(*session.fs, path); });

    // The picture first: it changes no box but the time.
    ToolpathCollector collector;
    std::vector<SplitMarker> marks;
    std::string why;
    ASSERT_TRUE(CollectToolpath(session, collector, marks, nullptr, &why));
    session.boxes.Text2[10] = c.time;

    RunSplitCommand(session);
    if (!c.refusal.empty()) {
      ASSERT_TRUE(plan.refusal.has_value());
      EXPECT_EQ(RefusalReason(*plan.refusal), c.refusal);
      ASSERT_EQ(window.boxes.size(), 1u);
      EXPECT_EQ(window.boxes[0].text, plan.refusal->text);
      EXPECT_EQ(window.focusedText2, plan.refusal->focus);
      EXPECT_EQ(OutFiles(), std::set<std::string>{});
      EXPECT_TRUE(marks.empty());
      EXPECT_EQ(why, plan.asked ? c.refusal : "");
      continue;
    }
    EXPECT_TRUE(window.boxes.empty()) << window.boxes[0].text;
    EXPECT_EQ(session.boxes.Text2[0], c.splitTime);
    EXPECT_EQ(session.tables.Code(kCodeSplitFiles), c.files);
    EXPECT_TRUE(why.empty()) << why;
    EXPECT_EQ(marks.size(), OutFiles().size()) << "a mark for every file written";
    if (!c.written.empty()) {
      EXPECT_EQ(OutFiles(), c.written);
    }
    if (!plan.plan) continue;  // made again after the time-only pass
    EXPECT_EQ(plan.plan->files, c.files);
    ASSERT_EQ(plan.plan->names.size(), static_cast<std::size_t>(c.files));
    std::set<std::string> first;
    for (int k = 1; k <= static_cast<int>(OutFiles().size()); ++k)
      first.insert(plan.plan->Name(k).path.substr(out.size()));
    EXPECT_EQ(OutFiles(), first) << "the files written are the plan's first files";
    for (const SplitMarker& m : marks)
      EXPECT_EQ(m.program, "O" + plan.plan->Name(m.file).programNumber);
  }
}

// The writer works only through file numbers 1 to 5: with other files already open, the
// output, footer or header file that would take number 6 is refused.
TEST_F(SplitTest, FileNumbersAboveFiveAreRefused) {
  struct Case {
    int alreadyOpen;
    bool footer;
    std::string message;  // the path follows
    int path;             // Text1 box of the file named
  } cases[] = {
      {4, true, "作成ファイル のファイル番号の割付が６以上になりました。ケルモを終了して下さい。⇒",
       3},
      {3, true, "最後ファイル のファイル番号の割付が６以上になりました。ケルモを終了して下さい。⇒",
       2},
      {3, false, "先頭ファイル のファイル番号の割付が６以上になりました。ケルモを終了して下さい。⇒",
       1},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir / "out");
    fs::create_directories(dir / "out");
    SetExample();
    if (!c.footer) session.boxes.Text1[2] = "";
    std::string error;
    for (int i = 0; i < c.alreadyOpen; ++i)
      ASSERT_NE(session.files.OpenInput(*session.fs, session.boxes.Text1[0], error), 0);
    window.boxes.clear();
    RunSplitCommand(session);
    const std::string path =
        c.path == 3 ? out + "O5000.nc" : session.boxes.Text1[static_cast<std::size_t>(c.path)];
    EXPECT_EQ(window.Texts(), std::vector<std::string>{c.message + path}) << c.alreadyOpen;
    EXPECT_EQ(session.files.OpenCount(), c.alreadyOpen) << "the run's own files are closed";
    for (int i = 1; i <= c.alreadyOpen; ++i) session.files.Close(i, error);
  }
}

// Rewrites a file when a given line has been accepted.
struct RewriteAtLine : AnalysisObserver {
  std::string path, text;
  int line = 0;
  void OnLineAccepted(const AcceptedLine& accepted) override {
    if (accepted.number == line) std::ofstream(path, std::ios::binary) << text;
  }
};

// Header lines are copied as the bytes read, and the header is read afresh for every file.
TEST_F(SplitTest, HeaderBytesAreCopiedAndReadForEveryFile) {
  SetExample();
  SetNumbers({"5000", "5001", "5002"});
  // CP932 "(工具)", a lone LF that ends its line, a last line without terminator.
  const std::string header = "(\x8D\x48\x8B\xEF)\r\nT1\nM6";
  const std::string written = "(\x8D\x48\x8B\xEF)\r\nT1\r\nM6";
  session.boxes.Text1[1] = WriteFile("head.txt", header);
  session.boxes.Text1[2] = WriteFile("foot.txt", "");  // an empty footer adds nothing
  RewriteAtLine rewrite;
  rewrite.path = session.boxes.Text1[1];
  rewrite.text = "T2\r\n";
  rewrite.line = 9;  // after file 2 was started, before file 3
  session.observer = &rewrite;
  RunSplitCommand(session);
  EXPECT_TRUE(window.boxes.empty()) << window.boxes[0].text;
  EXPECT_TRUE(Out("O5001.nc").starts_with("%\r\nO5001\r\n" + written + "\r\nG92X0Y0Z50000\r\n"));
  EXPECT_TRUE(Out("O5002.nc").starts_with("%\r\nO5002\r\nT2\r\nG92X0Y0Z50000\r\n"));
  EXPECT_TRUE(Out("O5000.nc").ends_with("X50000\r\nG00G90Z50000\r\nX0Y0\r\n"));
}

// A generated line that cannot be written (a value without a finite form, or longer than
// the program itself accepts) ends the run with the overflow fault of that line, and the file
// it belongs to never takes its name.
TEST_F(SplitTest, UnwritableGeneratedLineIsTheOverflowFault) {
  const std::string big(121, '9');  // about 1e121 mm: 124 digits in thousandths
  struct Case {
    const char* name;
    int decimalPointPosition;
    std::vector<std::string> program;
    std::string fault;
    std::set<std::string> outputs;  // the files published
  };
  const std::vector<std::string> points = {
      "%",    "O1",   "G92X0Y0Z50.", "G90G00X10.Y10.", "Z2.",  "G01Z-1.F20", "X50.",
      "Y50.", "X10.", "Y10.",        "G00Z50.",        "X0Y0", "M30",        "%"};
  const Case cases[] = {
      // 10 to the power 400 has no finite form: the return move of file 1 is the first.
      {"PointPosition400",
       400,
       points,
       "7行目でエラーが発生しました。 オーバーフローしました。\r\nX50.",
       {}},
      // The approach move of file 2, back to 1e121 mm, would be 257 characters long.
      {"LongApproachLine",
       3,
       {"%", "O1", "G92X0Y0Z50.", "G90G00X" + big + ".Y" + big + ".", "Z2.", "G01Z-1.F20", "X50.",
        "Y50.", "X10.", "Y10.", "G00Z50.", "X0Y0", "M30", "%"},
       "7行目でエラーが発生しました。 オーバーフローしました。\r\nX50.",
       {"O5000.nc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir / "out");
    fs::create_directories(dir / "out");
    window.boxes.clear();
    SetProgram(c.program);
    SetNumbers({"5000", "5001"});
    session.boxes.Text1[1] = session.boxes.Text1[2] = "";
    session.boxes.Text2[0] = "2";
    session.boxes.Text2[10].clear();
    session.settings.DecimalPointPosition = c.decimalPointPosition;
    RunSplitCommand(session);
    ASSERT_FALSE(window.boxes.empty());
    EXPECT_EQ(window.boxes[0].text, c.fault);
    EXPECT_TRUE(session.boxes.Text2[10].empty());
    EXPECT_EQ(OutFiles(), c.outputs);
    for (const std::string& name : OutFiles()) {
      const std::string text = Out(name);
      EXPECT_EQ(text.find("inf"), std::string::npos);
      EXPECT_EQ(text.find("nan"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace kerumo::test
