// SPDX-License-Identifier: MIT
// kerumo-cli split as a process of its own: stopped by signals in the middle of a split, and
// with a header far larger than the memory it may use.
#include <gtest/gtest.h>

#ifdef _WIN32

// The tests start the program with fork and exec, stop it with kill and read its peak
// memory from wait4: none of it is there on Windows.
TEST(SplitProcessTest, SignalsNeverLeaveAFileCutShort) {
  GTEST_SKIP() << "sends POSIX signals (kill) to a process started with fork";
}

TEST(SplitProcessTest, HugeHeaderIsStreamed) {
  GTEST_SKIP() << "measures the peak memory with wait4, a POSIX call";
}

TEST(SplitProcessTest, GigabyteFooterLineIsCopiedWhole) {
  GTEST_SKIP() << "measures the peak memory with wait4, a POSIX call";
}

#else

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/fake_windows.h"

namespace kerumo::test {
namespace {

namespace fs = std::filesystem;

// Starts kerumo-cli with `args`, standard input from /dev/null and standard output into
// `outPath`.
pid_t Start(const std::vector<std::string>& args, const std::string& outPath) {
  std::vector<char*> argv;
  std::string program = KERUMO_CLI;
  argv.push_back(program.data());
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(in, 0);
    ::dup2(out, 1);
    // The test runner may ignore some signals; the program starts as a shell would start it.
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) ::signal(sig, SIG_DFL);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

// The bound that shows a file is streamed, not held: the sanitizer's shadow memory and
// quarantine add tens of megabytes of their own.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kStreamedRssKb = 128 * 1024;
#else
constexpr long kStreamedRssKb = 64 * 1024;
#endif

struct Ended {
  int status = 0;
  long maxRssKb = 0;
};

Ended Wait(pid_t pid) {
  Ended e;
  struct rusage usage {};
  ::wait4(pid, &e.status, 0, &usage);
  e.maxRssKb = usage.ru_maxrss;
  return e;
}

// The files of a folder by name, with their bytes.
std::map<std::string, std::string> Files(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(folder)) {
    std::ifstream in(e.path(), std::ios::binary);
    files[e.path().filename()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class SplitProcessTest : public SessionFixture {
 protected:
  std::vector<std::string> SplitArgs(const std::string& program, const fs::path& out) {
    fs::create_directories(out);
    return {"split",        program, "--write-folder",   out.string(),
            "--split-time", "500",   "--program-number", "1000"};
  }
};

// Killed or interrupted at any moment, a split leaves under an output name only files that
// are whole: each equals the same file of a split that ran to the end. Only SIGKILL, which
// nothing can catch, may leave the hidden temporary file of the file being written.
TEST_F(SplitProcessTest, SignalsNeverLeaveAFileCutShort) {
  // A program of 600,000 moves: 30 files or so, written in a fraction of a second.
  std::string text = "%\r\nO1\r\nG92X0Y0Z50000\r\nG90G00X0Y0\r\nZ2000\r\nG01Z-1000F200\r\n";
  for (int i = 0; i < 600000; ++i) {
    // Appended piece by piece: GCC 12 sees a false overlap in "X" + std::to_string(...).
    text.append("X").append(std::to_string(i % 2 * 10000));
    text.append("Y").append(std::to_string(i % 3 * 1000)).append("\r\n");
  }
  text += "G00Z50000\r\nX0Y0\r\nM30\r\n%\r\n";
  const std::string program = WriteFile("p.nc", text);

  const Ended whole = Wait(Start(SplitArgs(program, dir / "whole"), (dir / "whole.txt").string()));
  ASSERT_TRUE(WIFEXITED(whole.status) && WEXITSTATUS(whole.status) == 0);
  const auto reference = Files(dir / "whole");
  ASSERT_GT(reference.size(), 10u);

  struct Case {
    int signal;
    int delayMs;  // after the first file of the split appears
    bool json = false;
  };
  const Case cases[] = {{SIGKILL, 0}, {SIGKILL, 15}, {SIGKILL, 60},
                        {SIGTERM, 0}, {SIGTERM, 40}, {SIGTERM, 20, true},
                        {SIGINT, 5},  {SIGINT, 30},  {SIGHUP, 10}};
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("signal " + std::to_string(c.signal) + " after " + std::to_string(c.delayMs) +
                 " ms");
    const fs::path out = dir / ("run" + std::to_string(++run));
    const std::string stdoutPath = out.string() + ".txt";
    std::vector<std::string> args = SplitArgs(program, out);
    if (c.json) args.push_back("--json");
    const pid_t pid = Start(args, stdoutPath);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (fs::is_empty(out) && std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    std::this_thread::sleep_for(std::chrono::milliseconds(c.delayMs));
    ::kill(pid, c.signal);
    const Ended e = Wait(pid);

    std::size_t temporary = 0;
    for (const auto& [name, bytes] : Files(out)) {
      if (name.starts_with(".") && name.ends_with(".part")) {
        ++temporary;
        continue;
      }
      ASSERT_TRUE(reference.count(name)) << name;
      EXPECT_EQ(bytes, reference.at(name)) << name << " is cut short";
    }
    if (c.signal == SIGKILL) {
      EXPECT_TRUE(WIFSIGNALED(e.status));
      EXPECT_LE(temporary, 1u);
      continue;
    }
    EXPECT_EQ(temporary, 0u) << "the file being written is removed";
    ASSERT_TRUE(WIFEXITED(e.status));
    EXPECT_EQ(WEXITSTATUS(e.status), 128 + c.signal);
    EXPECT_LT(Files(out).size(), reference.size());
    const std::string printed = ReadAll(stdoutPath);
    if (c.json) {
      EXPECT_NE(printed.find("{\"event\":\"interrupted\",\"signal\":" + std::to_string(c.signal) +
                             ",\"text\":\"分割は中断されました。\"}\n{\"event\":\"created-files\""),
                std::string::npos)
          << printed;
      continue;
    }
    EXPECT_TRUE(
        printed.starts_with("分割は中断されました。\n\nファイルの分割はできませんでした。\n"
                            "作成ファイル\n"))
        << printed;
    EXPECT_NE(printed.find("行目で中断\n"), std::string::npos) << printed;
  }
}

// A header of 200 MB is copied line by line: the split's memory stays a small fraction of
// it, and the files are those of the same split with a one-line header, that line repeated.
TEST_F(SplitProcessTest, HugeHeaderIsStreamed) {
  const std::string program = WriteFile(
      "p.nc", CrLf({"%", "O1234", "G92X0Y0Z50000", "G90G17G00X10000Y10000", "Z2000", "G01Z-1000F20",
                    "X50000", "Y50000", "X10000", "Y10000", "G00Z50000", "X0Y0", "M30", "%"}));
  const std::string line = "G40G49G80\r\n";
  const std::size_t repeats = 200u * 1000 * 1000 / line.size();
  {
    std::ofstream big(dir / "big.txt", std::ios::binary);
    const std::string block = [&] {
      std::string b;
      for (int i = 0; i < 10000; ++i) b += line;
      return b;
    }();
    for (std::size_t i = 0; i < repeats / 10000; ++i) big << block;
  }
  WriteFile("small.txt", line);
  auto args = [&](const char* header, const char* folder) {
    std::vector<std::string> a = {"split",
                                  program,
                                  "--header",
                                  (dir / header).string(),
                                  "--split-time",
                                  "2",
                                  "--program-number",
                                  "5000",
                                  "--program-number",
                                  "5001",
                                  "--write-folder",
                                  (dir / folder).string()};
    fs::create_directories(dir / folder);
    return a;
  };
  ASSERT_EQ(Wait(Start(args("small.txt", "small"), (dir / "small.out").string())).status, 0);
  const Ended e = Wait(Start(args("big.txt", "big"), (dir / "big.out").string()));
  ASSERT_TRUE(WIFEXITED(e.status) && WEXITSTATUS(e.status) == 0);
  EXPECT_LT(e.maxRssKb, kStreamedRssKb) << "the header is never held whole";

  const auto small = Files(dir / "small");
  ASSERT_EQ(small.size(), 2u);
  EXPECT_EQ(ReadAll((dir / "big/O5000.nc").string()), small.at("O5000.nc"));
  // File 2: the small one's text, its header line there `repeats` times.
  const std::string& expected = small.at("O5001.nc");
  const std::size_t at = expected.find(line);
  ASSERT_NE(at, std::string::npos);
  std::ifstream got(dir / "big/O5001.nc", std::ios::binary);
  std::string piece(at, '\0');
  got.read(piece.data(), static_cast<std::streamsize>(at));
  EXPECT_EQ(piece, expected.substr(0, at));
  std::string block(line.size() * 10000, '\0');
  const std::string lines = [&] {
    std::string b;
    for (int i = 0; i < 10000; ++i) b += line;
    return b;
  }();
  std::size_t same = 0;
  for (std::size_t i = 0; i < repeats / 10000; ++i) {
    got.read(block.data(), static_cast<std::streamsize>(block.size()));
    same += block == lines;
  }
  EXPECT_EQ(same, repeats / 10000);
  const std::string rest(std::istreambuf_iterator<char>(got), {});
  EXPECT_EQ(rest, expected.substr(at + line.size()));
}

// A footer of one line of a gigabyte is copied byte for byte, in pieces: the memory of the
// split stays a small fraction of it.
TEST_F(SplitProcessTest, GigabyteFooterLineIsCopiedWhole) {
  const std::string program = WriteFile(
      "p.nc", CrLf({"%", "O1234", "G92X0Y0Z50000", "G90G17G00X10000Y10000", "Z2000", "G01Z-1000F20",
                    "X50000", "Y50000", "X10000", "Y10000", "G00Z50000", "X0Y0", "M30", "%"}));
  const std::size_t blocks = 1000, blockSize = 1000 * 1000;
  // Block i of the line, made in one buffer: the child started by fork counts this process's
  // memory up to its exec, so the test holds little.
  std::string b(blockSize, 'A');
  auto block = [&b](std::size_t i) -> const std::string& {
    for (std::size_t j = 0; j < b.size(); j += 997) b[j] = static_cast<char>('B' + (i + j) % 20);
    return b;
  };
  {
    std::ofstream footer(dir / "foot.txt", std::ios::binary);
    for (std::size_t i = 0; i < blocks; ++i) footer << block(i);
  }
  fs::create_directories(dir / "out");
  const Ended e = Wait(Start({"split", program, "--footer", (dir / "foot.txt").string(),
                              "--split-time", "2", "--program-number", "5000", "--program-number",
                              "5001", "--write-folder", (dir / "out").string()},
                             (dir / "out.txt").string()));
  fs::remove(dir / "foot.txt");
  ASSERT_TRUE(WIFEXITED(e.status) && WEXITSTATUS(e.status) == 0)
      << ReadAll((dir / "out.txt").string());
  EXPECT_LT(e.maxRssKb, kStreamedRssKb) << "the footer line is never held whole";

  std::ifstream got(dir / "out/O5000.nc", std::ios::binary);
  const std::string head = CrLf({"%", "O1234", "G92X0Y0Z50000", "G90G17G00X10000Y10000", "Z2000",
                                 "G01Z-1000F20", "X50000", "G00G90Z50000", "X0Y0"});
  std::string piece(head.size(), '\0');
  got.read(piece.data(), static_cast<std::streamsize>(piece.size()));
  EXPECT_EQ(piece, head);
  std::string bytes(blockSize, '\0');
  std::size_t same = 0;
  for (std::size_t i = 0; i < blocks; ++i) {
    got.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    same += bytes == block(i);
  }
  EXPECT_EQ(same, blocks);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(got), {}), "\r\n");
}

}  // namespace
}  // namespace kerumo::test

#endif  // _WIN32
