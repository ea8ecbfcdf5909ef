// SPDX-License-Identifier: MIT
// Hostile input and failing files: whatever the file or the disk does, a command ends with
// the message the rules give, closes what it opened, changes no file that was there
// before and reports the failure through an empty machining-time box.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <set>

#include "analyser/analysis_state.h"
#include "analyser/observer.h"
#include "commands/commands.h"
#include "core/fake_windows.h"
#include "core/system_text.h"

namespace kerumo::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTimeFailed = "加工時間の計算ができませんでした。";
constexpr const char* kListingStopped = "アブソ座標の表示は中断されました。";
constexpr const char* kSplitNoTime = "加工時間の計算ができない為にファイルの分割はできません。";
constexpr const char* kSplitFailed = "ファイルの分割はできませんでした。\r\n作成ファイル";
const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD, shown for an invalid byte

std::string NotPrintable(int line, const std::string& shown, const std::string& lineShown) {
  return std::to_string(line) + "行目に英数・記号でない文字が含まれています。⇒" + shown + "\r\n" +
         lineShown;
}

// ---- Hostile program files.

class HostileInputTest : public SessionFixture {
 protected:
  // Runs `command` on the file and expects exactly the fault, then the command's own line.
  void ExpectOnly(void (*command)(Session&), const std::string& fault, const char* closing,
                  const std::string& label) {
    window.boxes.clear();
    session.boxes.Text2[10] = "";
    command(session);
    EXPECT_EQ(window.Texts(), (std::vector<std::string>{fault, closing})) << label;
    for (const auto& box : window.boxes) EXPECT_EQ(box.style, kStyleFault) << label;
    EXPECT_TRUE(session.boxes.Text2[10].empty()) << label;
    EXPECT_EQ(session.files.OpenCount(), 0) << label;
    EXPECT_EQ(session.tables.AnalysisMode(), kModeTime) << label;
    EXPECT_FALSE(window.busy) << label;
  }
};

struct HostileCase {
  const char* label;
  std::string bytes;
  std::string fault;
};

TEST_F(HostileInputTest, EveryCommandEndsWithTheRulesMessageAndNothingElse) {
  const std::string head = "%\r\nO1\r\n";
  const std::string elf = std::string(
                              "\x7F"
                              "ELF\x02\x01\x01",
                              7) +
                          std::string(9, '\0') +
                          std::string("\x02\x00\x3E\x00\x01\x00\x00\x00\xB0\x10", 10);
  const std::string lfOnly = "%\nO1\nG01X\x7F\nM30\n%\n";
  const HostileCase cases[] = {
      {"binary file", elf + "\r\n" + elf,
       NotPrintable(1, "\x7F", elf.substr(0, elf.size() - 2) + "ｰ\x10")},
      {"NUL inside a word",
       head + std::string("G01X1\0"
                          "0F100\r\nM30\r\n%\r\n",
                          19),
       NotPrintable(3, std::string(1, '\0'),
                    std::string("G01X1\0"
                                "0F100",
                                11))},
      {"byte 0xFF",
       head + "G01X\xFF"
              "1\r\n",
       NotPrintable(3, kReplacement, "G01X" + kReplacement + "1")},
      {"byte 0x80", head + "\x80\r\n", NotPrintable(3, kReplacement, kReplacement)},
      {"half-width katakana", head + "M30(\xB1)\r\n", NotPrintable(3, "ｱ", "M30(ｱ)")},
      {"double-byte character in a comment", head + "M30(\x82\xA0)\r\n",
       NotPrintable(3, "あ", "M30(あ)")},
      {"lead byte before a blank", head + "(\x81 X)\r\n",
       NotPrintable(3, kReplacement, "(" + kReplacement + " X)")},
      {"lead byte at the end of the line", head + "X1\x81\r\nM30\r\n",
       NotPrintable(3, kReplacement, "X1" + kReplacement)},
      {"unmapped double-byte pair", head + "(\x85\x40)\r\n",
       NotPrintable(3, kReplacement, "(" + kReplacement + ")")},
      {"LF-only lines", lfOnly, NotPrintable(3, "\x7F", "G01X\x7F")},
      {"LF-only lines past the length limit", std::string(300, 'X').replace(0, 3, "%\nO"),
       "2行目の文字数が254を越えています。"},
  };
  fs::create_directories(dir / "out");
  for (const HostileCase& c : cases) {
    session.boxes.Text1[0] = WriteFile("hostile.nc", c.bytes);
    ExpectOnly(RunTimeCommand, c.fault, kTimeFailed, c.label);
    ExpectOnly(RunListingCommand, c.fault, kListingStopped, c.label);
    // Split time left empty: the time-only pass finds the fault before anything is written.
    session.boxes.Text1[3] = (dir / "out").string() + "/";
    session.boxes.Text2[0] = "";
    session.boxes.Text2[1] = "1";
    session.boxes.Text2[2] = "2";
    ExpectOnly(RunSplitCommand, c.fault, kSplitNoTime, c.label);
    EXPECT_TRUE(fs::is_empty(dir / "out")) << c.label;
  }
}

