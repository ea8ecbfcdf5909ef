// SPDX-License-Identifier: MIT
#include "cli/help_text.h"

namespace kerumo::cli {

namespace {

// Builds the help and usage texts of kerumo-cli by joining fixed blocks of text on request. The
// whole help is kUsage, kHelpBody, kSettingLines and kHelpTail in that order; one command's help
// takes its entry in kCommands and adds the blocks its flags ask for. kSettingLines goes into
// both, so a settings option is worded once, while commands and other options are worded in the
// overview blocks and again for the single commands. The texts are constant, so the functions may
// be called in any order. ShownInOneLine stands apart and prepares a value for a one-line message.
constexpr char kUsage[] =
    "usage: kerumo-cli time    PROGRAM [SETTINGS] [--answer yes|no]... [--json]\n"
    "       kerumo-cli listing PROGRAM [SETTINGS] [--answer yes|no]... [--json]\n"
    "       kerumo-cli split   PROGRAM [--write-folder DIR] [--header FILE] [--footer FILE]\n"
    "                          [--split-time MIN] [--program-number N]... "
    "[--machining-time MIN]\n"
    "                          [SETTINGS] [--answer yes|no]... [--json]\n"
    "       kerumo-cli plot    PROGRAM --svg FILE [--view xy|zx|yz|iso]\n"
    "                          [--split-time MIN --program-number N...]\n"
    "                          [SETTINGS] [--answer yes|no]... [--json]\n"
    "       kerumo-cli batch   PATH... [--jobs N] [--csv] [SETTINGS] [--answer yes|no]...\n"
    "       kerumo-cli help COMMAND | COMMAND --help\n"
    "       kerumo-cli --help | --version\n";

// Has to end with the SETTINGS heading, because OverviewHelp puts kSettingLines directly after it.
// The backslashes in (\"\" leaves a box empty) are for the compiler only; the user sees two
// quotes.
constexpr char kHelpBody[] =
    "\n"
    "Runs a command of the main window of ケルモ on an NC program without windows and\n"
    "prints what the windows would show.\n"
    "\n"
    "Commands (kerumo-cli help COMMAND for one command's usage):\n"
    "  time     machining time (加工時間計算)\n"
    "  listing  absolute position of every line (アブソ)\n"
    "  split    split the program into files by machining time (実行)\n"
    "  plot     the toolpath as an SVG picture, with the start of every split file\n"
    "           (ツールパス表示)\n"
    "  batch    machining time of every program given, several at once: a PATH is a\n"
    "           program or a folder (its files with the data extension, in name order);\n"
    "           one JSON object a program, in the order of the paths\n"
    "\n"
    "Split boxes:\n"
    "  --write-folder DIR     write folder; a missing trailing / is added\n"
    "  --header FILE          header file\n"
    "  --footer FILE          footer file\n"
    "  --split-time MIN       split time in minutes\n"
    "  --program-number N     program numbers 1 to 9, in order (\"\" leaves a box empty)\n"
    "  --machining-time MIN   machining time of an earlier time command\n"
    "\n"
    "Plot options (with --split-time and --program-number as for split):\n"
    "  --svg FILE             the picture to write; a new file, never overwritten\n"
    "  --view xy|zx|yz|iso    the view: from +Z (default), G18 or G19 plane, isometric\n"
    "\n"
    "Batch options (questions without --answer are answered no):\n"
    "  --jobs N               programs run at once (default: the number of processors)\n"
    "  --csv                  a CSV table instead: program, status, minutes, the report's\n"
    "                         figures and the first fault\n"
    "\n"
    "SETTINGS (checked as in the settings window):\n";

// Starts with an empty line to set it off from the last line of kSettingLines, which comes just
// before it.
constexpr char kHelpTail[] =
    "\n"
    "Other options:\n"
    "  --answer yes|no   answer to the k-th question (the last one to all later ones);\n"
    "                    without it questions are asked on a terminal, else answered no\n"
    "  --json            one JSON object a line\n"
    "\n"
    "Exit status: 0 success, 1 refused or failed, 2 usage error; a split, plot or\n"
    "batch interrupted by SIGINT, SIGTERM or SIGHUP: 128 + the signal (130, 143, 129).\n";

// The settings options, in the overview and in every command's own help.
constexpr char kSettingLines[] =
    "  --cut-depth N                  切込量 mm\n"
    "  --plunge-feed N                切込量送り速度\n"
    "  --rapid-feed N                 早送りの送り速度\n"
    "  --decimal-point-position N     小数点位置\n"
    "  --rows-per-page N              アブソ表示の行数\n"
    "  --data-extension EXT           データ拡張子\n"
    "  --file-extension EXT           ファイル拡張子\n"
    "  --head-tail-char on|off        ファイル先頭・最後文字\n"
    "  --program-number-char on|off   プログラム番号文字\n"
    "  --profile standard|general     読み方: 標準 (default) or 汎用\n"
    "  general profile (汎用) only:\n"
    "  --calculator-input on|off      電卓型入力: a value without a point is mm\n"
    "  --block-skip on|off            skip \"/\" blocks\n"
    "  --rapid-x N                    X rapid rate, mm/min (\"\": --rapid-feed)\n"
    "  --rapid-y N                    Y rapid rate, likewise\n"
    "  --rapid-z N                    Z rapid rate, likewise\n"
    "  --peck-return MM               G73 return amount (0.6)\n"
    "  --peck-clearance MM            G83 clearance (0.25)\n"
    "  --tool-change-seconds S        seconds a tool change M06 takes (0)\n"
    "  --spindle-start-seconds S      seconds a spindle start M03/M04 takes (0)\n"
    "  --start-position X,Y,Z         start position, machine coordinates (\"\": unknown)\n"
    "  --reference-position X,Y,Z     G28 reference point, machine coordinates\n"
    "  --restart-retract g28|g53      Z retract of a split file's restart block\n";

// The blocks a command's own help is made of.
constexpr char kSettings[] =
    "SETTINGS (checked as in the settings window; a refused one runs nothing):\n";

// The same option as in kHelpTail, but with its text starting after 25 columns instead of 20, to
// line up with kSplitPlan, kJson and the options in kCommands. A change of meaning has to be made
// in both places.
constexpr char kAnswer[] =
    "  --answer yes|no        answer to the k-th question (the last one to all later\n"
    "                         ones); without it questions are asked on a terminal, else\n"
    "                         answered no\n";

constexpr char kJson[] = "  --json                 one JSON object a line\n";

// Kept out of the options texts of split and plot, which both take these two; the plan flag brings
// it in.
constexpr char kSplitPlan[] =
    "  --split-time MIN       split time in minutes\n"
    "  --program-number N     program numbers 1 to 9, in order (\"\" leaves a box empty)\n";

// Shared by time and listing. The other commands have exit texts of their own, since they also
// describe what an interruption gives.
constexpr char kExit[] = "Exit status: 0 success, 1 refused or failed, 2 usage error.\n";

// The entries of kCommands are filled in by position, so a new or moved field means changing each
// entry. The two bools stand side by side, and swapping them would still compile.
struct CommandText {
  // Compared with the user's word as it is, so the case of the letters counts.
  std::string_view name;
  const char* usage;        // the synopsis, without "usage: "
  const char* description;  // what it does and its arguments
  // An empty string when the command has none; a null pointer is not allowed, as CommandHelp
  // appends the text without a check.
  const char* options;      // the options of its own, before SETTINGS
  bool plan;                // takes --split-time and --program-number
  bool json;                // takes --json
  const char* exit;         // the exit statuses
  // Ends with its own line end, because CommandHelp adds nothing after it.
  const char* example;
};

// The order here is the order HelpCommands returns. A new command also needs its lines in kUsage
// and kHelpBody, which are not made from this table.
constexpr CommandText kCommands[] = {
    {"time", "kerumo-cli time PROGRAM [SETTINGS] [--answer yes|no]... [--json]\n",
     "Checks PROGRAM line by line and computes its machining time (加工時間計算): prints\n"
     "every message box (the report with the start position, the extents, the cutting\n"
     "distance and the lines), then the line \"加工時間(分): \" and the minutes.\n",
     "", false, true, kExit, "kerumo-cli time examples/pocket.nc\n"},
    {"listing", "kerumo-cli listing PROGRAM [SETTINGS] [--answer yes|no]... [--json]\n",
     "Lists the absolute X, Y and Z after every line of PROGRAM (アブソ), and the radius\n"
     "of arcs, as tab-separated rows; every page (--rows-per-page rows) asks whether to\n"
     "go on.\n",
     "", false, true, kExit,
     "kerumo-cli listing examples/pocket.nc --rows-per-page 20 --answer yes\n"},
    {"split",
     "kerumo-cli split PROGRAM [--write-folder DIR] [--header FILE] [--footer FILE]\n"
     "                 [--split-time MIN] [--program-number N]... [--machining-time MIN]\n"
     "                 [SETTINGS] [--answer yes|no]... [--json]\n",
     "Splits PROGRAM into new NC files of about equal machining time (実行), one for each\n"
     "program number, in the write folder; an existing file is never overwritten. Prints\n"
     "the message boxes and the list of the files made. Without --write-folder the\n"
     "built-in write folder is used (made when missing); a folder given must exist.\n",
     "  --write-folder DIR     write folder; a missing trailing / is added\n"
     "  --header FILE          header file, written at the start of every file\n"
     "  --footer FILE          footer file, written at the end of every file\n"
     "  --machining-time MIN   machining time of an earlier time command\n",
     true, true,
     "Exit status: 0 success, 1 refused or failed, 2 usage error; interrupted by SIGINT,\n"
     "SIGTERM or SIGHUP: 128 + the signal (130, 143, 129), the file being written removed.\n",
     "out=$(mktemp -d)  # a new folder: an existing split file is never overwritten\n"
     "kerumo-cli split examples/pocket.nc --write-folder \"$out\" --header examples/header.txt \\\n"
     "    --footer examples/footer.txt --program-number 5000 --program-number 5001\n"},
    {"plot",
     "kerumo-cli plot PROGRAM --svg FILE [--view xy|zx|yz|iso]\n"
     "                [--split-time MIN --program-number N...]\n"
     "                [SETTINGS] [--answer yes|no]... [--json]\n",
     "Runs PROGRAM once and writes its toolpath as an SVG picture (ツールパス表示): feed\n"
     "moves solid, rapids dashed, the extents as a box; with a split time and program\n"
     "numbers the start of every split file is marked.\n",
     "  --svg FILE             the picture to write; a new file, never overwritten\n"
     "  --view xy|zx|yz|iso    the view: from +Z (default), G18 or G19 plane, isometric\n",
     true, true,
     "Exit status: 0 when the picture was written, 1 refused or failed, 2 usage error;\n"
     "interrupted by SIGINT, SIGTERM or SIGHUP before the picture was written: 128 + the\n"
     "signal, nothing written.\n",
     "kerumo-cli plot examples/pocket.nc --svg /tmp/pocket.svg --view iso\n"},
    {"batch", "kerumo-cli batch PATH... [--jobs N] [--csv] [SETTINGS] [--answer yes|no]...\n",
     "Computes the machining time of every program given, several at once, each as\n"
     "`kerumo-cli time PROGRAM --json` would. A PATH is a program or a folder (its files\n"
     "with the data extension, not in subfolders, in name order). Prints one JSON object\n"
     "a program in the order of the paths; questions without --answer are answered no.\n",
     "  --jobs N               programs run at once, 1 to 1024 (default: the number of\n"
     "                         processors)\n"
     "  --csv                  a CSV table instead: program, status, minutes, the report's\n"
     "                         figures and the first fault\n",
     false, true,
     "Exit status: 0 when every program succeeded, 1 when any failed or a setting was\n"
     "refused, 2 usage error; stopped by SIGINT, SIGTERM or SIGHUP: 128 + the signal (the\n"
     "finished results written whole first); 141 when the reader of the output went away.\n",
     "kerumo-cli batch examples/library --csv\n"},
};

}  // namespace

// Points to a constant array that lives as long as the program, so the caller may keep the pointer
// and must not free it.
const char* UsageText() { return kUsage; }

// The first block is made a std::string because two character arrays cannot be joined with +; the
// rest is then appended from left to right.
std::string OverviewHelp() { return std::string(kUsage) + kHelpBody + kSettingLines + kHelpTail; }

// Finds the entry by name and joins its texts with the shared blocks. For "time", options is empty
// and plan is false, so the list under "Options:" starts with --answer, followed by --json.
std::string CommandHelp(std::string_view command) {
  for (const CommandText& c : kCommands) {
    if (c.name != command) continue;
    std::string text = std::string("usage: ") + c.usage + "\n" + c.description + "\nOptions:\n";
    text += c.options;
    // Comes after the command's own options and before --answer, so the options particular to a
    // few commands stand first.
    if (c.plan) text += kSplitPlan;
    // Added without a flag: the synopsis of each command in the table has --answer.
    text += kAnswer;
    if (c.json) text += kJson;
    // The usage, description, exit and example texts end with a line end already, so each "\n"
    // between them makes an empty line.
    text +=
        std::string("\n") + kSettings + kSettingLines + "\n" + c.exit + "\nExample:\n" + c.example;
    return text;
  }
  // An empty string tells the caller that the name is unknown; a known command cannot give one, as
  // its text starts with "usage: ".
  return {};
}

// Gives the synopsis and one more line that points to the full help. For "time" that second line
// is "kerumo-cli help time | time --help", indented by seven spaces, the width of "usage: ", to
// stand under the first.
std::string CommandUsage(std::string_view command) {
  for (const CommandText& c : kCommands)
    if (c.name == command)
      return std::string("usage: ") + c.usage + "       kerumo-cli help " + std::string(command) +
             " | " + std::string(command) + " --help\n";
  // Unlike CommandHelp, an unknown name gives a text here as well: the usage of the whole program,
  // copied into a std::string.
  return UsageText();
}

// Copies the text byte by byte and replaces only control characters. A backslash already in the
// text stays as it is, so the result is meant for reading and cannot be turned back into the
// original with certainty.
std::string ShownInOneLine(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  // Enough when nothing needs an escape; each escape makes the text longer, by one byte for "\n"
  // and three for "\x07", and the string then grows by itself.
  shown.reserve(text.size());
  for (const char ch : text) {
    // char may be signed. Without the cast a byte such as 0xE3 would be negative, fail the test
    // against 0x20 and give a wrong index into kHex.
    const auto c = static_cast<unsigned char>(ch);
    // Bytes from 0x80 up pass unchanged, so Japanese text in UTF-8 stays readable. 0x7F (DEL) is
    // the one control character above 0x20 in ASCII and needs its own test.
    if (c >= 0x20 && c != 0x7F) {
      shown.push_back(ch);
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\t') {
      shown += "\\t";
    } else {
      shown += "\\x";
      // High half first: 0x07 gives kHex[0] and kHex[7], so "\x07"; 0x7F gives "\x7F".
      shown.push_back(kHex[c >> 4]);
      shown.push_back(kHex[c & 15]);
    }
  }
  return shown;
}

// The views point to string literals in kCommands, so they stay valid after the vector is gone.
std::vector<std::string_view> HelpCommands() {
  std::vector<std::string_view> names;
  for (const CommandText& c : kCommands) names.push_back(c.name);
  return names;
}

}  // namespace kerumo::cli
