// SPDX-License-Identifier: MIT
// Interrupts at the moments that decide a result: just before the last file of a split (or
// the picture of a plot) takes its name, just after it, and in the middle of a header copy.
#include "platform/interrupt.h"

#include <gtest/gtest.h>

#include <csignal>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "commands/commands.h"
#include "commands/plot.h"
#include "core/fake_windows.h"

namespace kerumo::test {
namespace {

namespace fs = std::filesystem;

constexpr int kSignal = SIGTERM;
void Interrupt() { std::raise(kSignal); }

// The real file system, with a hook at the sync of the n-th file created and one right after
// each rename; reads of the header can be stepped in on too.
class MomentFileSystem : public ForwardingFileSystem {
 public:
  int interruptAtSyncOf = 0;        // 1-based count of the files created
  int interruptAfterPublishOf = 0;  // 1-based count of the renames
  int published = 0;
  std::function<void(std::size_t)> onHeaderRead;  // bytes of the header read so far
  std::string headerPath;
  int created = 0;

  std::unique_ptr<ByteSink> CreateTemporary(const std::string& path, std::string& temporary,
                                            std::string& error) override {
    auto real = ForwardingFileSystem::CreateTemporary(path, temporary, error);
    if (!real) return nullptr;
    return std::make_unique<Sink>(std::move(real), ++created == interruptAtSyncOf);
  }
  Publish PublishAs(const std::string& from, const std::string& to, std::string& error) override {
    const Publish done = ForwardingFileSystem::PublishAs(from, to, error);
    if (++published == interruptAfterPublishOf) Interrupt();
    return done;
  }
  std::unique_ptr<ByteSource> OpenRead(const std::string& path, std::string& error) override {
    auto real = ForwardingFileSystem::OpenRead(path, error);
    if (!real || path != headerPath || !onHeaderRead) return real;
    return std::make_unique<Source>(std::move(real), onHeaderRead);
  }

 private:
  struct Sink : ByteSink {
    std::unique_ptr<ByteSink> real;
    bool interrupt;
    Sink(std::unique_ptr<ByteSink> r, bool i) : real(std::move(r)), interrupt(i) {}
    bool Write(const char* data, std::size_t size, std::string& error) override {
      return real->Write(data, size, error);
    }
    bool Sync(std::string& error) override {
      if (interrupt) Interrupt();
      return real->Sync(error);
    }
    bool Close(std::string& error) override { return real->Close(error); }
  };
  struct Source : ByteSource {
    std::unique_ptr<ByteSource> real;
    std::function<void(std::size_t)> onRead;
    std::size_t read = 0;
    Source(std::unique_ptr<ByteSource> r, std::function<void(std::size_t)> f)
        : real(std::move(r)), onRead(std::move(f)) {}
    long Read(char* buffer, std::size_t size, std::string& error) override {
      const long n = real->Read(buffer, size, error);
      if (n > 0) read += static_cast<std::size_t>(n);
      onRead(read);
      return n;
    }
    bool Close(std::string& error) override { return real->Close(error); }
  };
};

class InterruptTest : public SessionFixture {
 protected:
  MomentFileSystem files;
  std::string out;

  void SetUp() override {
    SessionFixture::SetUp();
#ifdef _WIN32
    GTEST_SKIP() << "raises POSIX signals; Windows notes console events instead";
#endif
    InstallInterruptHandlers(AfterInterrupt::Report);
    fs::create_directories(dir / "out");
    out = (dir / "out").string() + "/";
    session.fs = &files;
  }
  void TearDown() override {
    // An outermost guard forgets what the test left noted.
    { const InterruptGuard forget; }
    SessionFixture::TearDown();
  }
  // The worked example: two files, O5000 and O5001, the second the last.
  void SetExample() {
    SetProgram({"%", "O1234", "G92X0Y0Z50000", "G90G17G00X10000Y10000", "Z2000", "G01Z-1000F20",
                "X50000", "Y50000", "X10000", "Y10000", "G00Z50000", "X0Y0", "M30", "%"});
    session.boxes.Text1[1] = WriteFile("head.txt", CrLf({"G40G49G80"}));
    session.boxes.Text1[3] = out;
    session.boxes.Text2[0] = "2";
    session.boxes.Text2[1] = "5000";
    session.boxes.Text2[2] = "5001";
  }
  std::set<std::string> OutFiles() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir / "out"))
      names.insert(e.path().filename().string());
    return names;
  }
};