// A gigabyte without a line break: the reader counts the line to its end but keeps only
// its beginning, so the run ends with the length fault in bounded memory.
TEST_F(HostileInputTest, GigabyteWithoutALineBreakIsTheLengthFault) {
  const std::string path = (dir / "huge.nc").string();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, off_t{1} << 30), 0);  // sparse: NUL bytes that take no disk
  ::close(fd);
  session.boxes.Text1[0] = path;
  ExpectOnly(RunTimeCommand, "1行目の文字数が254を越えています。", kTimeFailed, "1 GB");
}

TEST_F(HostileInputTest, FaultOnTheMillionthLine) {
  {
    std::ofstream out(dir / "long.nc", std::ios::binary);
    out << "%\r\nO1\r\nG91G01X0F100\r\n";
    for (int line = 4; line < 1000000; ++line) out << "X1\r\n";
    out << "X1.2.3\r\nM30\r\n%\r\n";
  }
  session.boxes.Text1[0] = (dir / "long.nc").string();
  ExpectOnly(RunTimeCommand,
             "1000000行目の文字 X の数値は点が重複しています。\r\nX1.2.3\r\n"
             "点は数値に一つだけの使用でなければなりません。",
             kTimeFailed, "millionth line");
}

// A move whose length does not fit a double is an arithmetic failure of its line.
TEST_F(HostileInputTest, MoveTooLongForADoubleIsAnOverflowOfItsLine) {
  const std::string huge = std::string(200, '9');                // 1e197 mm
  const std::string radius = "1" + std::string(160, '0') + ".";  // 1e160 mm
  const std::string faulty[] = {"G90G01F100X" + huge, "G90G00Y-" + huge, "G03X1.I" + radius};
  const std::string before[] = {"G92X0Y0Z0", "G92X0Y0Z0", "G17G91G01X0F100"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(faulty[i].substr(0, 8));
    SetProgram({"%", "O1", before[i], faulty[i], "M30", "%"});
    window.boxes.clear();
    RunTimeCommand(session);
    ASSERT_GE(window.boxes.size(), 2u);
    EXPECT_EQ(window.boxes.end()[-2].text,
              "4行目でエラーが発生しました。 オーバーフローしました。\r\n" + faulty[i]);
    EXPECT_EQ(window.boxes.back().text, kTimeFailed);
    EXPECT_TRUE(session.boxes.Text2[10].empty());
  }
}

// Every digit of a whole double (the C library prints them exactly).
std::string ExactWhole(double value) {
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.0f", value);
  return buf;
}

// Numbers of hundreds of digits reach the split plan and the generated lines with all their
// digits: the F of 230 nines comes back as written, a split time of 300 digits is every
// digit of its double.
TEST_F(HostileInputTest, NumbersOfHundredsOfDigitsInTheSplit) {
  fs::create_directories(dir / "out");
  const std::string out = (dir / "out").string() + "/";
  session.boxes.Text1[3] = out;
  // A huge F stays modal into the third file's first line, which holds none.
  SetProgram({"%", "O1", "G91G01X60000F20", "X1000F" + std::string(230, '9'), "X1000", "M30", "%"});
  session.boxes.Text2[0] = "1";
  session.boxes.Text2[1] = "1";
  session.boxes.Text2[2] = "2";
  session.boxes.Text2[3] = "3";
  RunSplitCommand(session);
  EXPECT_EQ(window.Texts(), std::vector<std::string>{});
  EXPECT_NE(ReadFile(out + "O3.nc").find("\r\nG01X1000F" + std::string(230, '9') + "\r\n"),
            std::string::npos)
      << ReadFile(out + "O3.nc");

  // A machining time of 300 digits left by an earlier run: the plan refuses too many files,
  // and with two program numbers the split time becomes a number of 300 digits.
  fs::remove_all(dir / "out");
  fs::create_directories(dir / "out");
  SetProgram({"%", "O1", "G91G01X1000F20", "M30", "%"});
  session.boxes.Text2[0] = "2";
  session.boxes.Text2[2] = "";
  session.boxes.Text2[3] = "";
  session.boxes.Text2[10] = std::string(300, '9');
  RunSplitCommand(session);
  ASSERT_EQ(window.boxes.size(), 1u);
  EXPECT_EQ(window.boxes[0].text,
            "分割時間 には分割数が２５５以下になる値を入力して下さい。\r\n"
            "入力し直して下さい。ファイルの分割はできません。");

  window.boxes.clear();
  session.boxes.Text2[0] = "";
  session.boxes.Text2[2] = "2";
  session.boxes.Text2[10] = std::string(300, '9');
  RunSplitCommand(session);
  EXPECT_EQ(window.Texts(), std::vector<std::string>{});
  EXPECT_EQ(session.boxes.Text2[0], ExactWhole(5e299));
  EXPECT_EQ(session.boxes.Text2[10], "1");
}

