// SPDX-License-Identifier: MIT
// kerumo-cli batch: the programs a path stands for, each result equal to its own time
// command, the output order, the CSV table, the settings check and the bounded reorder.
#include "cli/batch.h"

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <new>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "cli/cli.h"
#include "core/fake_windows.h"
#include "core/temp_stream.h"

namespace kerumo::test {
namespace {

using json = nlohmann::ordered_json;

struct Output {
  int status = 0;
  std::string out, err;
};

// `interactive`: standard input a terminal, which batch never asks.
Output RunCliCall(const std::vector<std::string>& args, bool interactive = true) {
  CliStreams io;
  io.out = TempStream();
  io.err = TempStream();
  io.in = TempStream();
  io.interactive = interactive;
  Output r;
  r.status = RunCli(args, io);
  r.out = ReadBack(io.out);
  r.err = ReadBack(io.err);
  std::fclose(io.in);
  return r;
}

std::vector<json> JsonLines(const std::string& text) {
  std::vector<json> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(json::parse(text.substr(start, end - start)));
    start = end + 1;
  }
  return lines;
}

// What `kerumo-cli time PATH OPTIONS... --json` gives: its exit status and its events.
json TimeAlone(const std::string& path, const std::vector<std::string>& options) {
  std::vector<std::string> args{"time", path, "--json"};
  args.insert(args.end(), options.begin(), options.end());
  const Output r = RunCliCall(args, false);
  json events = json::array();
  for (const json& e : JsonLines(r.out)) events.push_back(e);
  return json{{"exit", r.status}, {"events", events}};
}

// RFC 4180 back into rows of fields; every record must end in CR LF.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '"') {
      for (++i; i < text.size(); ++i) {
        if (text[i] != '"') {
          field.push_back(text[i]);
        } else if (i + 1 < text.size() && text[i + 1] == '"') {
          field.push_back('"');
          ++i;
        } else {
          ++i;
          break;
        }
      }
    }
    for (; i < text.size() && text[i] != ',' && text[i] != '\r'; ++i) {
      EXPECT_NE(text[i], '"') << "a quote in an unquoted field";
      EXPECT_NE(text[i], '\n') << "a bare line feed ends no record";
      field.push_back(text[i]);
    }
    row.push_back(field);
    field.clear();
    if (i < text.size() && text[i] == ',') {
      ++i;
      continue;
    }
    EXPECT_EQ(text.compare(i, 2, "\r\n"), 0) << "a record ends in CR LF";
    i += 2;
    rows.push_back(row);
    row.clear();
  }
  return rows;
}

std::string FirstFaultLine(const json& events) {
  for (const json& e : events)
    if (e["event"] == "message" && e["style"] == 4112) {
      const std::string text = e["text"];
      return text.substr(0, text.find("\r\n"));
    }
  return "";
}

cli::BatchOptions Options(unsigned jobs, bool csv, std::FILE* out, std::FILE* err) {
  cli::BatchOptions options;
  options.jobs = jobs;
  options.csv = csv;
  options.out = out;
  options.err = err;
  return options;
}

class BatchTest : public SessionFixture {
 protected:
  std::string lib;
  std::string valid;  // the shipped example under a name of its own

  void SetUp() override {
    SessionFixture::SetUp();
    lib = (dir / "lib").string();
    std::filesystem::create_directories(dir / "lib" / "sub");
    std::filesystem::create_directories(dir / "lib" / "folder.nc");
    std::filesystem::copy_file(std::string(KERUMO_SOURCE_DIR) + "/examples/pocket.nc",
                               dir / "lib" / "a.nc");
    valid = lib + "/a.nc";
    WriteFile("lib/B.NC", CrLf({"%", "O1", "X1.", "%"}));                       // a fault
    WriteFile("lib/c.Nc", CrLf({"%", "O1", "N10G91G0X1.", "N20G0X-1.", "%"}));  // questions
    WriteFile("lib/d.TXT", CrLf({"%", "O2", "%"}));
    WriteFile("lib/sub/e.nc", CrLf({"%", "O3", "%"}));
    // Japanese names, written through UTF-8 paths (a plain string is the ANSI code page on
    // Windows).
    japanese = lib + "/部品";
    const auto utf8 = [](const std::string& s) {
      return std::filesystem::path(std::u8string(s.begin(), s.end()));
    };
    std::filesystem::create_directories(utf8(japanese));
    for (const char* name : {"/裏面.nc", "/表面.nc"})
      std::ofstream(utf8(japanese + name), std::ios::binary) << CrLf({"%", "O4", "%"});
  }
  std::string japanese;  // a folder of programs with Japanese names
};

