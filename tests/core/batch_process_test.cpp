// SPDX-License-Identifier: MIT
// kerumo-cli batch as a process of its own: stopped by a signal while its output is a slow
// pipe, and given a folder that it may not read.
#include <gtest/gtest.h>

#ifdef _WIN32

TEST(BatchProcessTest, ASignalLeavesOnlyWholeRecords) {
  GTEST_SKIP() << "sends POSIX signals (kill) to a process started with fork";
}

#else

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "cli/batch.h"
#include "core/fake_windows.h"

namespace kerumo::test {
namespace {

namespace fs = std::filesystem;

// Starts kerumo-cli with `args`, standard output the write end `out`; as user `uid` when it
// is not -1.
pid_t Start(const std::vector<std::string>& args, int out, int uid = -1) {
  std::vector<std::string> copies = args;
  std::string program = KERUMO_CLI;
  std::vector<char*> argv{program.data()};
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    ::dup2(in, 0);
    ::dup2(out, 1);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::signal(sig, SIG_DFL);
    if (uid != -1 &&
        (::setgid(static_cast<gid_t>(uid)) != 0 || ::setuid(static_cast<uid_t>(uid)) != 0))
      ::_exit(126);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

int ExitStatus(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

// Reads `fd` to its end, `chunk` bytes at a time with a pause after each; calls `after` once
// `first` bytes have come.
std::string ReadSlowly(int fd, std::size_t first, const std::function<void()>& after) {
  std::string text;
  char buffer[4096];
  bool called = false;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    if (!called && text.size() >= first) {
      called = true;
      after();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return text;
}

class BatchProcessTest : public SessionFixture {};

// SIGTERM, SIGINT or SIGHUP while standard output is a slow pipe: the records that come are
// whole and in path order, then the interrupted line (JSON) or nothing (CSV), and 128 + N.
TEST_F(BatchProcessTest, ASignalLeavesOnlyWholeRecords) {
  const fs::path lib = dir / "lib";
  fs::create_directories(lib);
  constexpr int kPrograms = 3000;
  std::vector<std::string> programs;
  for (int i = 0; i < kPrograms; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "p%04d.nc", i);
    fs::copy_file(std::string(KERUMO_SOURCE_DIR) + "/examples/pocket.nc", lib / name);
    programs.push_back((lib / name).string());
  }
  struct Case {
    int signal;
    bool csv;
  };
  for (const Case c : {Case{SIGTERM, false}, Case{SIGINT, true}, Case{SIGHUP, false}}) {
    SCOPED_TRACE("signal " + std::to_string(c.signal) + (c.csv ? ", csv" : ", json"));
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::vector<std::string> args{"batch", lib.string(), "--answer", "yes", "--jobs", "4"};
    if (c.csv) args.push_back("--csv");
    const pid_t pid = Start(args, ends[1]);
    ::close(ends[1]);
    const std::string out = ReadSlowly(ends[0], 1 << 16, [&] { ::kill(pid, c.signal); });
    ::close(ends[0]);
    EXPECT_EQ(ExitStatus(pid), 128 + c.signal);

    std::vector<std::string> records;  // each with its line end
    for (std::size_t at = 0; at < out.size();) {
      const std::size_t end = out.find('\n', at);
      ASSERT_NE(end, std::string::npos) << "a record cut short: " << out.substr(at);
      records.push_back(out.substr(at, end + 1 - at));
      at = end + 1;
    }
    ASSERT_GE(records.size(), 2u);
    ASSERT_LT(records.size(), static_cast<std::size_t>(kPrograms)) << "the batch ran to its end";
    if (c.csv) {
      EXPECT_EQ(records[0], cli::CsvHeader());
      for (std::size_t r = 1; r < records.size(); ++r) {
        ASSERT_TRUE(records[r].starts_with(programs[r - 1] + ",ok,")) << records[r];
        EXPECT_TRUE(records[r].ends_with("\r\n"));
      }
      continue;
    }
    EXPECT_EQ(records.back(),
              "{\"event\":\"interrupted\",\"signal\":" + std::to_string(c.signal) + "}\n");
    for (std::size_t r = 0; r + 1 < records.size(); ++r) {
      const auto record = nlohmann::json::parse(records[r]);
      ASSERT_EQ(record["program"], programs[r]);
      EXPECT_EQ(record["exit"], 0);
      EXPECT_EQ(record["events"].back()["event"], "end");
    }
  }
}

// A folder that the user may not read: one result for it, the time command's refusal with
// the system's description, not a plain "not found".
TEST_F(BatchProcessTest, AFolderThatCannotBeReadGivesTheSystemsReason) {
  const fs::path locked = dir / "locked";
  fs::create_directories(locked);
  fs::copy_file(std::string(KERUMO_SOURCE_DIR) + "/examples/pocket.nc", locked / "a.nc");
  fs::permissions(locked, fs::perms::none);
  // Root reads any folder: the program then runs as nobody.
  const int uid = ::geteuid() == 0 ? 65534 : -1;
  fs::permissions(dir, fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const pid_t pid = Start({"batch", locked.string()}, ends[1], uid);
  ::close(ends[1]);
  const std::string out = ReadSlowly(ends[0], 0, [] {});
  ::close(ends[0]);
  fs::permissions(locked, fs::perms::owner_all);
  EXPECT_EQ(ExitStatus(pid), 1);
  const auto record = nlohmann::json::parse(out);
  EXPECT_EQ(record["program"], locked.string());
  EXPECT_EQ(record["exit"], 1);
  EXPECT_EQ(record["events"][0]["text"], "ファイル名 で指定したファイルが見つかりません。⇒" +
                                             locked.string() + "\r\n" + SystemError(EACCES) +
                                             "\r\n加工時間の計算はできません。");
}

}  // namespace
}  // namespace kerumo::test

#endif