// ---- Failing files in a split.

// Real files, with failures and hooks on purpose; it records what reached each output file.
class HostileFileSystem : public ForwardingFileSystem {
 public:
  int createErrno = 0;       // every output file fails to open
  int writeFailFrom = 0;     // the n-th write and all later ones fail: a full disk stays full
  int closeFailAt = 0;       // the n-th close of an output file fails
  std::string readFailsFor;  // reads of this file fail
  std::function<void(const std::string&)> beforeOpenRead, beforeCreate, beforePublish;

  std::map<std::string, std::string> written;
  int openSinks = 0, openSources = 0;

  std::unique_ptr<ByteSource> OpenRead(const std::string& path, std::string& error) override {
    if (beforeOpenRead) beforeOpenRead(path);
    auto real = RealFileSystem().OpenRead(path, error);
    if (!real) return nullptr;
    ++openSources;
    return std::make_unique<Source>(*this, path, std::move(real));
  }
  std::unique_ptr<ByteSink> CreateNew(const std::string& path, std::string& error) override {
    if (beforeCreate) beforeCreate(path);
    if (createErrno) {
      error = std::strerror(createErrno);
      return nullptr;
    }
    auto real = RealFileSystem().CreateNew(path, error);
    if (!real) return nullptr;
    ++openSinks;
    written[path];
    return std::make_unique<Sink>(*this, path, std::move(real));
  }
  // Output files are written under a temporary name; what was written follows the name.
  std::unique_ptr<ByteSink> CreateTemporary(const std::string& path, std::string& temporary,
                                            std::string& error) override {
    if (beforeCreate) beforeCreate(path);
    if (createErrno) {
      error = std::strerror(createErrno);
      return nullptr;
    }
    auto real = RealFileSystem().CreateTemporary(path, temporary, error);
    if (!real) return nullptr;
    ++openSinks;
    written[temporary];
    return std::make_unique<Sink>(*this, temporary, std::move(real));
  }
  Publish PublishAs(const std::string& from, const std::string& to, std::string& error) override {
    if (beforePublish) beforePublish(to);
    const Publish done = RealFileSystem().PublishAs(from, to, error);
    if (done == Publish::Done) written[to] = written[from];
    if (done != Publish::Failed) written.erase(from);
    return done;
  }
  bool Remove(const std::string& path, std::string& error) override {
    written.erase(path);
    return RealFileSystem().Remove(path, error);
  }