TEST_F(BatchTest, EveryResultIsThatOfTheTimeCommandInPathOrder) {
  const std::string missing = (dir / "missing.nc").string();
  struct Case {
    const char* name;
    std::vector<std::string> options;   // settings and answers, given to both
    std::vector<std::string> paths;     // given to batch
    std::vector<std::string> programs;  // what they stand for
    int status;
  };
  const std::vector<Case> cases = {
      {"answered no",
       {},
       {lib, missing, valid},
       {lib + "/B.NC", lib + "/a.nc", lib + "/c.Nc", missing, valid},
       1},
      {"answered yes",
       {"--answer", "yes"},
       {valid, lib},
       {valid, lib + "/B.NC", lib + "/a.nc", lib + "/c.Nc"},
       1},
      {"the data extension after the settings",
       {"--data-extension", "txt", "--cut-depth", "2"},
       {lib},
       {lib + "/d.TXT"},
       0},
      {"all succeed", {"--answer", "yes"}, {valid, lib + "/c.Nc"}, {valid, lib + "/c.Nc"}, 0},
      {"Japanese names, in byte order",
       {},
       {japanese},
       {japanese + "/表面.nc", japanese + "/裏面.nc"},
       0},
  };
  for (const Case& c : cases) {
    json expected = json::array();
    for (const std::string& p : c.programs) expected.push_back(TimeAlone(p, c.options));
    for (const char* jobs : {"1", "8"}) {
      SCOPED_TRACE(std::string(c.name) + ", jobs " + jobs);
      std::vector<std::string> args{"batch", "--jobs", jobs};
      args.insert(args.end(), c.options.begin(), c.options.end());
      args.insert(args.end(), c.paths.begin(), c.paths.end());
      const Output r = RunCliCall(args);
      EXPECT_EQ(r.status, c.status);
      EXPECT_EQ(r.err, "");
      const std::vector<json> lines = JsonLines(r.out);
      ASSERT_EQ(lines.size(), c.programs.size()) << r.out;
      for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].size(), 3u);
        EXPECT_EQ(lines[i]["program"], c.programs[i]);
        EXPECT_EQ(lines[i]["exit"], expected[i]["exit"]) << c.programs[i];
        EXPECT_EQ(lines[i]["events"], expected[i]["events"]) << c.programs[i];
      }
    }
  }
}

