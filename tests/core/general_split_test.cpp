// SPDX-License-Identifier: MIT
// Where the general profile's split ends its files, what the created-files log says of it,
// and that each continuation file, read back alone, carries on as the original did.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>

#include "analyser/observer.h"
#include "commands/commands.h"
#include "commands/plot.h"
#include "fake_windows.h"
#include "geometry/toolpath.h"

namespace kerumo::test {
namespace {

// The copied lines of a run: where each leaves the tool and the time after it.
struct Lines : AnalysisObserver {
  struct Line {
    std::string text;
    Position3 end;
    Known3 known;
    double minutes;
  };
  std::vector<Line> lines;
  void OnRunStart(int) override { lines.clear(); }
  void OnLineAccepted(const AcceptedLine& line) override {
    lines.push_back({std::string(line.text), line.end, line.known, line.minutes});
  }
};

std::vector<std::string> SplitLines(const std::string& text, const std::string& end) {
  std::vector<std::string> out;
  std::size_t at = 0;
  for (std::size_t next; (next = text.find(end, at)) != std::string::npos; at = next + end.size())
    out.push_back(text.substr(at, next - at));
  if (at < text.size()) out.push_back(text.substr(at));
  return out;
}

class GeneralSplitTest : public SessionFixture {
 protected:
  void SetUp() override {
    SessionFixture::SetUp();
    session.settings.ReadingProfile = kProfileGeneral;
    out = dir / "out";
    std::filesystem::create_directories(out);
  }
  // Splits the program and gives the created-files log, one line an entry, paths without
  // the write folder.
  std::vector<std::string> Split(const std::vector<std::string>& program, int splitTime) {
    SetProgram(program);
    session.boxes.Text1[3] = out.string() + "/";
    session.boxes.Text2[0] = std::to_string(splitTime);
    session.boxes.Text2[10].clear();
    RunSplitCommand(session);
    std::string log = createdFiles.text;
    const std::string folder = out.string() + "/";
    for (std::size_t at; (at = log.find(folder)) != std::string::npos;)
      log.erase(at, folder.size());
    return SplitLines(log, "\r\n");
  }
  std::vector<std::string> File(const std::string& name) const {
    std::ifstream in(out / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return SplitLines(text.str(), "\r\n");
  }
  // Reads every continuation file of a split back alone: from its first copied line on, the
  // positions of the original and its remaining time, less the restart block's own plunge.
  // `whole`: the original's lines. Gives the number of files.
  int ReadBack(const std::vector<Lines::Line>& whole, const std::vector<std::string>& log) {
    Lines reader;
    session.observer = &reader;
    // File k's first line follows the lines of the files before it.
    std::size_t first = 0;
    int file = 0;
    for (const std::string& entry : log) {
      if (entry.find("加工時間") == entry.npos) continue;
      const std::size_t count = std::stoul(entry.substr(entry.rfind("mm　") + 5));
      if (file > 0) {
        SCOPED_TRACE("file " + std::to_string(file + 1));
        // The log names the generated lines; the first copied line comes next, and the
        // copied texts after it line up only if that is so.
        const std::size_t from = std::stoul(entry.substr(entry.find("～") + 3));
        session.boxes.Text1[0] =
            (out / (std::string("O").append(std::to_string(5000 + file)).append(".nc"))).string();
        RunTimeCommand(session);
        EXPECT_FALSE(session.Aborted());
        if (session.Aborted()) break;
        const std::vector<Lines::Line>& read = reader.lines;
        EXPECT_LE(from + count, read.size());
        if (from + count > read.size()) break;
        for (std::size_t i = 0; i < count; ++i) {
          SCOPED_TRACE(whole[first + i].text);
          if (i > 0) {
            EXPECT_EQ(read[from + i].text, whole[first + i].text);
          }
          EXPECT_EQ(read[from + i].end, whole[first + i].end);
          EXPECT_EQ(read[from + i].known, whole[first + i].known);
          EXPECT_NEAR(read[from + i].minutes - read[from - 1].minutes,
                      whole[first + i].minutes - whole[first - 1].minutes, 1e-9);
        }
      }
      first += count;
      ++file;
    }
    session.observer = nullptr;
    return file;
  }
  std::filesystem::path out;
};

// A program, its split time, and the created-files log it must give.
struct EndCase {
  const char* name;
  std::vector<std::string> program;
  int splitTime;
  std::vector<std::string> log;
};

class FileEndsTest : public GeneralSplitTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(FileEndsTest, EveryFileHoldsCuttingAndNoPassedSplitTimeGetsAFileOfItsOwn) {
  const EndCase& c = GetParam();
  SCOPED_TRACE(c.name);
  EXPECT_EQ(Split(c.program, c.splitTime), c.log);
  EXPECT_FALSE(session.Aborted());
}

const EndCase kEnds[] = {
    {"a long canned cycle: the next file takes the split time from where it starts",
     {"G90 G54 G00 X0. Y0. Z0.", "G01 X15. F10.", "G81 X20. Y0. Z-30. R0. F10.", "X25.", "G80",
      "G01 X26.", "X27.", "X28.", "X29.", "G00 Z10.", "M30"},
     1,
     {"作成ファイル", "　O5000.nc　加工時間 2分　切削距離長 15mm　2行", "　O5001.nc",
      "　再開ブロック 3～8行目を生成　加工時間 6分　切削距離長 60mm　3行", "　O5002.nc",
      "　再開ブロック 3～7行目を生成、8行目は元の6行目にモーダル指令を追加　加工時間 "
      "0分　切削距離長 "
      "4mm　6行"}},
    {"one line past several split times",
     {"G90 G54 G00 X0. Y0. Z0.", "G01 X5. F10.", "X50.", "X51.", "X52.", "M30"},
     1,
     {"作成ファイル", "　O5000.nc　加工時間 5分　切削距離長 50mm　3行", "　O5001.nc",
      "　再開ブロック 3～7行目を生成、8行目は元の4行目にモーダル指令を追加　加工時間 "
      "0分　切削距離長 "
      "2mm　3行"}},
    {"nothing is cut after the last place to end: no file for the way home",
     {"G90 G54 G00 X0. Y0. Z0.", "G01 X15. F10.", "G00 Z50.", "X0. Y0.", "M30"},
     1,
     {"作成ファイル", "　O5000.nc　加工時間 2分　切削距離長 15mm　5行"}},
    {"drilling only: no place to end a file, and the log says so",
     {"G90 G54 G00 X0. Y0. Z10.", "G98 G81 X10. Y10. Z-20. R2. F10.", "X20.", "X30.", "G80",
      "G00 Z50.", "M30"},
     1,
     {"作成ファイル", "　O5000.nc　加工時間 7分　切削距離長 66mm　7行",
      "　2行目で分割時間を過ぎましたが、その後に分割できるブロック（固定サイクル・工具径補正・"
      "サブプログラムの外で位置の分かる切削ブロック）がないため、そこから後は分割していません。"}},
    {"the split time passed in the last cut: nothing left to split off",
     {"G90 G54 G00 X0. Y0. Z10.", "G01 Z2. F10.", "G98 G81 X10. Y10. Z-20. R2. F10.", "G80",
      "G00 Z50.", "M30"},
     1,
     {"作成ファイル", "　O5000.nc　加工時間 3分　切削距離長 30mm　6行"}},
};
INSTANTIATE_TEST_SUITE_P(General, FileEndsTest, ::testing::ValuesIn(kEnds));

// Finding 1 of the review program: a CAM program with a compensated contour, five peck holes
// and a short contour after them.
const std::vector<std::string> kContourAndHoles = {"%",
                                                   "O1000",
                                                   "G90 G17 G21 G40 G49 G80",
                                                   "T1 M06",
                                                   "G00 G54 X0. Y0. S1200 M03",
                                                   "G43 Z10. H01 M08",
                                                   "G01 Z-1. F100.",
                                                   "G41 D01 X10. Y10.",
                                                   "X60.",
                                                   "Y60.",
                                                   "X10.",
                                                   "Y10.",
                                                   "G40 X0. Y0.",
                                                   "G00 Z10.",
                                                   "G99 G83 X20. Y20. Z-20. R2. Q2. F50.",
                                                   "X30.",
                                                   "X40.",
                                                   "X50.",
                                                   "X60.",
                                                   "G80",
                                                   "G00 Z5.",
                                                   "G01 Z-1. F30.",
                                                   "X20.",
                                                   "Y30.",
                                                   "G01 M30 F50.",
                                                   "%"};

class LastFileTest : public GeneralSplitTest, public ::testing::WithParamInterface<int> {};

TEST_P(LastFileTest, EndsWithTheProgramsOwnEndAndNoRetract) {
  const std::vector<std::string> log = Split(kContourAndHoles, GetParam());
  ASSERT_FALSE(session.Aborted());
  const std::size_t files = static_cast<std::size_t>(std::count_if(
      log.begin(), log.end(), [](const std::string& l) { return l.find(".nc") != l.npos; }));
  ASSERT_GE(files, 2u);
  const std::vector<std::string> last =
      File(std::string("O").append(std::to_string(5000 + files - 1)).append(".nc"));
  ASSERT_GE(last.size(), 2u);
  EXPECT_EQ(last[last.size() - 2], "G01 M30 F50.");
  EXPECT_EQ(last.back(), "%");
}
INSTANTIATE_TEST_SUITE_P(General, LastFileTest, ::testing::Values(1, 2));

// A split that makes one file ends it as the program ends: with its "%" when it starts with
// one.
TEST_F(GeneralSplitTest, ASingleFileEndsAsTheProgramEnds) {
  const std::vector<std::string> tape = {
      "%", "O4", "G90 G54 G00 X0. Y0. Z10.", "G01 Z-1. F1.", "X10.", "M30", "%"};
  EXPECT_EQ(Split(tape, 100),
            (std::vector<std::string>{"作成ファイル",
                                      "　O5000.nc　加工時間 21分　切削距離長 21mm　6行"}));
  EXPECT_EQ(File("O5000.nc"), (std::vector<std::string>(tape.begin(), tape.end())));

  std::filesystem::remove(out / "O5000.nc");
  const std::vector<std::string> bare(tape.begin() + 1, tape.end() - 1);
  Split(bare, 100);
  EXPECT_EQ(File("O5000.nc"), bare);
}

TEST_F(GeneralSplitTest, AContinuationStartingWithACannedCycleStatesItsModesApart) {
  Split(kEnds[0].program, 1);
  const std::vector<std::string> second = File("O5001.nc");
  ASSERT_GE(second.size(), 9u);
  EXPECT_EQ(second[7], "G01 F10.");
  EXPECT_EQ(second[8], "G81 X20. Y0. Z-30. R0. F10.");
}

// Reads every continuation file back alone: from its first copied line on, the positions of
// the original and its remaining time, less the restart block's own plunge.
TEST_F(GeneralSplitTest, EachContinuationCarriesOnFromItsRestartBlockPastALongCycle) {
  const std::vector<std::string> program = {"G90 G17 G21 G40 G49 G80",
                                            "T4 M06",
                                            "G00 G54 X0. Y0. S2000 M03",
                                            "G43 Z10. H04",
                                            "G01 Z0. F10.",
                                            "X15.",
                                            "G99 G83 X20. Y0. Z-30. R1. Q5. F10.",
                                            "X25.",
                                            "Y5.",
                                            "G80",
                                            "G01 Z-1.",
                                            "X26.",
                                            "Y6.",
                                            "X30.",
                                            "G02 X35. Y11. R5.",
                                            "G01 Y20.",
                                            "G00 Z10.",
                                            "M30"};
  Lines original;
  session.observer = &original;
  const std::vector<std::string> log = Split(program, 2);
  ASSERT_FALSE(session.Aborted());
  EXPECT_GE(ReadBack(original.lines, log), 3) << "the cycle lies inside a file, not at the end";
}

// The first file ends after "X150." (past the split time of 1 minute); the case's line is
// the continuation's first copied line, and what it changes it must change itself.
struct RestartCase {
  const char* name;
  const char* firstLine;
  std::vector<std::string> restart;  // the continuation from its safety line to that line
};

class RestartBlockTest : public GeneralSplitTest,
                         public ::testing::WithParamInterface<RestartCase> {};

TEST_P(RestartBlockTest, RestatesTheStateInForceWhenThePreviousFileEnded) {
  const RestartCase& c = GetParam();
  const std::vector<std::string> program = {"G90 G54 G17 G99",
                                            "T1 M06",
                                            "S1000 M03",
                                            "M07",
                                            "G00 X0. Y0.",
                                            "G43 Z10. H1",
                                            "G01 Z-1. F100.",
                                            "X150.",
                                            c.firstLine,
                                            "S900 M03",
                                            "G90 G01 X0. Y10.",
                                            "G81 X20. Y20. Z-5. R1.",
                                            "X30.",
                                            "G80",
                                            "G00 Z50.",
                                            "M30"};
  Lines original;
  session.observer = &original;
  const std::vector<std::string> log = Split(program, 1);
  ASSERT_FALSE(session.Aborted());
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log[1], "　O5000.nc　加工時間 2分　切削距離長 161mm　8行");
  const std::vector<std::string> second = File("O5001.nc");
  ASSERT_GE(second.size(), 2 + c.restart.size());
  EXPECT_EQ(std::vector<std::string>(second.begin() + 2, second.begin() + 2 + c.restart.size()),
            c.restart);
  EXPECT_GE(ReadBack(original.lines, log), 2);
}

// The block for "X150." as the previous file's last line, then `first`.
std::vector<std::string> Restart(std::initializer_list<std::string> first) {
  std::vector<std::string> lines = {"G17 G21 G40 G49 G80 G90 G99",
                                    "G91 G28 Z0.",
                                    "T1 M06",
                                    "G90 G54 G00 X150.000 Y0.000",
                                    "S1000 M03",
                                    "G43 Z4.000 H1",
                                    "M07",
                                    "G01 Z-1.000 F30"};
  lines.insert(lines.end(), first);
  return lines;
}

const RestartCase kRestarts[] = {
    {"a tool change: the old tool with its offset, then the change", "T2 M06",
     Restart({"G01 T2 M06 F100."})},
    {"a spindle stop: the spindle runs for the plunge", "M05", Restart({"G01 M05 F100."})},
    {"a coolant stop: the coolant is on for the plunge", "M09", Restart({"G01 M09 F100."})},
    {"spindle and coolant stop", "M05 M09", Restart({"G01 M05 M09 F100."})},
    {"flood coolant added to mist", "M08", Restart({"G01 M08 F100."})},
    {"a new spindle speed", "S800", Restart({"G01 S800 F100."})},
    {"the length offset cancelled", "G49", Restart({"G01 G49 F100."})},
    {"the return level changed", "G98", Restart({"G01 G98 F100."})},
    {"another frame", "G55", Restart({"G01 G55 F100."})},
    {"another plane", "G18", Restart({"G01 G18 F100."})},
    {"a move in G91 that states it: no second G91", "G91 Y5.", Restart({"G01 G91 Y5. F100."})},
    {"cutter compensation started", "G41 D1 Y5.", Restart({"G01 G41 D1 Y5. F100."})},
    {"a new feed", "Y5. F50.", Restart({"G01 Y5. F50."})},
    {"a sequence number stays first", "N20 Y5.", Restart({"N20 G01 Y5. F100."})},
    {"the feed goes before the block's end", "Y5.;(side)", Restart({"G01 Y5. F100.;(side)"})},
    {"a skippable block: the modes in a line of their own", "/ Y5.",
     Restart({"G01 F100.", "/ Y5."})},
    {"a rapid away: nothing changes (the control case)", "G00 Z50.", Restart({"G00 Z50. F100."})},
};
INSTANTIATE_TEST_SUITE_P(General, RestartBlockTest, ::testing::ValuesIn(kRestarts));

// The picture marks the file starts where the split starts its files.
TEST_F(GeneralSplitTest, ThePictureMarksTheSplitsFileStarts) {
  const std::vector<std::string> log = Split(kContourAndHoles, 1);
  ASSERT_FALSE(session.Aborted());
  std::vector<std::int32_t> starts{1};
  std::int32_t line = 1;
  for (const std::string& entry : log)
    if (const std::size_t at = entry.rfind("mm　");
        at != entry.npos && entry.find("加工時間") != entry.npos)
      starts.push_back(line += std::stoi(entry.substr(at + 5)));
  starts.pop_back();  // the last file has none after it

  session.boxes.Text2[10].clear();  // the same plan as the split's
  ToolpathCollector collector;
  std::vector<SplitMarker> markers;
  ASSERT_TRUE(CollectToolpath(session, collector, markers));
  std::vector<std::int32_t> marked;
  for (const SplitMarker& m : markers) marked.push_back(m.line);
  EXPECT_EQ(marked, starts);
}

}  // namespace
}  // namespace kerumo::test