 private:
  struct Source : ByteSource {
    HostileFileSystem& fs;
    std::string path;
    std::unique_ptr<ByteSource> real;
    Source(HostileFileSystem& f, std::string p, std::unique_ptr<ByteSource> r)
        : fs(f), path(std::move(p)), real(std::move(r)) {}
    long Read(char* buffer, std::size_t size, std::string& error) override {
      if (path == fs.readFailsFor) {
        error = std::strerror(EIO);
        return -1;
      }
      return real->Read(buffer, size, error);
    }
    bool Close(std::string& error) override {
      --fs.openSources;
      return real->Close(error);
    }
  };
  struct Sink : ByteSink {
    HostileFileSystem& fs;
    std::string path;
    std::unique_ptr<ByteSink> real;
    int writes = 0;
    Sink(HostileFileSystem& f, std::string p, std::unique_ptr<ByteSink> r)
        : fs(f), path(std::move(p)), real(std::move(r)) {}
    bool Write(const char* data, std::size_t size, std::string& error) override {
      if (fs.writeFailFrom && ++fs.writeCount >= fs.writeFailFrom) {
        // Half of it makes it to the disk, as it does when a disk fills up.
        const std::size_t part = size / 2;
        if (!real->Write(data, part, error)) return false;
        fs.written[path].append(data, part);
        error = std::strerror(ENOSPC);
        return false;
      }
      if (!real->Write(data, size, error)) return false;
      fs.written[path].append(data, size);
      return true;
    }
    bool Sync(std::string& error) override { return real->Sync(error); }
    bool Close(std::string& error) override {
      --fs.openSinks;
      const bool ok = real->Close(error);
      if (++fs.closeCount == fs.closeFailAt) {
        error = std::strerror(EIO);
        return false;
      }
      return ok;
    }
  };
  int writeCount = 0, closeCount = 0;
};

// Runs a hook when a line has been accepted.
struct AtLine : AnalysisObserver {
  int line = 0;
  std::function<void()> hook;
  void OnLineAccepted(const AcceptedLine& accepted) override {
    if (accepted.number == line && hook) hook();
  }
};

// Checksum of every file in the folder, by path.
std::map<std::string, std::size_t> Checksums(const fs::path& dir) {
  std::map<std::string, std::size_t> sums;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    sums[e.path().string()] =
        std::hash<std::string>{}(std::string(std::istreambuf_iterator<char>(in), {}));
  }
  return sums;
}

class FailingSplitTest : public SessionFixture {
 public:
  // The cases below arrange the fixture from outside.
  using SessionFixture::dir;
  using SessionFixture::WriteFile;
  std::string out, head, foot;
  HostileFileSystem files;
  AtLine atLine;

  void SetUp() override {
    SessionFixture::SetUp();
    fs::create_directories(dir / "out");
    out = (dir / "out").string() + "/";
    // The worked example: two files, split after line 7, the header and footer read once.
    SetProgram({"%", "O1234", "G92X0Y0Z50000", "G90G17G00X10000Y10000", "Z2000", "G01Z-1000F20",
                "X50000", "Y50000", "X10000", "Y10000", "G00Z50000", "X0Y0", "M30", "%"});
    head = WriteFile("head.txt", CrLf({"G40G49G80"}));
    foot = WriteFile("foot.txt", CrLf({"M05", "M30", "%"}));
    // A file of an earlier split in the write folder, under a name this split does not use.
    WriteFile("out/O4999.nc", "keep\r\n");
    session.boxes.Text1[1] = head;
    session.boxes.Text1[2] = foot;
    session.boxes.Text1[3] = out;
    session.boxes.Text2[0] = "2";
    session.boxes.Text2[1] = "5000";
    session.boxes.Text2[2] = "5001";
    session.fs = &files;
    session.observer = &atLine;
  }
};

struct FailureCase {
  const char* name;
  std::function<void(FailingSplitTest&)> arrange;
  std::function<std::string(FailingSplitTest&)> message;
  std::set<std::string> outputs;  // output files on disk afterwards (temporary ones too)
  std::string gone;               // a file that the case itself removes ("" for none)
};

std::string Path(FailingSplitTest& t, const char* name) { return t.out + name; }