TEST_F(BatchTest, CsvQuotesWhatNeedsItAndHoldsTheReportAndTheFirstFault) {
  const std::string comma = WriteFile("lib/x,\"y\".nc", CrLf({"%", "O1", "X1.", "%"}));
  const std::string crlf = WriteFile("lib/new\r\nline.nc", CrLf({"%", "O1", "%"}));
  const std::string missing = (dir / "no \"such\",\nfile.nc").string();
  const std::vector<std::string> programs = {valid, comma, crlf, missing};
  const Output r = RunCliCall({"batch", "--csv", "--jobs", "3", valid, comma, crlf, missing});
  EXPECT_EQ(r.status, 1);
  const std::vector<std::vector<std::string>> rows = ParseCsv(r.out);
  ASSERT_EQ(rows.size(), programs.size() + 1) << r.out;
  EXPECT_EQ(rows[0],
            (std::vector<std::string>{"program", "status", "minutes", "cutting_mm", "lines",
                                      "start_x", "start_y", "start_z", "min_x", "min_y", "min_z",
                                      "max_x", "max_y", "max_z", "message"}));
  EXPECT_EQ(rows[1], (std::vector<std::string>{valid, "ok", "2", "253", "39", "0.000", "0.000",
                                               "50.000", "-17.000", "-12.000", "-2.000", "17.000",
                                               "12.000", "50.000", ""}));
  for (std::size_t i = 0; i < programs.size(); ++i) {
    SCOPED_TRACE(programs[i]);
    const std::vector<std::string>& row = rows[i + 1];
    ASSERT_EQ(row.size(), 15u);
    const json alone = TimeAlone(programs[i], {});
    const json& end = alone["events"].back();
    EXPECT_EQ(row[0], programs[i]);
    EXPECT_EQ(row[1], end["status"]);
    EXPECT_EQ(row[2], end["boxes"]["Text2(10)"]);
    EXPECT_EQ(row[14], FirstFaultLine(alone["events"]));
    if (i % 2 == 1) {  // the fault and the refusal
      EXPECT_EQ(row[1], "failed");
      EXPECT_NE(row[14], "");
      EXPECT_EQ(std::vector<std::string>(row.begin() + 3, row.end() - 1),
                std::vector<std::string>(11, ""));
    }
  }
#ifndef _WIN32  // Windows names hold no CR or LF: there the file is missing, as it is to time
  EXPECT_EQ(rows[3],
            (std::vector<std::string>{crlf, "ok", "0", "0", "3", "0.000", "0.000", "0.000", "0.000",
                                      "0.000", "0.000", "0.000", "0.000", "0.000", ""}));
#endif
  // The refusal names the path, quotes, comma and line feed included, on its first line.
  EXPECT_NE(rows[4][14].find(missing), std::string::npos);
}

