// SPDX-License-Identifier: MIT
// kerumo-cli: options, questions, events and exit status.
#include "cli/cli.h"

#ifdef _WIN32
#include <process.h>
#else
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_windows.h"
#include "cli/help_text.h"
#include "cli/output.h"
#include "commands/commands.h"
#include "core/fake_windows.h"
#include "core/system_text.h"
#include "core/temp_stream.h"

namespace kerumo::test {
namespace {

using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// Several tests pin figures worked out from this program (39 lines, 253 mm, 2 minutes, its own
// number 1234), so an edit of the example has to be carried into their expected texts.
const std::string kExample = std::string(KERUMO_SOURCE_DIR) + "/examples/pocket.nc";
const char* const kTimeFailed = "加工時間の計算ができませんでした。";
// Only the head of a message: the tests append the path as it was given, then CR LF and the
// sentence of the command that refused, which differs between time and plot.
const char* const kNotFound = "ファイル名 で指定したファイルが見つかりません。⇒";

// --- kerumo-cli in-process ---------------------------------------------------------------

struct CliResult {
  // -1 is none of the statuses the tests expect (0 done, 1 refused or failed, 2 usage error), so a
  // result that was not filled in cannot pass for a real one.
  int status = -1;
  std::string out, err;
  // One element per output line, in the order printed. Stays empty without --json and after a
  // usage error, so a test must not index it before it knows that the run got past the options.
  std::vector<json> events;  // with --json
  // at() throws when an event lacks its "event" key, so an event without a kind fails the test
  // instead of being left out of the list.
  std::vector<std::string> Kinds() const {
    std::vector<std::string> k;
    for (const json& e : events) k.push_back(e.at("event"));
    return k;
  }
  // Takes in the message boxes that ask nothing as well as the questions. A yes shows as 6, a no
  // as 7 and a box that is merely acknowledged as 1, so {6, 7, 1, 1} reads as two questions
  // followed by two plain boxes.
  std::vector<int> Answers() const {
    std::vector<int> a;
    for (const json& e : events)
      if (e.at("event") == "message") a.push_back(e.at("answer"));
    return a;
  }
  // Needs at least one event, since back() on an empty vector is undefined. The reference lives
  // only as long as the CliResult it is taken from.
  const json& End() const { return events.back(); }
};

// Runs RunCli inside the test process on temporary streams and collects what it wrote, with the
// JSON lines already parsed. `input` is what a user would type and `interactive` makes the streams
// count as a terminal; without it a question is not put to the input.
CliResult Cli(const std::vector<std::string>& args, const std::string& input = "",
              bool interactive = false) {
  CliStreams io;
  io.out = TempStream();
  io.err = TempStream();
  io.in = TempStream();
  io.interactive = interactive;
  // The input is written into the stream first and then rewound. Without the rewind the command
  // would start reading behind the text, and C also demands a repositioning between writing and
  // reading one stream.
  std::fputs(input.c_str(), io.in);
  std::rewind(io.in);
  CliResult r;
  r.status = RunCli(args, io);
  r.out = ReadBack(io.out);
  r.err = ReadBack(io.err);
  std::fclose(io.in);
  const bool jsonOutput = std::find(args.begin(), args.end(), "--json") != args.end();
  // The flag is looked for as the exact word "--json", so a form such as "--json=1" does not
  // count. Status 2 is left out because a usage error puts its text on standard error and prints
  // no events.
  if (jsonOutput && r.status != 2) {
    std::size_t start = 0;
    // Counts on a line feed after every event, the last one included: `end` is its position and
    // `end + 1` the start of the next event. A line that is not valid JSON makes parse throw and
    // so fails the calling test.
    while (start < r.out.size()) {
      const std::size_t end = r.out.find('\n', start);
      r.events.push_back(json::parse(r.out.substr(start, end - start)));
      start = end + 1;
    }
  }
  return r;
}

class CliTest : public SessionFixture {
 protected:
  // Returns the path to hand to the command. A test with two programs must name the second one
  // itself, as "faulty.nc" further down, because both would otherwise be p.nc.
  std::string Program(const std::vector<std::string>& lines, const std::string& name = "p.nc") {
    return WriteFile(name, CrLf(lines));
  }
};

TEST_F(CliTest, TimeOnTheExamplePrintsTheReportAndTheBoxes) {
  const CliResult r = Cli({"time", kExample, "--json"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // ASSERT rather than EXPECT, here and in the tests below, because the lines that follow index
  // into the events; with another number of events they would read outside the vector.
  ASSERT_EQ(r.Kinds(), (std::vector<std::string>{"message", "end"}));
  const json& report = r.events[0];
  EXPECT_EQ(report["title"], "ケルモ");
  EXPECT_EQ(report["style"], 4160);
  EXPECT_EQ(report["answer"], 1);
  EXPECT_EQ(report["text"],
            "開始位置 X0.000 Y0.000 Z50.000\r\n最小値 X-17.000 Y-12.000 Z-2.000\r\n"
            "最大値 X17.000 Y12.000 Z50.000\r\n切削距離長 253mm\r\n39行");
  const json& end = r.End();
  EXPECT_EQ(end["status"], "ok");
  ASSERT_EQ(end["boxes"].size(), 11u);
  EXPECT_EQ(end["boxes"]["Text2(10)"], "2");
  EXPECT_EQ(end["boxes"]["Text2(1)"], "1234");  // the program's own number
  EXPECT_EQ(end["boxes"]["Text2(0)"], "");
  // The keys in the order of the boxes.
  std::vector<std::string> keys;
  // The order survives parsing only because `json` is ordered_json. The default nlohmann type
  // sorts its keys as text, which puts "Text2(10)" before "Text2(2)" and would make "Text2(9)" the
  // last key.
  for (auto it = end["boxes"].begin(); it != end["boxes"].end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys.front(), "Text2(0)");
  EXPECT_EQ(keys.back(), "Text2(10)");
  // Position 0 is the opening brace, so a match at 1 proves that "event" is the first key of the
  // first line. The parsed events cannot show this about the raw text.
  EXPECT_EQ(r.out.find("\"event\":\"message\""), 1u);  // the event comes first
}

// The box text is the same as in the JSON report, but its CR LF ends come out as plain line feeds.
// A blank line separates it from the minutes, which are the value of Text2(10).
TEST_F(CliTest, PlainOutputShowsBoxesThenTheMachiningTime) {
  const CliResult r = Cli({"time", kExample});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "開始位置 X0.000 Y0.000 Z50.000\n最小値 X-17.000 Y-12.000 Z-2.000\n"
            "最大値 X17.000 Y12.000 Z50.000\n切削距離長 253mm\n39行\n\n"
            "加工時間(分): 2\n");
}

// The check for the file comes before the run. The general failure text kTimeFailed therefore must
// not appear: it belongs to runs that started and broke off, as in AFailedRunEndsWithStatusOne.
TEST_F(CliTest, MissingFileIsRefusedBeforeAnyRun) {
  const std::string missing = (dir / "missing.nc").string();
  const CliResult r = Cli({"time", missing, "--json"});
  EXPECT_EQ(r.status, 1);
  ASSERT_EQ(r.Kinds(), (std::vector<std::string>{"message", "end"}));
  EXPECT_EQ(r.events[0]["text"], kNotFound + missing + "\r\n加工時間の計算はできません。");
  EXPECT_EQ(r.End()["status"], "failed");
  EXPECT_EQ(r.out.find(kTimeFailed), std::string::npos);
  // An empty program name is a well-formed argument, so it is refused by the same check with
  // status 1 and not as a usage error with status 2.
  EXPECT_EQ(Cli({"listing", "", "--json"}).status, 1);
}

TEST_F(CliTest, AFailedRunEndsWithStatusOne) {
  // X1. asks for a move although no G0, G1, G2 or G3 came before it. The run stops there with a
  // box for the fault, then the general failure box, and leaves the minutes box empty.
  const std::string p = Program({"%", "O1", "X1.", "%"});
  const CliResult r = Cli({"time", p, "--json"});
  EXPECT_EQ(r.status, 1);
  ASSERT_EQ(r.Kinds(), (std::vector<std::string>{"message", "message", "end"}));
  EXPECT_EQ(r.events[1]["text"], kTimeFailed);
  EXPECT_EQ(r.End()["boxes"]["Text2(10)"], "");
}

TEST_F(CliTest, UsageErrorsExitTwoWithTheUsageOnStandardError) {
  const std::string p = Program({"%", "O1", "%"});
  // Each case breaks one rule of the command line: no command, a needed option or value left out,
  // an option of another command, a word outside the choices, a value on a flag, a second program,
  // an option before the command. The long split case gives --program-number ten times, which is
  // too many although the option may be repeated.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"plot", p},
      {"plot", p, "--svg"},
      {"plot", p, "--svg", ""},
      {"plot", p, "--svg", "p.svg", "--view", "XY"},
      {"plot", p, "--svg", "p.svg", "--write-folder", "/tmp"},
      {"plot", p, "--svg", "p.svg", "--machining-time", "3"},
      {"time", p, "--svg", "p.svg"},
      {"time"},
      {"time", "--json"},
      {"time", p, p},
      {"time", p, "--verbose"},
      {"time", p, "--cut-depth"},
      {"time", p, "--answer", "maybe"},
      {"time", p, "--answer"},
      {"time", p, "--head-tail-char", "yes"},
      {"time", p, "--program-number-char", "1"},
      {"time", p, "--json=1"},
      {"time", p, "--write-folder", "/tmp"},
      {"listing", p, "--program-number", "1"},
      {"time", p, "--machining-time", "3"},
      {"split",
       p,
       "--program-number",
       "1",
       "--program-number",
       "2",
       "--program-number",
       "3",
       "--program-number",
       "4",
       "--program-number",
       "5",
       "--program-number",
       "6",
       "--program-number",
       "7",
       "--program-number",
       "8",
       "--program-number",
       "9",
       "--program-number",
       "10"},
      {"--json", "time", p},
  };
  for (const auto& args : cases) {
    std::string joined;
    for (const auto& a : args) joined += a + " ";
    SCOPED_TRACE(joined);
    const CliResult r = Cli(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    // rfind with start position 0 can match only at the beginning, so comparing it with 0 is a
    // "starts with" test. The same idiom is used in the tests below.
    EXPECT_EQ(r.err.rfind("kerumo-cli: ", 0), 0u) << r.err;
    // A command's own usage once the command is known; before, the overview's.
    const bool known = !args.empty() && !cli::CommandHelp(args[0]).empty();
    // The blanks after "time" tell the two texts apart. The overview lines its commands up in
    // columns and so has "time    ", while the command's own usage goes on with "time PROGRAM".
    EXPECT_NE(r.err.find("usage: kerumo-cli " + (known ? args[0] + " PROGRAM" : "time    ")),
              std::string::npos)
        << r.err;
  }
}

TEST_F(CliTest, AUsageErrorNamesTheOptionAndTheValueOnOneLine) {
  const std::string p = Program({"G91G0X1."});
  struct Case {
    std::vector<std::string> args;
    std::string err;  // the whole of standard error
  };
  // Both ways of giving a value are covered, and the last case puts a line feed and an escape byte
  // into it. They have to come back as the visible characters \n and \x1B, or the message would
  // break over two lines and send a control code to the terminal.
  const std::vector<Case> cases = {
      {{"time", p, "--head-tail-char", "ON"},
       "kerumo-cli: --head-tail-char expects on or off, got \"ON\"\n"
       "usage: kerumo-cli time PROGRAM [SETTINGS] [--answer yes|no]... [--json]\n"
       "       kerumo-cli help time | time --help\n"},
      {{"batch", p, "--program-number-char=x"},
       "kerumo-cli: --program-number-char expects on or off, got \"x\"\n"
       "usage: kerumo-cli batch PATH... [--jobs N] [--csv] [SETTINGS] [--answer yes|no]...\n"
       "       kerumo-cli help batch | batch --help\n"},
      {{"time", p, "--answer", "yes\nno\x1b"},
       "kerumo-cli: --answer expects yes or no, got \"yes\\nno\\x1B\"\n"
       "usage: kerumo-cli time PROGRAM [SETTINGS] [--answer yes|no]... [--json]\n"
       "       kerumo-cli help time | time --help\n"},
  };
  for (const Case& c : cases) {
    // In each case the arguments are command, program, option, so index 2 names the option under
    // test.
    SCOPED_TRACE(c.args[2]);
    const CliResult r = Cli(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
  // The usage printed is that of the command's own help.
  for (const std::string_view command : cli::HelpCommands()) {
    // A usage ends with a line that points to the help, which the help itself has no use for. Both
    // sides are therefore compared only up to that line; everything before it must be the
    // beginning of the help, character for character.
    const std::string help = cli::CommandHelp(command);
    const std::string usage = cli::CommandUsage(command);
    EXPECT_EQ(help.compare(0, usage.find("       kerumo-cli help"),
                           usage.substr(0, usage.find("       kerumo-cli help"))),
              0)
        << usage;
  }
}

TEST_F(CliTest, HelpAndVersion) {
  const std::string overview = Cli({"--help"}).out;
  EXPECT_EQ(overview.rfind("usage: kerumo-cli time", 0), 0u);
  EXPECT_NE(overview.find("--rows-per-page"), std::string::npos);
  for (const auto& args : std::vector<std::vector<std::string>>{{"-h"}, {"help"}}) {
    const CliResult r = Cli(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, overview);
  }
  const CliResult v = Cli({"--version"});
  EXPECT_EQ(v.status, 0);
  // The three parts are joined by the compiler as adjacent string literals, so KERUMO_VERSION has
  // to be defined as a quoted string.
  EXPECT_EQ(v.out, "kerumo-cli " KERUMO_VERSION "\n");
}

// Each command's help is its own (the same however it is asked for) and lists exactly the
// options the command takes, with an example.
TEST_F(CliTest, EveryCommandHasItsOwnHelp) {
  const std::string overview = Cli({"--help"}).out;
  std::vector<std::string> allOptions;
  // Scrapes the option names out of the overview. `at` is the first of the two blanks before an
  // option and `end` the blank or line end behind it, so "  --jobs N" gives "--jobs". An option
  // found a second time is not added again.
  for (std::size_t at = overview.find("  --"); at != std::string::npos;
       at = overview.find("  --", at + 1)) {
    const std::size_t end = overview.find_first_of(" \n", at + 2);
    const std::string option = overview.substr(at + 2, end - at - 2);
    if (std::find(allOptions.begin(), allOptions.end(), option) == allOptions.end())
      allOptions.push_back(option);
  }
  // Guards the scraping itself. If the layout of the overview changed and nothing were found, the
  // comparison per option further down would loop over nothing and pass.
  ASSERT_GE(allOptions.size(), 20u);
  std::vector<std::string> seen;
  for (const std::string command : {"time", "listing", "split", "plot", "batch"}) {
    SCOPED_TRACE(command);
    const CliResult help = Cli({"help", command});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: kerumo-cli " + command + " ", 0), 0u) << help.out;
    const std::size_t example = help.out.find("\nExample:\n");
    ASSERT_NE(example, std::string::npos) << help.out;
    EXPECT_NE(help.out.find("kerumo-cli " + command + " ", example), std::string::npos);
    EXPECT_EQ(std::find(seen.begin(), seen.end(), help.out), seen.end());
    seen.push_back(help.out);
    // A help option wins wherever it stands after the command. The second form also shows that the
    // program is not looked for: x.nc is just a name here.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {command, "--help"}, {command, "x.nc", "--answer", "no", "-h"}}) {
      const CliResult r = Cli(args);
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.out, help.out);
    }
    // The parser is asked about every option of the overview: the help lists it exactly
    // when the command takes it.
    for (const std::string& option : allOptions) {
      // The value "yes" need not suit the option. Only the message "is not an option of" counts as
      // not taken, so an option that merely refuses the value still counts as one of the command's
      // own. The closing --help keeps the command from running.
      const CliResult r = Cli({command, "x.nc", option + "=yes", "--help"});
      const bool taken = r.err.find("is not an option of") == std::string::npos;
      // The blank after the name keeps a longer option from matching: without it
      // "--program-number" would be found in "--program-number-char".
      const bool listed = help.out.find("  " + option + " ") != std::string::npos;
      EXPECT_EQ(listed, taken) << option << r.err;
    }
  }
  const CliResult unknown = Cli({"help", "cut"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.out, "");
  EXPECT_EQ(unknown.err.rfind("kerumo-cli: unknown command \"cut\"\n", 0), 0u) << unknown.err;
}

#ifndef _WIN32
// Only the built-in write folder is made, and only by a split that uses it.
TEST_F(CliTest, TheBuiltInWriteFolderIsMadeWhenASplitUsesIt) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    bool builtInMade;
  };
  const std::string given = (dir / "given").string();
  // Only the first case may leave the built-in folder behind. The others either name a folder of
  // their own, which must exist already and is not created, empty the box, are refused before
  // anything is written, or are not a split at all.
  const std::vector<Case> cases = {
      {"split",
       {"split", kExample, "--program-number", "5000", "--program-number", "5001"},
       0,
       true},
      {"split into a given folder", {"split", kExample, "--write-folder", given}, 1, false},
      {"split with the box emptied", {"split", kExample, "--write-folder", ""}, 1, false},
      {"split of a missing program", {"split", "/nonexistent/a.nc"}, 1, false},
      {"split with a refused setting", {"split", kExample, "--cut-depth", "-3"}, 1, false},
      {"time", {"time", kExample}, 0, false},
  };
  const char* home = std::getenv("HOME");
  // Copied into a string at once, because the pointer from getenv may no longer be valid after
  // setenv changes the variable.
  const std::string savedHome = home ? home : "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh home named after it, so a folder made by one case cannot be mistaken
    // for the work of the next.
    const std::filesystem::path newHome = dir / (std::string("home-") + c.name);
    std::filesystem::create_directories(newHome);
    ::setenv("HOME", newHome.c_str(), 1);
    // HOME points to the fresh folder only for the length of this call and is put back before the
    // results are checked, so the rest of the test process keeps the real one.
    const CliResult r = Cli(c.args);
    ::setenv("HOME", savedHome.c_str(), 1);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    const std::filesystem::path builtIn = newHome / "ﾃﾞｰﾀ";
    EXPECT_EQ(std::filesystem::is_directory(builtIn), c.builtInMade);
    if (c.builtInMade) {
      EXPECT_TRUE(std::filesystem::exists(builtIn / "O5000.nc"));
    }
    EXPECT_FALSE(std::filesystem::exists(given));
  }
}

// cron and services start programs without HOME: the folder is still in the user's home,
// never at the root of the file system.
TEST(BuiltInWriteFolder, WithoutHomeItLiesInTheUsersHomeFromTheSystem) {
  const char* home = std::getenv("HOME");
  const std::string savedHome = home ? home : "";
  // getpwuid returns a record in storage that a later call may overwrite. The home directory is
  // therefore copied into `own` before DefaultPlatformValues gets a chance to ask the system
  // itself.
  const passwd* user = ::getpwuid(::getuid());
  ASSERT_NE(user, nullptr);
  const std::string own = user->pw_dir;
  for (const bool empty : {false, true}) {
    SCOPED_TRACE(empty ? "HOME empty" : "HOME unset");
    if (empty)
      ::setenv("HOME", "", 1);
    else
      ::unsetenv("HOME");
    const std::string folder = DefaultPlatformValues().WriteFolder;
    ::setenv("HOME", savedHome.c_str(), 1);
    // A user whose home is empty or the root gets no built-in folder at all. Appending the name
    // there would give /ﾃﾞｰﾀ/, the very place it must not be.
    if (own.empty() || own == "/") {
      EXPECT_EQ(folder, "");
    } else {
      // The separator is added only when it is not there yet: /home/user and /home/user/ both give
      // /home/user/ﾃﾞｰﾀ/.
      EXPECT_EQ(folder, own + (own.back() == '/' ? "" : "/") + "ﾃﾞｰﾀ/");
    }
  }
}
#endif

TEST_F(CliTest, OptionsTakeTheirValueAfterABlankOrAnEqualsSign) {
  const std::string p = Program({"G91G0X3000."}, "no-head.nc");
  // Without the head/tail and program-number characters the file passes only with both
  // options off; "-3" is a value, not an option.
  EXPECT_EQ(Cli({"time", p, "--head-tail-char=off", "--program-number-char", "off"}).status, 0);
  // Status 1 with a box is the proof that "-3" was taken as the value of --cut-depth and refused
  // for its size. Read as an option it would have ended in a usage error, status 2. The option
  // also stands before the program here.
  const CliResult r = Cli({"time", "--cut-depth", "-3", p, "--json"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.events[0]["text"],
            "切込量 にはゼロ超過の整数を入力して下さい。⇒-3\r\n入力し直して下さい。");
  // A program whose name starts with "-" after "--".
  WriteFile("-p.nc", "%\r\nO1\r\n%\r\n");
  const std::string cwd = std::filesystem::current_path().string();
  // The name has to begin with "-", which it would not do with a folder in front of it. The test
  // therefore works inside `dir` and returns to the old directory before checking, because the
  // current directory belongs to the whole process.
  std::filesystem::current_path(dir);
  const CliResult dash = Cli({"time", "--json", "--", "-p.nc"});
  std::filesystem::current_path(cwd);
  EXPECT_EQ(dash.status, 0) << dash.out;
}

TEST_F(CliTest, SettingsAreCheckedLikeTheSettingsWindowAndReachTheCommand) {
  const std::string p = Program({"%", "O1", "G91G1X1000F100", "X-1000", "%"});
  struct Case {
    std::vector<std::string> settings;
    int status;
    std::string firstText;  // the first box
  };
  // X1000 has no decimal point, so the setting decides its size. By default three digits are
  // decimals: 1000 is 1.000 mm, and the way there and back 2 mm. With one decimal it is 100.0 mm
  // and 200 mm. Where two settings are wrong, as NC together with 0, just the box for the
  // extension appears.
  const std::vector<Case> cases = {
      {{},
       0,
       "開始位置 X0.000 Y0.000 Z0.000\r\n最小値 X0.000 Y0.000 Z0.000\r\n"
       "最大値 X1.000 Y0.000 Z0.000\r\n切削距離長 2mm\r\n5行"},
      {{"--decimal-point-position", "1"},
       0,
       "開始位置 X0.000 Y0.000 Z0.000\r\n最小値 X0.000 Y0.000 Z0.000\r\n"
       "最大値 X100.000 Y0.000 Z0.000\r\n切削距離長 200mm\r\n5行"},
      {{"--rows-per-page", "16001"},
       1,
       "アブソ表示の行数 には16000以下の整数を入力して下さい。⇒16001\r\n入力し直して下さい。"},
      {{"--data-extension", "NC", "--cut-depth", "0"},
       1,
       "データ拡張子 に英字小文字以外の文字が含まれています。⇒NC\r\n入力し直して下さい。"},
      {{"--file-extension", ""}, 1, "ファイル拡張子 が入力されていません。\r\n入力して下さい。"},
      {{"--plunge-feed", "abc"},
       1,
       "入力した 切込量送り速度 の値が大き過ぎるか、数値ではありません。⇒abc\r\n"
       "入力し直して下さい。"},
      {{"--rapid-feed", "2.5"},
       1,
       "早送りの送り速度 にはゼロ超過の整数を入力して下さい。⇒2.5\r\n入力し直して下さい。"},
      // The last of a repeated option counts.
      {{"--cut-depth", "0", "--cut-depth", "4"}, 0, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"time", p, "--json"};
    args.insert(args.end(), c.settings.begin(), c.settings.end());
    SCOPED_TRACE(::testing::PrintToString(c.settings));
    const CliResult r = Cli(args);
    EXPECT_EQ(r.status, c.status);
    // An empty text marks a case where only the status matters, here the repeated option: the 0
    // given first would be refused, so status 0 shows that the 4 given last was used.
    if (!c.firstText.empty()) {
      EXPECT_EQ(r.events[0]["text"], c.firstText);
    }
    if (c.status == 1) {
      // Refused: one box of the settings window, then the end; nothing ran.
      EXPECT_EQ(r.Kinds(), (std::vector<std::string>{"message", "end"}));
      EXPECT_EQ(r.events[0]["title"], "設定-ケルモ");
      EXPECT_EQ(r.events[0]["style"], 4112);
      EXPECT_EQ(r.End()["status"], "failed");
    }
  }
}

TEST_F(CliTest, CharacterOptionChangeIsAppliedByTheCommand) {
  const std::string p = Program({"%", "O1", "G91G0X1.", "G0X-1."});
  // "%" only at the start: a whole-file fault with the option on.
  CliResult r = Cli({"time", p, "--json"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.events[0]["text"],
            "ファイル先頭・最後文字 % がファイルの先頭または最後にありません。\r\n"
            "ファイル先頭・最後文字数 1");
  // Off: "%" is an undecided character, asked about.
  r = Cli({"time", p, "--json", "--head-tail-char", "off", "--answer", "yes"});
  // The same file that was refused above now passes, because the "%" has lost its special role and
  // the given yes settles the question about it.
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.events[0]["style"], 4132);
  EXPECT_EQ(r.events[0]["answer"], 6);
  EXPECT_NE(
      r.events[0]["text"].get<std::string>().find("この文字 % が有っても加工に問題が出ませんか。"),
      std::string::npos);
}

TEST_F(CliTest, QuestionsTakeTheGivenAnswersInOrderThenTheLast) {
  // N needs two questions: may it be used, may it carry digits.
  const std::string p = Program({"%", "O1", "N10G91G0X1.", "N20G0X-1.", "%"});
  struct Case {
    std::vector<std::string> answers;
    std::vector<int> shown;  // the answers of every box, in order
    int status;
  };
  // The last answer serves all further questions, so a single yes gives 6 twice. A no ends the run
  // at once: in the last case the yes behind it is not reached. The two 1s after a no are the
  // boxes that close a failed run, the single 1 after two yes answers is the report.
  const std::vector<Case> cases = {
      {{}, {7, 1, 1}, 1},  // no terminal: No
      {{"--answer", "yes"}, {6, 6, 1}, 0},
      {{"--answer", "yes", "--answer", "no"}, {6, 7, 1, 1}, 1},
      {{"--answer", "no", "--answer", "yes"}, {7, 1, 1}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.answers));
    std::vector<std::string> args{"time", p, "--json"};
    args.insert(args.end(), c.answers.begin(), c.answers.end());
    const CliResult r = Cli(args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.Answers(), c.shown);
    if (c.status == 1) {
      // Counted from the end because the number of questions differs. The last event is "end",
      // before it comes the general failure box, and before that the advice to change the file.
      EXPECT_EQ(r.events[r.events.size() - 3]["text"], "分割するファイルを変更して下さい。");
      EXPECT_EQ(r.events[r.events.size() - 2]["text"], kTimeFailed);
    }
  }
}

TEST_F(CliTest, OnATerminalTheQuestionIsAsked) {
  const std::string p = Program({"%", "O1", "N10G91G0X1.", "%"});
  // "maybe" is neither yes nor no, so it is passed over and the first question takes the "y" after
  // it; the "n" then answers the second question. The prompts go to standard error, which leaves
  // the JSON on standard output intact.
  CliResult r = Cli({"time", p, "--json"}, "maybe\ny\nn\n", true);
  EXPECT_EQ(r.Answers(), (std::vector<int>{6, 7, 1, 1}));
  EXPECT_NE(r.err.find("この文字 N が有っても加工に問題が出ませんか。"), std::string::npos);
  EXPECT_NE(r.err.find("はい(y) / いいえ(n)? "), std::string::npos);
  // The end of the input answers No.
  r = Cli({"time", p, "--json"}, "", true);
  EXPECT_EQ(r.Answers().front(), 7);
  // Given answers win over the terminal.
  r = Cli({"time", p, "--json", "--answer", "yes"}, "n\n", true);
  // Status 0 shows that the "n" waiting in the input was not used, and the empty standard error
  // that no prompt was printed either.
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
}

TEST_F(CliTest, ListingPrintsEveryRowAfterItsPageQuestionAndTheStartRowAtTheEnd) {
  const std::string p = Program({"%", "O1", "G92X1.Y2.Z3.", "G91G1X1.F100", "X-1.", "%"});
  CliResult r = Cli({"listing", p, "--json", "--rows-per-page", "2", "--answer", "yes"});
  EXPECT_EQ(r.status, 0) << r.out;
  // With two rows to a page the question comes before rows 2, 4 and 6, the rows that complete a
  // page, and not after them. The message at index 9 is the report at the end of the run, not a
  // question.
  EXPECT_EQ(r.Kinds(),
            (std::vector<std::string>{"row", "message", "row", "row", "message", "row", "row",
                                      "message", "row", "message", "start-row", "end"}));
  EXPECT_EQ(r.events[0], json::parse(R"({"event":"row","line":1,"cells":["1","%","","","",""]})"));
  EXPECT_EQ(r.events[1]["text"], "次の2行を表示しますか。？");
  EXPECT_EQ(r.events[1]["style"], 4132);
  EXPECT_EQ(r.events[2]["line"], 2);
  // The coordinates are absolute although the block moves by increments: G92 set the position to
  // 1, 2, 3 and G91 X1. adds 1 to X, which gives 2.000.
  EXPECT_EQ(r.events[5], json::parse(R"({"event":"row","line":4,
                "cells":["4","G91G1X1.F100","2.000","2.000","3.000",""]})"));
  EXPECT_EQ(r.events[9]["style"], 4160);
  EXPECT_EQ(r.events[10]["cells"],
            json::parse(R"(["開始位置","G92X1.Y2.Z3.","1.000","2.000","3.000",""])"));
  EXPECT_EQ(r.End()["boxes"]["Text2(10)"], "1");

  // No to the page question: the row still comes, then the interruption.
  r = Cli({"listing", p, "--json", "--rows-per-page", "2", "--answer", "no"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.Kinds(),
            (std::vector<std::string>{"row", "message", "row", "message", "start-row", "end"}));
  EXPECT_EQ(r.events[3]["text"], "アブソ座標の表示は中断されました。");
  EXPECT_EQ(r.events[4]["cells"], json::parse(R"(["開始位置","","0.000","0.000","0.000",""])"));

  // Plain output: the rows tab-separated, then the boxes, then the time.
  r = Cli({"listing", p});
  EXPECT_EQ(r.status, 0);
  // Each row has six cells and therefore five tabs, even where the cells are empty. Rows 1 to 3
  // show no coordinates because no move has been made yet; the closing "%" repeats the last
  // position.
  EXPECT_EQ(r.out.rfind("1\t%\t\t\t\t\n2\tO1\t\t\t\t\n3\tG92X1.Y2.Z3.\t\t\t\t\n"
                        "4\tG91G1X1.F100\t2.000\t2.000\t3.000\t\n5\tX-1.\t1.000\t2.000\t3.000\t\n"
                        "6\t%\t1.000\t2.000\t3.000\t\n開始位置 X1.000 Y2.000 Z3.000\n",
                        0),
            0u)
      << r.out;
  EXPECT_NE(r.out.find("6行\n\n加工時間(分): 1\n"), std::string::npos) << r.out;
}

// The counterpart of the interrupted listing above: a run that broke off still prints its start
// row, one that never began does not.
TEST_F(CliTest, ListingRefusedByTheCheckHasNoStartRow) {
  const CliResult r = Cli({"listing", (dir / "none.nc").string(), "--json"});
  EXPECT_EQ(r.Kinds(), (std::vector<std::string>{"message", "end"}));
  EXPECT_EQ(r.status, 1);
}

TEST_F(CliTest, SplitFillsTheBoxesAndPrintsTheCreatedFiles) {
  const std::string out = (dir / "out").string();
  std::filesystem::create_directories(out);
  const std::string src = std::string(KERUMO_SOURCE_DIR) + "/examples/";
  CliResult r = Cli({"split", kExample, "--json", "--write-folder", out, "--header",
                     src + "header.txt", "--footer", src + "footer.txt", "--program-number", "7000",
                     "--program-number", "7001", "--data-extension", "tap"});
  EXPECT_EQ(r.status, 0) << r.out;
  ASSERT_EQ(r.Kinds(), (std::vector<std::string>{"created-files", "end"}));
  const std::string text = r.events[0]["text"];
  // The separator that the program adds to a write folder given without one.
#ifdef _WIN32
  const std::string added = out + "\\";
#else
  const std::string added = out + "/";
#endif
  EXPECT_EQ(text.rfind("作成ファイル\r\n　" + added + "O7000.tap　加工時間 ", 0), 0u) << text;
  EXPECT_NE(text.find(added + "O7001.tap"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(out + "/O7000.tap"));
  EXPECT_TRUE(std::filesystem::exists(out + "/O7001.tap"));
  EXPECT_EQ(r.End()["boxes"]["Text2(0)"], "1");  // worked out: 2 minutes over 2 files
  EXPECT_EQ(r.End()["boxes"]["Text2(1)"], "7000");
  EXPECT_EQ(r.End()["boxes"]["Text2(2)"], "7001");
  EXPECT_EQ(r.End()["boxes"]["Text2(10)"], "2");

  // Plain output: the created-files text, then the time.
  r = Cli({"split", kExample, "--write-folder", out + "/", "--split-time", "1", "--program-number",
           "8000"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("作成ファイル\n　" + out + "/O8000.nc　", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("行\n加工時間(分): 2\n"), std::string::npos) << r.out;
}

// Japanese folder and file names reach the system intact (UTF-16 at the Windows calls).
TEST_F(CliTest, JapaneseNamesForTheProgramAndTheWriteFolder) {
  // u8path says that the bytes are UTF-8. A plain narrow string would be read in the system's own
  // code page under Windows and give another folder name. The command itself gets its names as
  // strings, built separately below.
  const std::filesystem::path data = dir / std::filesystem::u8path("ﾃﾞｰﾀ");
  const std::filesystem::path folder = dir / std::filesystem::u8path("加工");
  std::filesystem::create_directories(data);
  std::filesystem::create_directories(folder);
  const std::filesystem::path program = data / std::filesystem::u8path("ポケット.nc");
  std::filesystem::copy_file(kExample, program);
  const std::string out = dir.string() + "/" + "加工" + "/";
  const std::string input = dir.string() + "/" + "ﾃﾞｰﾀ" + "/" + "ポケット.nc";
  const CliResult r = Cli({"split", input, "--json", "--write-folder", out, "--split-time", "1",
                           "--program-number", "6000"});
  EXPECT_EQ(r.status, 0) << r.out;
  ASSERT_EQ(r.Kinds(), (std::vector<std::string>{"created-files", "end"}));
  EXPECT_NE(std::string(r.events[0]["text"]).find(out + "O6000.nc"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(folder / "O6000.nc"));
  // A missing file under a Japanese name is named back as given.
  const CliResult missing = Cli({"time", out + "ない.nc", "--json"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.events[0]["text"], kNotFound + out + "ない.nc\r\n加工時間の計算はできません。");
}

TEST_F(CliTest, SplitRefusalsEndWithStatusOneWhateverTheTimeBoxHolds) {
  const std::string out = dir.string();
  struct Case {
    std::vector<std::string> args;
    std::string text;
  };
  // In the last case a split time of 1 minute over a machining time of 1 minute makes a single
  // part, and a split needs at least two. All three cases end with one box and no created-files
  // event.
  const std::vector<Case> cases = {
      {{"--write-folder", ""},
       "書き込みフォルダ が指定されていません。\r\nファイルの分割はできません。"},
      {{"--write-folder", out, "--program-number", ""},
       "プロ番号１ が入力されていません。プロ番号１は必ず入力して下さい。\r\n"
       "ファイルの分割はできません。"},
      {{"--write-folder", out, "--split-time", "1", "--machining-time", "1"},
       "分割時間 には分割数が２以上になる値を入力して下さい。\r\n"
       "入力し直して下さい。ファイルの分割はできません。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> args{"split", kExample, "--json"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliResult r = Cli(args);
    EXPECT_EQ(r.status, 1);
    ASSERT_EQ(r.Kinds(), (std::vector<std::string>{"message", "end"}));
    EXPECT_EQ(r.events[0]["text"], c.text);
    EXPECT_EQ(r.End()["status"], "failed");
  }
}

// Every option that takes a number, a word or a choice, given each hostile value: refused
// (1 by the box or window rule, 2 as a usage error), nothing written; only the values that
// are the option's own forms are taken. File and folder options take any name the system
// takes and are not in the table.
TEST_F(CliTest, EveryOptionRefusesHostileValues) {
  // Each value is one that a loose number parser could accept or cut short: words strtod knows,
  // numbers too large for a double (1e309 and 400 nines), digits that are not ASCII, a thousands
  // comma, hexadecimal, trailing letters, nothing at all and a trailing line feed.
  const std::vector<std::string> hostile = {
      "NaN", "inf", "1e309", std::string(400, '9'), "５", "1,000", "0x10", "5abc", "٥", "", "1\n"};
  struct Row {
    std::string command;  // time, split, plot or batch, on the example
    std::string option;
    std::vector<std::string> taken;  // hostile values that are forms of the option
    int refused;                     // the status of the others
  };
  // "inf" is taken as an extension because it is three lower-case letters. Status 1 means that the
  // value reached the command and a box refused it, 2 that the command line was refused before. A
  // new option that takes a number or a choice needs a row here.
  const std::vector<Row> rows = {
      {"split", "--cut-depth", {}, 1},
      {"split", "--plunge-feed", {}, 1},
      {"split", "--rapid-feed", {}, 1},
      {"split", "--decimal-point-position", {}, 1},
      {"listing", "--rows-per-page", {}, 1},
      {"split", "--data-extension", {"inf"}, 1},
      {"split", "--file-extension", {"inf"}, 1},
      {"split", "--head-tail-char", {}, 2},
      {"split", "--program-number-char", {}, 2},
      {"split", "--answer", {}, 2},
      {"split", "--split-time", {}, 1},
      {"split", "--program-number", {""}, 1},  // "" leaves box 2 empty
      {"split", "--machining-time", {""}, 2},
      {"plot", "--view", {}, 2},
      {"time", "--answer", {}, 2},
      {"batch", "--jobs", {}, 2},
  };
  int run = 0;
  for (const Row& row : rows) {
    for (const std::string& value : hostile) {
      SCOPED_TRACE(row.command + " " + row.option + " \"" + value + "\"");
      // The running number gives every call an empty folder of its own. Otherwise files from a
      // value that was taken would spoil the "nothing written" check of the next one.
      const fs::path out = dir / ("out" + std::to_string(++run));
      fs::create_directories(out);
      std::vector<std::string> args{row.command, kExample};
      // These arguments alone make a split that works, so a refusal can come only from the value
      // under test.
      if (row.command == "split")
        args.insert(args.end(), {"--write-folder", out.string(), "--split-time", "1",
                                 "--program-number", "5000"});
      if (row.command == "plot") args.insert(args.end(), {"--svg", (out / "p.svg").string()});
      // The option given last overrides the valid value above.
      args.insert(args.end(), {row.option, value});
      const CliResult r = Cli(args);
      const bool taken = std::count(row.taken.begin(), row.taken.end(), value) > 0;
      EXPECT_EQ(r.status, taken ? 0 : row.refused) << r.out << r.err;
      // A taken value does its work and leaves files behind, so the checks for a refusal do not
      // apply to it.
      if (taken) continue;
      EXPECT_TRUE(fs::is_empty(out)) << "nothing written";
      if (row.refused == 2) {
        EXPECT_TRUE(r.err.starts_with("kerumo-cli: ")) << r.err;
      }
      if (row.option == "--machining-time") {
        // A line break in the value is shown escaped, the message on one line.
        EXPECT_NE(r.err.find("--machining-time expects whole minutes in half-width digits, got \"" +
                             cli::ShownInOneLine(value) + "\"\n"),
                  std::string::npos)
            << r.err;
      }
    }
  }
}

// The plan options of plot mark no split for what the split command refuses (a second 5000
// is a duplicate), and the
// picture is still written.
TEST_F(CliTest, PlotMarksNoSplitForHostilePlanValues) {
  int run = 0;
  for (const std::string value : {"NaN", "1e309", "５", "0x10", "5abc", "٥", "5000", "1\n"}) {
    for (const char* option : {"--split-time", "--program-number"}) {
      // 5000 is wrong only as a repeated program number; as a split time it is an ordinary number.
      if (value == "5000" && option == std::string("--split-time")) continue;
      SCOPED_TRACE(std::string(option) + " \"" + value + "\"");
      // Built piece by piece: GCC 12 sees a false overlap in "p" + std::to_string(...).
      const std::string svg =
          (dir / std::string("p").append(std::to_string(++run)).append(".svg")).string();
      // The value works differently for the two options. --split-time counts once, so the later
      // value replaces the 1, while --program-number collects, so the value becomes the second
      // number after 5000.
      const CliResult r = Cli({"plot", kExample, "--svg", svg, "--split-time", "1",
                               "--program-number", "5000", option, value});
      EXPECT_EQ(r.status, 0) << r.out << r.err;
      EXPECT_EQ(ReadFile(svg).find("class=\"split\""), std::string::npos);
    }
  }
}

TEST_F(CliTest, PlotWritesANewSvgFileOnlyAfterASuccessfulRun) {
  const std::string good = Program({"%", "O1", "G92X0Y0Z0", "G91G01X10.F100", "%"});
  const std::string faulty = Program({"%", "O1", "X10.", "%"}, "faulty.nc");
  const std::string taken = WriteFile("taken.svg", "mine");
  const std::string missing = (dir / "missing.nc").string();
  // The folder "no" is never created, so opening the picture for writing has to fail. The system's
  // own wording of that error comes from MissingFolderText.
  const std::string noFolder = (dir / "no" / "p.svg").string();
  struct Case {
    std::string program, svg;
    int status;
    std::vector<std::string> messages;  // texts of the message events, in order
  };
  const std::vector<Case> cases = {
      {good, (dir / "p.svg").string(), 0, {}},
      {good, taken, 1, {"ファイルがすでにあります。⇒" + taken}},
      {good,
       noFolder,
       1,
       {"ＳＶＧファイル を作成することに失敗しました。⇒" + noFolder + "\r\n" +
        MissingFolderText()}},
      {missing,
       (dir / "m.svg").string(),
       1,
       {kNotFound + missing + "\r\nツールパスの表示はできません。"}},
      {faulty,
       (dir / "f.svg").string(),
       1,
       {"3行目にコード G0 か G1 か G2 か G3 が含まれていません。\r\nX10.\r\n"
        "移動コードの設定が必ず必要です。"}},
  };
  // A successful plot shows no message box, which is why its list is empty. Each refusal shows
  // exactly one, and without the general failure text that time adds.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.svg);
    const CliResult r = Cli({"plot", c.program, "--svg", c.svg, "--json"});
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    std::vector<std::string> texts;
    for (const json& e : r.events)
      if (e.at("event") == "message") texts.push_back(e.at("text"));
    EXPECT_EQ(texts, c.messages);
    EXPECT_EQ(r.End()["status"], c.status == 0 ? "ok" : "failed");
    EXPECT_EQ(r.End()["boxes"]["Text2(10)"], c.status == 0 ? "1" : "");
    // The file that was there before is a case of its own: it exists whatever happens, so what
    // counts is that its content is untouched. For the others the picture must exist exactly when
    // the run succeeded.
    if (c.svg == taken) {
      EXPECT_EQ(ReadFile(taken), "mine");
    } else {
      EXPECT_EQ(std::filesystem::exists(c.svg), c.status == 0);
    }
  }
  const std::string svg = ReadFile((dir / "p.svg").string());
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("data-line=\"4\""), std::string::npos);
  // Plain output: the boxes, then the time.
  EXPECT_EQ(Cli({"plot", good, "--svg", taken}).out,
            "ファイルがすでにあります。⇒" + taken + "\n\n加工時間(分): \n");
}

// The shipped example, header and footer with their CR LF ends turned into LF, or into a mix
// of all three ends without a final one, run exactly as the CR LF originals: the same events
// of every command and the same files, byte for byte.
TEST_F(CliTest, LfAndMixedLineEndsRunAsTheirCrLfCopy) {
  const std::string root = std::string(KERUMO_SOURCE_DIR) + "/examples/";
  // Gives every line of a CR LF text the end `ends(i)` for its i-th line.
  auto convert = [](const std::string& crlf, const auto& ends) {
    std::string out;
    std::size_t start = 0;
    for (int i = 0; start < crlf.size(); ++i) {
      const std::size_t end = crlf.find("\r\n", start);
      // A rest without CR LF behind it is copied as it is, so a text that lacks a final line end
      // does not gain one.
      if (end == std::string::npos) return out + crlf.substr(start);
      out += crlf.substr(start, end - start) + ends(i);
      start = end + 2;
    }
    return out;
  };
  auto lf = [](int) { return std::string("\n"); };
  std::size_t lines = 0;
  auto mixed = [&lines](int i) {
    static const char* const kEnds[] = {"\n", "\r\n", "\r"};
    return static_cast<std::size_t>(i) + 1 == lines ? std::string() : std::string(kEnds[i % 3]);
  };
  struct Run {
    std::vector<std::string> outputs;                        // every command's events
    std::vector<std::pair<std::string, std::string>> files;  // every file written, by name
  };
  // Writes the three input files with the given line ends into a folder of its own, runs all four
  // commands there and collects their events and files. The variants work in different folders, so
  // the folder name is replaced by "@/" before the texts are compared.
  auto runAll = [&](const std::string& variant, auto ends) {
    const std::string folder = (dir / variant).string() + "/";
    std::filesystem::create_directories(folder + "out");
    for (const char* name : {"pocket.nc", "header.txt", "footer.txt"}) {
      const std::string crlf = ReadFile(root + name);
      lines = static_cast<std::size_t>(std::count(crlf.begin(), crlf.end(), '\n'));
      // Binary mode keeps Windows from turning each line feed into CR LF, which would undo the
      // conversion. The stream is a temporary and closes at the end of the statement, so the file
      // is complete before a command reads it.
      std::ofstream(folder + name, std::ios::binary) << convert(crlf, ends);
    }
    const std::string program = folder + "pocket.nc", out = folder + "out/";
    const std::vector<std::vector<std::string>> commands = {
        {"time", program},
        {"listing", program, "--rows-per-page", "20", "--answer", "yes"},
        {"split", program, "--write-folder", out, "--header", folder + "header.txt", "--footer",
         folder + "footer.txt", "--split-time", "1", "--program-number", "5000", "--program-number",
         "5001", "--program-number", "5002"},
        {"plot", program, "--svg", out + "plot.svg", "--split-time", "1", "--program-number",
         "5000", "--program-number", "5001"},
    };
    Run run;
    for (std::vector<std::string> args : commands) {
      args.push_back("--json");
      const CliResult r = Cli(args);
      EXPECT_EQ(r.status, 0) << variant << " " << args[0] << ": " << r.out;
      std::string text = r.out;
      // The folder as it is written inside a JSON text too: a Windows path's separators doubled.
      std::string escaped;
      for (const char c : folder) escaped += c == '\\' ? std::string(2, c) : std::string(1, c);
      // Replaces every occurrence of either form. Without backslashes in the path the two are the
      // same text and the second pass finds nothing. The loop ends because "@/" does not contain
      // the folder.
      for (const std::string& f : {escaped, folder})
        for (std::size_t at; (at = text.find(f)) != std::string::npos;)
          text.replace(at, f.size(), "@/");
      run.outputs.push_back(text);
    }
    for (const auto& e : std::filesystem::directory_iterator(out))
      run.files.emplace_back(e.path().filename().string(), ReadFile(e.path().string()));
    // A directory iterator promises no order, so the files are sorted by name before the variants
    // are compared.
    std::sort(run.files.begin(), run.files.end());
    return run;
  };
  const Run crlf = runAll("crlf", [](int) { return std::string("\r\n"); });
  // Keeps the comparison from passing on nothing: if no files were written in any variant, the
  // lists below would be equal too.
  ASSERT_GE(crlf.files.size(), 3u) << "split files and the picture";
  for (const auto& [variant, run] :
       {std::pair{"lf", runAll("lf", lf)}, std::pair{"mixed", runAll("mixed", mixed)}}) {
    SCOPED_TRACE(variant);
    EXPECT_EQ(run.outputs, crlf.outputs);
    EXPECT_EQ(run.files, crlf.files);
  }
}

// A coordinate of 1e150 mm is written with every digit, exactly the value it stands for.
TEST_F(CliTest, PlotWritesLargeNumbersInFull) {
  // The X word is a 1 with 150 zeros and a decimal point, so it stands for 1e150 mm whatever the
  // setting for the decimal places.
  const std::string p =
      Program({"%", "O1", "G92X0Y0Z0", "G90G00X1" + std::string(150, '0') + ".", "X0", "M30", "%"});
  const std::string svgPath = (dir / "big.svg").string();
  ASSERT_EQ(Cli({"plot", p, "--svg", svgPath}).status, 0);
  const std::string svg = ReadFile(svgPath);
  const std::string head = "class=\"extents\" d=\"";
  const std::size_t start = svg.find(head) + head.size();
  // The part between the quotes of the path's d attribute is cut at white space, and the longest
  // piece is the large coordinate, since the others are short numbers or letters.
  std::istringstream path(svg.substr(start, svg.find('"', start) - start));
  std::string widest;
  for (std::string token; path >> token;)
    if (token.size() > widest.size()) widest = token;
  // The double nearest 1e150 has 150 digits; then the point and three decimals.
  EXPECT_EQ(widest.size(), 154u) << widest;
  // strtod has to give back the very same double, so a coordinate that was rounded or written with
  // padding zeros in place of its true digits would show here if it changed the value.
  EXPECT_EQ(std::strtod(widest.c_str(), nullptr), 1e150);
}

TEST_F(CliTest, BinaryReadsNoTerminalAndExitsWithTheStatus) {
#ifdef _WIN32
  GTEST_SKIP() << "starts the program through a POSIX shell (popen, wait status); the golden "
                  "cases run the program itself under Windows";
#else
  const std::string p = Program({"%", "O1", "N1", "%"});
  // Single quotes keep blanks in the paths together when the shell splits the command. With
  // /dev/null as input there is no terminal, so the question about N is answered with no: answer 7
  // and exit status 1.
  const std::string command =
      std::string("'") + KERUMO_CLI + "' time '" + p + "' --json < /dev/null";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  // The output is read to its end before this call, so the program cannot be stuck on a full pipe
  // or lose its reader. The result is a wait status, from which WIFEXITED and WEXITSTATUS take the
  // exit code.
  const int status = ::pclose(pipe);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(out.find("\"answer\":7"), std::string::npos) << out;
  const std::string usage = std::string("'") + KERUMO_CLI + "' time 2>/dev/null";
  EXPECT_EQ(WEXITSTATUS(std::system(usage.c_str())), 2);
#endif
}

TEST(CliGrid, HoldsOnlyTheRowsSetAndNewRowsAreEmpty) {
  cli::CliListingWindow grid;
  EXPECT_EQ(grid.Rows(), 3);
  grid.SetRows(6);
  grid.SetCell(5, 1, "G1X1.");
  grid.SetCell(4, 0, "4");
  grid.SetRows(3);
  // Shrinking drops rows 3 to 5 for good. Reading a cell beyond the last row gives an empty text,
  // and when the grid grows again the rows come back empty, not with their former cells.
  EXPECT_EQ(grid.Rows(), 3);
  EXPECT_EQ(grid.Cell(5, 1), "");
  grid.SetRows(6);
  EXPECT_EQ(grid.Cell(5, 1), "");
  EXPECT_EQ(grid.Cell(4, 0), "");
  // Columns run from 0 to 5. A write outside them is ignored, and a whole row asked for beyond the
  // end still comes back with empty cells that can be indexed.
  grid.SetCell(2, 6, "outside");  // no seventh column
  EXPECT_EQ(grid.Cell(2, 6), "");
  EXPECT_EQ(grid.RowCells(9)[0], "");
}

TEST(CliJson, RowEscaperWritesWhatNlohmannWrites) {
  // The last seven texts are not valid UTF-8: a lone continuation byte, two sequences cut short,
  // an overlong form, a surrogate, a value above U+10FFFF and a byte that UTF-8 does not use. The
  // valid texts cover quotes, control characters and characters of up to four bytes.
  const std::vector<std::string> texts = {
      "",
      "G1X10.",
      "a\"b\\c/d",
      "\r\n\t\b\f",
      "\x01\x1f\x7f",
      "開始位置",
      "ｶﾙﾓ",
      "\xE2\x82\xAC\xF0\x9D\x84\x9E",
      "\x80",
      "a\xC3",
      "\xE3\x81",
      "\xC0\xAF",
      "\xED\xA0\x80",
      "\xF4\x90\x80\x80",
      "\xFF",
  };
  for (const std::string& t : texts) {
    SCOPED_TRACE(::testing::PrintToString(t));
    std::string mine;
    cli::AppendJsonString(mine, t);
    // The replace handler puts U+FFFD where bytes are invalid; nlohmann's default would throw
    // there. The third argument leaves characters outside ASCII unescaped, so both sides have to
    // write them as plain UTF-8.
    EXPECT_EQ(mine, json(t).dump(-1, ' ', false, json::error_handler_t::replace));
  }
}

TEST_F(CliTest, TheGeneralProfileCarriesItsAssumptionsAsAnEvent) {
  // The program has neither "%" nor an O number, and G54 is used without being set, which the
  // event reports as set_in_program false. With a start position given there are no unknown moves,
  // and the G81 block drills the one hole.
  const std::string p = Program({"G90G54G0X0Y0", "G81G98Z-2.R1.F50.", "G80", "M30"});
  const CliResult r = Cli({"time", p, "--profile", "general", "--rapid-z", "1000",
                           "--start-position", "0,0,10", "--json"});
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.Kinds(), (std::vector<std::string>{"message", "assumptions", "end"}));
  const json& a = r.events[1];
  EXPECT_EQ(a["profile"], "general");
  EXPECT_EQ(a["frames"], json::parse(R"([{"name":"G54","set_in_program":false}])"));
  EXPECT_EQ(a["start_position"], json::parse(R"(["0.000","0.000","10.000"])"));
  EXPECT_TRUE(a["reference_position"].is_null());
  EXPECT_EQ(a["unknown_moves"], 0);
  EXPECT_EQ(a["holes"], 1);
  EXPECT_EQ(a["rapid_rates"], json::parse(R"({"x":3000,"y":3000,"z":1000})"));
  EXPECT_EQ(a["peck_return"], "0.600");
  // The standard profile has no such event.
  EXPECT_EQ(Cli({"time", kExample, "--json"}).Kinds(),
            (std::vector<std::string>{"message", "end"}));
}

TEST_F(CliTest, TheGeneralProfilesOptionsAreChecked) {
  const std::string p = Program({"G0X0"});
  // A profile that does not exist, a word outside the choices, and yes where on or off is wanted
  // are all usage errors. Each set of arguments has the option at index 2, so a failure names it.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"time", p, "--profile", "fanuc"},
        std::vector<std::string>{"time", p, "--restart-retract", "g30"},
        std::vector<std::string>{"batch", p, "--calculator-input", "yes"}}) {
    const CliResult r = Cli(args);
    EXPECT_EQ(r.status, 2) << args[2];
  }
  // -1 is taken as the value of the option and then refused by the settings window's rule, hence
  // status 1 and a box with that window's title.
  const CliResult refused =
      Cli({"time", p, "--profile", "general", "--peck-return", "-1", "--json"});
  EXPECT_EQ(refused.status, 1);
  ASSERT_FALSE(refused.events.empty());
  EXPECT_EQ(refused.events[0]["title"], "設定-ケルモ");
}

TEST_F(CliTest, TheGeneralProfilesCsvHasTheAssumptionsAtItsEnd) {
  // G10 sets the G55 frame before it is used, so the row names G55 under frames and leaves
  // frames_not_set empty. No start position is given, and the three start columns therefore say
  // 不明.
  const std::string p = Program({"G10L2P2X5.", "G55G0X0Y0Z5.", "G81G99Z-1.R1.F100.", "M30"});
  const std::string bad = Program({"#1=2"}, "q.nc");
  const CliResult r = Cli({"batch", p, bad, "--csv", "--profile", "general", "--jobs", "1"});
  EXPECT_EQ(r.status, 1);
  const std::string standardHeader =
      "program,status,minutes,cutting_mm,lines,start_x,start_y,start_z,min_x,min_y,min_z,"
      "max_x,max_y,max_z,message";
  // The profile adds 26 columns behind the message, and a failed program fills them with empty
  // fields so that every row has the same width. The batch goes on to its end but exits with 1 as
  // soon as one program has failed.
  EXPECT_EQ(r.out, standardHeader +
                       ",frames,frames_not_set,unknown_moves,cycle_blocks,holes,dwell_seconds,"
                       "tool_changes,spindle_starts,skipped_blocks,profile,number_input,"
                       "decimal_point_position,start_position_x,start_position_y,start_position_z,"
                       "reference_position_x,reference_position_y,reference_position_z,peck_return,"
                       "peck_clearance,tool_change_seconds,spindle_start_seconds,block_skip,"
                       "rapid_rates_x,rapid_rates_y,rapid_rates_z\r\n" +
                       p +
                       ",ok,1,2,4,不明,不明,不明,0.000,0.000,-1.000,0.000,0.000,5.000,,"
                       "G55,,1,1,1,0.000,0,0,0,general,least-increment,3,,,,,,,0.600,0.250,"
                       "0.000,0.000,false,3000,3000,3000\r\n" +
                       bad + ",failed,,,,,,,,,,,,,1行目 マクロ・変数は読めません。⇒#" +
                       std::string(26, ',') + "\r\n");
  // The standard profile's CSV keeps its columns.
  EXPECT_EQ(Cli({"batch", kExample, "--csv"}).out.substr(0, standardHeader.size() + 2),
            standardHeader + "\r\n");
}

// Starts with one field, because a line has one field more than it has commas: "a,,b," gives "a",
// "", "b" and "". An empty field at the end matters here, since many columns may be empty.
std::vector<std::string> SplitCsvLine(const std::string& line) {  // no quoted fields
  std::vector<std::string> fields(1);
  for (const char c : line) {
    if (c == ',')
      fields.emplace_back();
    else
      fields.back().push_back(c);
  }
  return fields;
}

// The assumptions event's field that a CSV column names: "rapid_rates_x" is rapid_rates.x,
// "start_position_y" the second of start_position; a text as it is, other scalars in JSON.
std::string EventField(const json& event, const std::string& column) {
  json value;
  static const std::string kAxes = "xyz";
  const std::size_t cut = column.rfind('_');
  const std::string base = column.substr(0, cut), axis = column.substr(cut + 1);
  // The whole name is tried first, because names such as peck_return and tool_change_seconds
  // contain "_" too and would be cut in the wrong place. A position that was not given is null in
  // the event; it matches no branch, so `value` stays null.
  if (event.contains(column))
    value = event[column];
  else if (base == "rapid_rates")
    value = event[base][axis];
  else if (event[base].is_array())
    value = event[base][kAxes.find(axis)];
  // Null becomes the empty field of the CSV. dump() writes numbers and booleans as the CSV does,
  // 3000 and false, but would put quotes around a text, so texts are taken out directly.
  return value.is_string() ? value.get<std::string>() : value.is_null() ? "" : value.dump();
}

TEST_F(CliTest, TheGeneralProfilesCsvSaysWhatItsAssumptionsEventSays) {
  const std::string p = Program({"G90G54G0X0Y0Z10.", "G81G98Z-2.R1.F50.", "G80", "M30"});
  struct Case {
    std::vector<std::string> settings;
    std::vector<std::pair<std::string, std::string>> columns;
  };
  // Each case lists only the columns its settings affect; the first one pins the defaults. In the
  // last, --rapid-feed gives the rate for all axes and --rapid-x and --rapid-z replace it for
  // theirs, which leaves 8000 for Y.
  const std::vector<Case> cases = {
      {{},
       {{"profile", "general"},
        {"number_input", "least-increment"},
        {"decimal_point_position", "3"},
        {"start_position_x", ""},
        {"reference_position_z", ""},
        {"peck_return", "0.600"},
        {"peck_clearance", "0.250"},
        {"tool_change_seconds", "0.000"},
        {"spindle_start_seconds", "0.000"},
        {"block_skip", "false"},
        {"rapid_rates_x", "3000"},
        {"rapid_rates_z", "3000"}}},
      {{"--calculator-input", "on", "--decimal-point-position", "4"},
       {{"number_input", "calculator"}, {"decimal_point_position", "4"}}},
      {{"--start-position", "1,-2.5,30", "--reference-position", "0,0,400"},
       {{"start_position_x", "1.000"},
        {"start_position_y", "-2.500"},
        {"start_position_z", "30.000"},
        {"reference_position_x", "0.000"},
        {"reference_position_z", "400.000"}}},
      {{"--peck-return", "1.2", "--peck-clearance", "0.5"},
       {{"peck_return", "1.200"}, {"peck_clearance", "0.500"}}},
      {{"--tool-change-seconds", "7.5", "--spindle-start-seconds", "2"},
       {{"tool_change_seconds", "7.500"}, {"spindle_start_seconds", "2.000"}}},
      {{"--block-skip", "on"}, {{"block_skip", "true"}}},
      {{"--rapid-feed", "8000", "--rapid-x", "12000", "--rapid-z", "5000"},
       {{"rapid_rates_x", "12000"}, {"rapid_rates_y", "8000"}, {"rapid_rates_z", "5000"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.settings));
    std::vector<std::string> args = {"batch", p, "--csv", "--profile", "general"};
    args.insert(args.end(), c.settings.begin(), c.settings.end());
    const CliResult csv = Cli(args);
    ASSERT_EQ(csv.status, 0) << csv.out << csv.err;
    const std::size_t headerEnd = csv.out.find("\r\n");
    const std::vector<std::string> names = SplitCsvLine(csv.out.substr(0, headerEnd));
    // Cuts the single data row out from between the two line ends. The 4 stands for the CR LF
    // after the header and the one after the row.
    const std::vector<std::string> row =
        SplitCsvLine(csv.out.substr(headerEnd + 2, csv.out.size() - headerEnd - 4));
    ASSERT_EQ(row.size(), names.size());
    std::map<std::string, std::string> byName;
    for (std::size_t i = 0; i < names.size(); ++i) byName[names[i]] = row[i];
    for (const auto& [name, expected] : c.columns) EXPECT_EQ(byName.at(name), expected) << name;

    // Every column from the profile on holds the event's own words.
    args[0] = "time";
    args[2] = "--json";
    const CliResult time = Cli(args);
    ASSERT_EQ(time.Kinds(), (std::vector<std::string>{"message", "assumptions", "end"}));
    const auto first = std::find(names.begin(), names.end(), "profile");
    // Fixes the number of columns from "profile" to the last one. A column added or dropped there
    // fails at this line, so the change has to be made here knowingly, and each of them is then
    // compared with the event.
    ASSERT_EQ(names.end() - first, 17);
    for (auto name = first; name != names.end(); ++name)
      EXPECT_EQ(byName.at(*name), EventField(time.events[1], *name)) << *name;
  }
}

}  // namespace
}  // namespace kerumo::test