const FailureCase kFailures[] = {
    {"NoWritePermission",
     [](FailingSplitTest& t) {
#ifdef _WIN32
       // Windows has no POSIX permission bits to take away: the file-system seam refuses.
       t.files.createErrno = EACCES;
#else
       // Permissions do not bite for root; there the file-system seam refuses instead.
       if (::geteuid() == 0)
         t.files.createErrno = EACCES;
       else
         fs::permissions(t.dir / "out", fs::perms::owner_read | fs::perms::owner_exec);
#endif
     },
     [](FailingSplitTest& t) {
       return "作成ファイル を開くことに失敗しました。⇒" + Path(t, "O5000.nc") + "\r\n" +
              std::strerror(EACCES);
     },
     {},
     ""},
    {"DiskFullWhenTheFirstFileEnds",
     [](FailingSplitTest& t) { t.files.writeFailFrom = 1; },
     [](FailingSplitTest& t) {
       return "作成ファイル への書き込みことに失敗しました。⇒" + Path(t, "O5000.nc") + "\r\n" +
              std::strerror(ENOSPC);
     },
     {},
     ""},
    {"DiskFullWhenTheLastFileIsClosed",
     [](FailingSplitTest& t) { t.files.writeFailFrom = 2; },
     [](FailingSplitTest&) {
       return std::string(
                  "作成した最後のファイルを閉じるのに失敗しました。Ｗｉｎｄｏｗｓを再起動して下さい"
                  "。"
                  "\r\n") +
              std::strerror(ENOSPC);
     },
     {"O5000.nc"},
     ""},
    {"CloseFailsAtTheSplit",
     [](FailingSplitTest& t) { t.files.closeFailAt = 1; },
     [](FailingSplitTest& t) {
       return "作成ファイル を閉じることに失敗しました。Ｗｉｎｄｏｗｓを再起動して下さい。⇒" +
              Path(t, "O5000.nc") + "\r\n" + std::strerror(EIO);
     },
     {},
     ""},
    {"HeaderDeletedAfterTheChecks",
     [](FailingSplitTest& t) {
       t.atLine.line = 1;
       t.atLine.hook = [&t] { fs::remove(t.head); };
     },
     [](FailingSplitTest& t) {
       return "先頭ファイル で指定したファイルが見つかりません。⇒" + t.head;
     },
     {"O5000.nc"},
     "head.txt"},
    {"HeaderDeletedBetweenItsLookupAndItsOpen",
     [](FailingSplitTest& t) {
       t.files.beforeOpenRead = [&t](const std::string& p) {
         if (p == t.head) fs::remove(p);
       };
     },
     [](FailingSplitTest& t) {
       return "先頭ファイル を開くことに失敗しました。⇒" + t.head + "\r\n" + SystemText(ENOENT);
     },
     {"O5000.nc"},
     "head.txt"},
    {"HeaderCannotBeRead",
     [](FailingSplitTest& t) { t.files.readFailsFor = t.head; },
     [](FailingSplitTest& t) {
       return "先頭ファイル を読込むことに失敗しました。⇒" + t.head + "\r\n" + std::strerror(EIO);
     },
     {"O5000.nc"},
     ""},
    {"FooterDeletedAfterTheChecks",
     [](FailingSplitTest& t) {
       t.atLine.line = 1;
       t.atLine.hook = [&t] { fs::remove(t.foot); };
     },
     [](FailingSplitTest& t) {
       return "最後ファイル で指定したファイルが見つかりません。⇒" + t.foot;
     },
     {},
     "foot.txt"},
    {"OutputFileAppearsAfterTheChecks",
     [](FailingSplitTest& t) {
       t.atLine.line = 1;
       t.atLine.hook = [&t] { t.WriteFile("out/O5001.nc", "theirs"); };
     },
     [](FailingSplitTest& t) { return "ファイルがすでにあります。⇒" + Path(t, "O5001.nc"); },
     {"O5000.nc", "O5001.nc"},
     ""},
    {"OutputFileAppearsBetweenItsLookupAndItsCreation",
     [](FailingSplitTest& t) {
       t.files.beforeCreate = [&t](const std::string& p) {
         if (p == Path(t, "O5001.nc")) t.WriteFile("out/O5001.nc", "theirs");
       };
     },
     [](FailingSplitTest& t) { return "ファイルがすでにあります。⇒" + Path(t, "O5001.nc"); },
     {"O5000.nc", "O5001.nc"},
     ""},
    {"OutputFileAppearsJustBeforeItsRename",
     [](FailingSplitTest& t) {
       t.files.beforePublish = [&t](const std::string& p) {
         if (p == Path(t, "O5001.nc")) t.WriteFile("out/O5001.nc", "theirs");
       };
     },
     [](FailingSplitTest& t) { return "ファイルがすでにあります。⇒" + Path(t, "O5001.nc"); },
     {"O5000.nc", "O5001.nc"},
     ""},
};