TEST_F(BatchTest, ARefusedSettingRunsNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const std::string box = "切込量 にはゼロ超過の整数を入力して下さい。⇒0\r\n入力し直して下さい。";
  const std::vector<Case> cases = {
      {{"batch", "--cut-depth", "0", lib},
       json{
           {"event", "message"},
           {"title", "設定-ケルモ"},
           {"style", 4112},
           {"text", box},
           {"answer",
            1}}.dump() +
           "\n"},
      {{"batch", "--csv", lib, "--cut-depth", "0"},
       "切込量 にはゼロ超過の整数を入力して下さい。⇒0\n入力し直して下さい。\n\n"},
  };
  for (const Case& c : cases) {
    const Output r = RunCliCall(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(BatchTest, UsageErrorsExitTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {"batch"},
      {"batch", "--csv"},
      {"batch", lib, "--jobs", "0"},
      {"batch", lib, "--jobs", "two"},
      {"batch", lib, "--jobs", "8x"},
      {"batch", lib, "--jobs", "1025"},
      {"batch", lib, "--svg", "p.svg"},
      {"time", valid, "--csv"},
      {"time", valid, "--jobs", "2"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const Output r = RunCliCall(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("usage: kerumo-cli"), std::string::npos);
  }
}

TEST_F(BatchTest, AFolderWithoutProgramsGivesNoResults) {
  const Output lines = RunCliCall({"batch", lib + "/folder.nc"});
  EXPECT_EQ(lines.status, 0);
  EXPECT_EQ(lines.out, "");
  const Output csv = RunCliCall({"batch", "--csv", lib + "/folder.nc"});
  EXPECT_EQ(csv.status, 0);
  EXPECT_EQ(csv.out, cli::CsvHeader());
}

TEST_F(BatchTest, AFullDiskStopsTheJobsAndFails) {
#ifdef _WIN32
  GTEST_SKIP() << "needs /dev/full, a file that every write fails on; Windows has none";
#else
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  CliStreams io;
  io.out = full;
  io.err = TempStream();
  // Enough programs that the first write fails long before the last is run.
  std::vector<std::string> args{"batch", "--jobs", "4", "--answer", "yes"};
  args.insert(args.end(), 2000, valid);
  EXPECT_EQ(RunCli(args, io), 1);
  std::fclose(full);
  EXPECT_EQ(ReadBack(io.err), "kerumo-cli: cannot write the output: No space left on device\n");
#endif
}

TEST_F(BatchTest, OnATerminalAProgressLineShowsAndIsTakenAway) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a POSIX pseudo-terminal to stand for the user's terminal";
#else
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  std::FILE* terminal = std::fopen(::ptsname(master), "w");
  ASSERT_NE(terminal, nullptr);
  CliStreams io;
  io.out = TempStream();
  io.err = terminal;
  EXPECT_EQ(RunCli({"batch", "--answer", "yes", valid, valid, valid}, io), 0);
  EXPECT_EQ(JsonLines(ReadBack(io.out)).size(), 3u);
  // The terminal hands the bytes on a little later: read until the line has been taken away.
  std::string shown;
  char buffer[4096];
  pollfd ready{master, POLLIN, 0};
  while ((shown.find("/3 programs, ") == std::string::npos || shown.back() != '\r') &&
         ::poll(&ready, 1, 5000) == 1) {
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    shown.append(buffer, static_cast<std::size_t>(n));
  }
  std::fclose(terminal);
  ::close(master);
  ASSERT_NE(shown.find("/3 programs, "), std::string::npos) << shown;
  EXPECT_EQ(shown.substr(shown.rfind('s') + 1).find_first_not_of(" \r"), std::string::npos)
      << "the line is blanked at the end";
#endif
}

// A slow first program: the others run on only as far as the reorder window, and the output
// keeps the order of the paths whatever the order of completion.
TEST(BatchRun, ASlowFirstProgramHoldsBackNoMoreThanTheWindow) {
  constexpr unsigned kJobs = 3;
  const std::size_t window = cli::ReorderWindow(kJobs);
  std::vector<std::string> programs;
  const int count = static_cast<int>(2 * window);
  for (int i = 0; i < count; ++i) programs.push_back(std::string("p").append(std::to_string(i)));
  std::mutex mutex;
  std::condition_variable started;
  std::size_t running = 0;
  std::size_t seenWhileFirstWaited = 0;
  const cli::RunProgram run = [&](const cli::Program& program) {
    const int i = std::stoi(program.path.substr(1));
    if (i == 0) {
      std::unique_lock lock(mutex);
      started.wait(lock, [&] { return running >= window - 1; });
      lock.unlock();
      // Time for a job that ignored the window to take more.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      lock.lock();
      seenWhileFirstWaited = running;
    } else {
      {
        std::lock_guard lock(mutex);
        ++running;
      }
      started.notify_all();
      std::this_thread::sleep_for(std::chrono::microseconds((count - i) % 7 * 20));
    }
    return cli::ProgramResult{i % 7 == 3 ? 1 : 0,
                              "{\"event\":\"end\",\"i\":" + std::to_string(i) + "}\n"};
  };
  std::FILE* out = TempStream();
  std::FILE* err = TempStream();
  const int status = cli::RunBatch(programs, "nc", run, Options(kJobs, false, out, err));
  EXPECT_EQ(status, 1);
  EXPECT_EQ(seenWhileFirstWaited, window - 1);
  const std::vector<json> lines = JsonLines(ReadBack(out));
  EXPECT_EQ(ReadBack(err), "");
  ASSERT_EQ(lines.size(), programs.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i]["program"], programs[i]);
    EXPECT_EQ(lines[i]["exit"], i % 7 == 3 ? 1 : 0);
    EXPECT_EQ(lines[i]["events"], json::array({{{"event", "end"}, {"i", i}}}));
  }
}

// Programs p0, p1, ..., and a run whose result names its program.
std::vector<std::string> Numbered(int count) {
  std::vector<std::string> programs;
  for (int i = 0; i < count; ++i) programs.push_back(std::string("p").append(std::to_string(i)));
  return programs;
}