TEST_F(InterruptTest, SplitBeforeTheLastNameIsInterruptedAndAfterItSucceeds) {
  struct Case {
    const char* moment;
    int syncOf;    // the file whose sync is interrupted (0: none)
    int renameOf;  // the rename right after which it is (0: none)
    std::set<std::string> files;
    std::string logEnd;  // empty: the split succeeded
  };
  SetExample();
  const std::vector<Case> cases = {
      {"the last file's sync",
       2,
       0,
       {"O5000.nc"},
       "　" + out + "O5001.nc\r\n14行目で中断\r\n　" + out +
           "O5001.nc は書きかけのため削除しました。"},
      {"right after the first rename", 0, 1, {"O5000.nc"}, "7行\r\n7行目で中断"},
      {"right after the last rename", 0, 2, {"O5000.nc", "O5001.nc"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moment);
    fs::remove_all(dir / "out");
    fs::create_directories(dir / "out");
    createdFiles.text.clear();
    files.created = files.published = 0;
    files.interruptAtSyncOf = c.syncOf;
    files.interruptAfterPublishOf = c.renameOf;
    RunSplitCommand(session);

    EXPECT_TRUE(window.boxes.empty()) << window.boxes[0].text;
    EXPECT_EQ(OutFiles(), c.files) << "nothing half written stays";
    EXPECT_EQ(session.files.OpenCount(), 0);
    if (c.logEnd.empty()) {
      EXPECT_EQ(PendingInterrupt(), 0) << "a finished split stays finished";
      EXPECT_FALSE(session.boxes.Text2[10].empty());
      EXPECT_EQ(createdFiles.text.find("中断"), std::string::npos) << createdFiles.text;
    } else {
      EXPECT_EQ(PendingInterrupt(), kSignal);
      EXPECT_TRUE(session.boxes.Text2[10].empty());
      EXPECT_TRUE(createdFiles.text.ends_with(c.logEnd)) << createdFiles.text;
    }
  }
}

TEST_F(InterruptTest, PlotBeforeThePictureHasItsNameIsInterruptedAndAfterItSucceeds) {
  SetProgram({"%", "O1", "G92X0Y0Z0", "G91G01X1000F100", "M30", "%"});
  const std::string svg = out + "p.svg";
  for (const bool afterPublish : {false, true}) {
    SCOPED_TRACE(afterPublish ? "after the rename" : "at the sync");
    fs::remove_all(dir / "out");
    fs::create_directories(dir / "out");
    files.created = files.published = 0;
    files.interruptAtSyncOf = afterPublish ? 0 : 1;
    files.interruptAfterPublishOf = afterPublish ? 1 : 0;
    RunPlotCommand(session, svg, ToolpathView::Xy);
    EXPECT_TRUE(window.boxes.empty()) << window.boxes[0].text;
    if (afterPublish) {
      EXPECT_EQ(PendingInterrupt(), 0);
      EXPECT_EQ(OutFiles(), std::set<std::string>{"p.svg"});
      EXPECT_FALSE(session.boxes.Text2[10].empty());
    } else {
      EXPECT_EQ(PendingInterrupt(), kSignal);
      EXPECT_EQ(OutFiles(), std::set<std::string>{}) << "no picture, no temporary file";
      EXPECT_TRUE(session.boxes.Text2[10].empty());
    }
  }
}

// An interrupt in the middle of a huge header stops the copy at once: the header is not read
// to its end, and the file being written goes.
TEST_F(InterruptTest, HeaderCopyStopsAtTheInterrupt) {
  SetExample();
  const std::string line = "G40G49G80\r\n";
  std::string header;
  for (int i = 0; i < 40000; ++i) header += line;  // 440 kB, read 64 kB at a time
  session.boxes.Text1[1] = WriteFile("head.txt", header);
  files.headerPath = session.boxes.Text1[1];
  std::size_t readWhenInterrupted = 0, readInAll = 0;
  files.onHeaderRead = [&](std::size_t read) {
    readInAll = read;
    if (readWhenInterrupted == 0 && read >= 100000) {
      readWhenInterrupted = read;
      Interrupt();
    }
  };
  RunSplitCommand(session);

  EXPECT_EQ(PendingInterrupt(), kSignal);
  EXPECT_EQ(readInAll, readWhenInterrupted) << "not one read more";
  EXPECT_LT(readInAll, header.size());
  EXPECT_TRUE(window.boxes.empty()) << window.boxes[0].text;
  EXPECT_EQ(OutFiles(), std::set<std::string>{"O5000.nc"});
  EXPECT_EQ(session.files.OpenCount(), 0);
}

#ifndef _WIN32
// A settled interrupt stops nothing: the command reports its result. A program that ends on
// interrupts (the window program) still ends, by that signal, once the guard is over.
TEST(SettledInterruptTest, EndsTheProgramAfterTheGuardOnlyWhenAskedTo) {
  for (const AfterInterrupt after : {AfterInterrupt::Report, AfterInterrupt::End}) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::signal(kSignal, SIG_DFL);
      InstallInterruptHandlers(after);
      {
        const InterruptGuard guard;
        Interrupt();
        SettleInterrupts();
        if (PendingInterrupt() != 0) ::_exit(3);
        Interrupt();  // after the result too
      }
      ::_exit(PendingInterrupt() == 0 ? 0 : 4);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (after == AfterInterrupt::Report) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == kSignal) << status;
    }
  }
}
#endif

}  // namespace
}  // namespace kerumo::test
