// SPDX-License-Identifier: MIT
// The input check shared by the commands, and the ways a run fails before and at its first
// line: the file gone after the check, a line far longer than the reader keeps.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands/commands.h"
#include "core/fake_windows.h"
#include "core/generated_source.h"
#include "core/system_text.h"

namespace kerumo::test {
namespace {

const char* const kTimeFailed = "加工時間の計算ができませんでした。";
const char* const kNotFound = "ファイル名 で指定したファイルが見つかりません。⇒";

// The real file system, with two ways to step in: a file that disappears right after the
// existence test, and files whose content is generated.
class SteppingFileSystem : public ForwardingFileSystem {
 public:
  bool deleteAfterCheck = false;
  std::size_t generatedLine = 0;  // > 0: every file read is one line of this many bytes

  std::unique_ptr<ByteSource> OpenRead(const std::string& path, std::string& error) override {
    if (generatedLine > 0) return std::make_unique<GeneratedLineSource>(generatedLine, "\r\n%\r\n");
    return real_.OpenRead(path, error);
  }
  Lookup FileExists(const std::string& path, std::string& error) override {
    const Lookup found = real_.FileExists(path, error);
    if (deleteAfterCheck) std::remove(path.c_str());
    return found;
  }

 private:
  FileSystem& real_ = RealFileSystem();
};

class CommandTest : public SessionFixture {
 protected:
  SteppingFileSystem fs;
  void SetUp() override {
    SessionFixture::SetUp();
    session.fs = &fs;
  }
};
TEST_F(CommandTest, CheckNcFileRefusesWithItsThreeMessages) {
  const std::string folder = dir.string();
  const std::string hidden = WriteFile(".prog.nc", "%\r\nO1\r\n%\r\n");
  const std::string missing = (dir / "missing.nc").string();
  const std::string tooLong = (dir / std::string(300, 'p')).string();
  struct Case {
    const char* name;
    std::string path;
    std::string message;  // before the closing line
  };
  const std::vector<Case> cases = {
      {"empty box", "", "ファイル名 が指定されていません。"},
      {"folder", folder, kNotFound + folder},
      {"hidden file", hidden, kNotFound + hidden},
      {"missing file", missing, kNotFound + missing},
      {"lookup error", tooLong, kNotFound + tooLong + "\r\n" + SystemText(ENAMETOOLONG)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window.boxes.clear();
    session.boxes.Text1[0] = c.path;
    session.boxes.Text2[10] = "12";
    session.settings.HeadTailCharOption = 2;  // a pending change stays pending
    RunTimeCommand(session);
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].title, "ケルモ");
    EXPECT_EQ(window.boxes[0].style, 4112);
    EXPECT_EQ(window.boxes[0].text, c.message + "\r\n加工時間の計算はできません。");
    EXPECT_EQ(session.boxes.Text2[10], "12");
    EXPECT_EQ(session.settings.HeadTailCharOption, 2);
    EXPECT_EQ(session.Log(), "");

    // The same check with the closing lines of the other two commands.
    for (const char* closing : {kClosingListing, kClosingSplit}) {
      window.boxes.clear();
      EXPECT_FALSE(CheckNcFile(session, closing));
      ASSERT_EQ(window.boxes.size(), 1u);
      EXPECT_EQ(window.boxes[0].text, c.message + "\r\n" + closing);
    }
  }
}

TEST_F(CommandTest, FileGoneAfterTheCheckFailsTheRunAtLineZero) {
  SetProgram({"%", "O1", "%"});
  fs.deleteAfterCheck = true;
  session.boxes.Text2[10] = "7";
  RunTimeCommand(session);
  EXPECT_EQ(window.Texts(),
            (std::vector<std::string>{
                kNotFound + session.boxes.Text1[0] + "\r\n" + SystemText(ENOENT), kTimeFailed}));
  EXPECT_EQ(window.boxes[0].style, 4112);
  EXPECT_EQ(window.boxes[1].style, 4112);
  EXPECT_EQ(session.boxes.Text2[10], "");
  EXPECT_EQ(session.Log(), "\r\n0行目で中断");
  EXPECT_FALSE(window.busy);
  EXPECT_EQ(session.files.OpenCount(), 0);
}

TEST_F(CommandTest, LineOfTensOfMegabytesIsReadToItsEndAndRefused) {
  SetProgram({"%"});
  fs.generatedLine = 30u << 20;
  RunTimeCommand(session);
  EXPECT_EQ(window.Texts(),
            (std::vector<std::string>{"1行目の文字数が254を越えています。", kTimeFailed}));
  EXPECT_EQ(session.Log(), "\r\n1行目で中断");
}

}  // namespace
}  // namespace kerumo::test