cli::ProgramResult Named(const cli::Program& program) {
  return {0, std::string("{\"event\":\"end\",\"p\":\"").append(program.path).append("\"}\n")};
}

// An interrupt while program `at` runs: no program starts after it, every result before it
// is written whole, then the interrupted line (JSON) or nothing (CSV), and 128 + N.
TEST(BatchRun, AnInterruptWritesTheFinishedResultsWholeAndStops) {
  struct Case {
    int signal;
    bool csv;
    unsigned jobs;
  };
  for (const Case c : {Case{15, false, 4}, Case{2, true, 4}, Case{1, false, 1}}) {
    SCOPED_TRACE("signal " + std::to_string(c.signal) + (c.csv ? " csv" : " json"));
    constexpr int kAt = 300;
    const std::vector<std::string> programs = Numbered(1000);
    std::atomic<int> pending{0};
    std::atomic<int> startedAfter{0};
    const cli::RunProgram run = [&](const cli::Program& program) {
      const int i = std::stoi(program.path.substr(1));
      if (pending != 0) ++startedAfter;
      if (i == kAt) pending = c.signal;
      return Named(program);
    };
    cli::BatchOptions options = Options(c.jobs, c.csv, TempStream(), TempStream());
    options.interrupt = [&] { return pending.load(); };
    EXPECT_EQ(cli::RunBatch(programs, "nc", run, options), 128 + c.signal);
    const std::string out = ReadBack(options.out);
    EXPECT_EQ(ReadBack(options.err), "");
    // Only a job that had taken its program just before may still start it.
    EXPECT_LT(startedAfter, static_cast<int>(c.jobs)) << "programs started after the interrupt";
    std::vector<std::string> names;
    if (c.csv) {
      const auto rows = ParseCsv(out);
      ASSERT_FALSE(rows.empty());
      for (std::size_t r = 1; r < rows.size(); ++r) {
        ASSERT_EQ(rows[r].size(), 15u);
        names.push_back(rows[r][0]);
      }
    } else {
      const std::vector<json> lines = JsonLines(out);
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines.back(), json({{"event", "interrupted"}, {"signal", c.signal}}));
      for (std::size_t r = 0; r + 1 < lines.size(); ++r) names.push_back(lines[r]["program"]);
    }
    // Those that finished before the one the interrupt came in, in path order; none after.
    ASSERT_LE(names.size(), static_cast<std::size_t>(kAt));
    EXPECT_GE(names.size(), c.jobs == 1 ? static_cast<std::size_t>(kAt) : 1u);
    for (std::size_t r = 0; r < names.size(); ++r) EXPECT_EQ(names[r], programs[r]);
  }
}

// An interrupt noted after the last result is no interrupt of the batch.
TEST(BatchRun, AnInterruptAfterTheLastProgramChangesNothing) {
  const std::vector<std::string> programs = Numbered(3);
  bool lastRan = false;
  int askedAfter = 0;
  const cli::RunProgram run = [&](const cli::Program& program) {
    lastRan = program.path == programs.back();
    return Named(program);
  };
  cli::BatchOptions options = Options(1, false, TempStream(), TempStream());
  // The first question after the last run is whether that run was whole.
  options.interrupt = [&] { return lastRan && ++askedAfter > 1 ? 15 : 0; };
  EXPECT_EQ(cli::RunBatch(programs, "nc", run, options), 0);
  EXPECT_GT(askedAfter, 1);
  const std::vector<json> lines = JsonLines(ReadBack(options.out));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines.back()["program"], "p2");
  EXPECT_EQ(ReadBack(options.err), "");
}