class FailureCaseTest : public FailingSplitTest,
                        public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailureCaseTest, EndsTheSplitAndKeepsEveryFile) {
  const FailureCase& c = GetParam();
  c.arrange(*this);
  const auto before = Checksums(dir);

  RunSplitCommand(session);
  fs::permissions(dir / "out", fs::perms::owner_all);

  EXPECT_EQ(window.Texts(), std::vector<std::string>{c.message(*this)});
  EXPECT_TRUE(session.boxes.Text2[10].empty()) << "the command reports failure";
  EXPECT_TRUE(createdFiles.text.starts_with(kSplitFailed)) << createdFiles.text;
  EXPECT_EQ(session.tables.AnalysisMode(), kModeTime);
  // Every file is closed and holds exactly what reached it.
  EXPECT_EQ(session.files.OpenCount(), 0);
  EXPECT_EQ(files.openSinks, 0);
  EXPECT_EQ(files.openSources, 0);
  for (const auto& [path, bytes] : files.written) EXPECT_EQ(ReadFile(path), bytes) << path;
  // No file that was there before has changed.
  const auto after = Checksums(dir);
  for (const auto& [path, sum] : before) {
    if (!c.gone.empty() && fs::path(path).filename() == c.gone) continue;
    ASSERT_TRUE(after.count(path)) << path;
    EXPECT_EQ(after.at(path), sum) << path;
  }
  std::set<std::string> outputs;
  for (const auto& e : fs::directory_iterator(dir / "out"))
    if (e.path().filename() != "O4999.nc") outputs.insert(e.path().filename().string());
  EXPECT_EQ(outputs, c.outputs);
  // A file that appeared during the run is someone else's and stays theirs.
  if (fs::exists(dir / "out/O5001.nc") && !files.written.count(Path(*this, "O5001.nc"))) {
    EXPECT_EQ(ReadFile(Path(*this, "O5001.nc")), "theirs");
  }
}

INSTANTIATE_TEST_SUITE_P(Failures, FailureCaseTest, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// A full disk in the middle of a long file: the write that fails is reported once, the
// file cut short is removed, the finished one stays and the run reads no further.
TEST_F(FailingSplitTest, DiskFullInTheMiddleOfALongFile) {
  std::vector<std::string> lines = {"%", "O1", "G91G01X60000F20"};  // 3 minutes
  for (int i = 0; i < 20000; ++i) lines.push_back(i % 2 ? "X-1000" : "X1000");
  lines.insert(lines.end(), {"M30", "%"});
  SetProgram(lines);
  session.boxes.Text1[1] = "";
  session.boxes.Text1[2] = "";
  session.boxes.Text2[1] = "1";
  session.boxes.Text2[2] = "2";
  files.writeFailFrom = 2;  // file 1 fits; file 2 fills the disk at its first 64 KB
  const auto before = Checksums(dir);
  RunSplitCommand(session);

  EXPECT_EQ(window.Texts(),
            std::vector<std::string>{"作成ファイル への書き込みことに失敗しました。⇒" + out +
                                     "O2.nc\r\n" + std::strerror(ENOSPC)});
  EXPECT_EQ(files.openSinks, 0);
  EXPECT_EQ(session.files.OpenCount(), 0);
  EXPECT_FALSE(fs::exists(out + "O2.nc"));
  EXPECT_EQ(ReadFile(out + "O1.nc"), files.written[out + "O1.nc"]);
  EXPECT_EQ(files.written.size(), 1u) << "no temporary file left";
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "out"), {}), 2) << "O1.nc, O4999.nc";
  EXPECT_TRUE(createdFiles.text.ends_with("行目で中断\r\n　" + out +
                                          "O2.nc は書きかけのため削除しました。"));
  EXPECT_TRUE(session.boxes.Text2[10].empty());
  for (const auto& [path, sum] : before) EXPECT_EQ(Checksums(dir).at(path), sum) << path;
}

// Running out of memory in the middle of file 2 ends the command with a fault box that names
// it: file 1 stays, file 2 is removed, nothing stays open and the program goes on.
TEST_F(FailingSplitTest, OutOfMemoryIsAFaultOfTheCommand) {
  atLine.line = 9;
  atLine.hook = [] { throw std::bad_alloc(); };
  RunSplitCommand(session);

  EXPECT_EQ(window.Texts(),
            std::vector<std::string>{"メモリが不足しました。\r\nファイルの分割はできません。"});
  EXPECT_TRUE(session.boxes.Text2[10].empty());
  EXPECT_EQ(session.tables.AnalysisMode(), kModeTime);
  EXPECT_EQ(session.files.OpenCount(), 0);
  EXPECT_EQ(files.openSinks, 0);
  EXPECT_EQ(files.openSources, 0);
  std::set<std::string> outputs;
  for (const auto& e : fs::directory_iterator(dir / "out"))
    outputs.insert(e.path().filename().string());
  EXPECT_EQ(outputs, (std::set<std::string>{"O4999.nc", "O5000.nc"}));
}

}  // namespace
}  // namespace kerumo::test