// Threads the system refuses: the batch runs on with those it got (at least the calling
// one), says so once, and gives every result in order.
TEST(BatchRun, AThreadThatCannotBeMadeLeavesFewerJobs) {
  for (const unsigned made : {0u, 2u, 3u}) {
    SCOPED_TRACE(std::to_string(made) + " threads made");
    const std::vector<std::string> programs = Numbered(500);
    unsigned started = 0;
    cli::BatchOptions options = Options(8, false, TempStream(), TempStream());
    options.startThread = [&](std::function<void()> work) {
      if (started == made && made == 3) throw std::bad_alloc();  // no room for its stack
      if (started == made)
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      ++started;
      return std::thread(std::move(work));
    };
    EXPECT_EQ(cli::RunBatch(programs, "nc", Named, options), 0);
    const std::vector<json> lines = JsonLines(ReadBack(options.out));
    ASSERT_EQ(lines.size(), programs.size());
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i]["program"], programs[i]);
    const std::string err = ReadBack(options.err);
    EXPECT_EQ(
        err.rfind("kerumo-cli: runs " + std::to_string(made + 1) + " jobs at once instead of 8: ",
                  0),
        0u)
        << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
}

// Memory that runs out in one run stops the batch whole: every result before that program
// is written, nothing after it, and one line says why.
TEST(BatchRun, RunningOutOfMemoryStopsTheBatchWhole) {
  constexpr std::size_t kFailing = 300;
  for (const unsigned jobs : {1u, 8u}) {
    for (const bool csv : {false, true}) {
      SCOPED_TRACE(std::to_string(jobs) + (csv ? " jobs, CSV" : " jobs, JSON"));
      const std::vector<std::string> programs = Numbered(500);
      cli::BatchOptions options = Options(jobs, csv, TempStream(), TempStream());
      const cli::RunProgram run = [&](const cli::Program& program) {
        if (program.path == programs[kFailing]) throw std::bad_alloc();
        return Named(program);
      };
      EXPECT_EQ(cli::RunBatch(programs, "nc", run, options), 1);
      std::vector<std::string> written;
      const std::string out = ReadBack(options.out);
      if (csv) {
        const auto rows = ParseCsv(out);
        ASSERT_FALSE(rows.empty());
        for (std::size_t i = 1; i < rows.size(); ++i) written.push_back(rows[i][0]);
      } else {
        for (const json& line : JsonLines(out)) written.push_back(line["program"]);
      }
      // One job runs the programs in order: all before the failing one are done.
      if (jobs == 1) {
        EXPECT_EQ(written.size(), kFailing);
      }
      ASSERT_LE(written.size(), kFailing);
      for (std::size_t i = 0; i < written.size(); ++i) EXPECT_EQ(written[i], programs[i]);
      EXPECT_EQ(ReadBack(options.err), "kerumo-cli: out of memory: the batch stopped after " +
                                           std::to_string(written.size()) + " programs\n");
    }
  }
}

#ifndef _WIN32
// A reader that went away: the batch ends without a word, with the status a shell gives a
// program that SIGPIPE ended.
TEST(BatchRun, AClosedPipeEndsQuietly) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);
  const auto previous = ::signal(SIGPIPE, SIG_IGN);
  std::FILE* out = ::fdopen(ends[1], "w");
  cli::BatchOptions options = Options(4, false, out, TempStream());
  EXPECT_EQ(cli::RunBatch(Numbered(5000), "nc", Named, options), 141);
  std::fclose(out);
  ::signal(SIGPIPE, previous);
  EXPECT_EQ(ReadBack(options.err), "");
}
#endif

// The name's text and back: valid UTF-8 as it is, each stray byte as \xHH, a backslash only
// where it would read as such an escape.
TEST(BatchNames, ANameThatIsNotUtf8IsEscapedWithoutLoss) {
  struct Case {
    std::string bytes, text;
  };
  const Case cases[] = {
      {"lib/表面.nc", "lib/表面.nc"},
      {"C:\\lib\\a.nc", "C:\\lib\\a.nc"},
      {"\x95\x5C\x96\xca.nc", "\\x95\\\\x96\\xCA.nc"},  // Shift-JIS 表面, 0x5C a backslash
      {"a\\x41.nc", "a\\x5Cx41.nc"},
      {"a\\\\xff", "a\\\\x5Cxff"},
      {"\xe3\x81", "\\xE3\\x81"},           // a sequence cut short
      {"\xed\xa0\x80", "\\xED\\xA0\\x80"},  // a surrogate
      {"\xc0\xaf", "\\xC0\\xAF"},           // an overlong slash
      {"end\\x4", "end\\x4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(cli::FileNameText(c.bytes), c.text);
    EXPECT_EQ(cli::FileNameBytes(c.text), c.bytes);
  }
}

#ifndef _WIN32
// A Shift-JIS name copied from a share: JSON and CSV give the same valid text, and that text
// leads back to the file.
#ifndef _WIN32
// A link in a folder counts as what it points to: a program through a link is listed, a link
// to a folder or to nothing is not.
TEST_F(BatchTest, ALinkInAFolderCountsAsWhatItPointsTo) {
  namespace fs = std::filesystem;
  const fs::path links = dir / "links";
  fs::create_directories(links);
  WriteFile("links/real.nc", CrLf({"%", "O1", "%"}));
  fs::create_symlink(links / "real.nc", links / "alias.NC");
  fs::create_symlink(dir / "lib", links / "folder.nc");
  fs::create_symlink(links / "nothing.nc", links / "dangling.nc");
  fs::create_symlink(links / "loop.nc", links / "loop.nc");
  fs::create_symlink(links / "real.nc", links / "other.txt");
  const cli::PathPrograms found = cli::ReadFolder(links.string(), "nc");
  EXPECT_TRUE(found.folder);
  EXPECT_EQ(found.error, "");
  EXPECT_EQ(found.names, (std::vector<std::string>{"alias.NC", "real.nc"}));
  // A link to a folder given as a path is that folder.
  EXPECT_EQ(cli::ReadFolder((links / "folder.nc").string(), "nc").names,
            (std::vector<std::string>{"B.NC", "a.nc", "c.Nc"}));
}
#endif

TEST_F(BatchTest, ANameThatIsNotUtf8NamesTheFileInJsonAndCsv) {
  const std::string folder = (dir / "sjis").string();
  std::filesystem::create_directories(folder);
  const std::string name = "\x95\x5C\x96\xca.nc";  // 表面 in Shift-JIS
  std::ofstream(folder + "/" + name, std::ios::binary) << CrLf({"%", "O1", "%"});
  const std::string expected = folder + "/" + cli::FileNameText(name);

  const Output lines = RunCliCall({"batch", folder});
  const std::vector<json> parsed = JsonLines(lines.out);  // throws on bytes that are not UTF-8
  ASSERT_EQ(parsed.size(), 1u);
  EXPECT_EQ(parsed[0]["program"], expected);
  const Output csv = RunCliCall({"batch", "--csv", folder});
  const auto rows = ParseCsv(csv.out);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1][0], expected);
  EXPECT_EQ(rows[1][1], "ok");
  EXPECT_TRUE(std::filesystem::is_regular_file(cli::FileNameBytes(rows[1][0])));
}
#endif

// A folder that cannot be read is a result of its own with the system's description, the
// time command's own refusal for a lookup that failed.
TEST(BatchRun, AFolderThatCannotBeReadGivesTheSystemsReason) {
  cli::BatchOptions options = Options(2, false, TempStream(), TempStream());
  options.readFolder = [](const std::string& path, const std::string&) {
    cli::PathPrograms found;
    found.folder = path == "locked";
    if (found.folder) found.error = "Permission denied";
    return found;
  };
  std::vector<cli::Program> seen;
  std::mutex mutex;
  const cli::RunProgram run = [&](const cli::Program& program) {
    std::lock_guard lock(mutex);
    seen.push_back(program);
    return Named(program);
  };
  EXPECT_EQ(cli::RunBatch({"p0", "locked", "p1"}, "nc", run, options), 0);
  ReadBack(options.out);
  ReadBack(options.err);
  ASSERT_EQ(seen.size(), 3u);
  for (const cli::Program& p : seen)
    EXPECT_EQ(p.folderError, p.path == "locked" ? "Permission denied" : "") << p.path;
}

}  // namespace
}  // namespace kerumo::test
