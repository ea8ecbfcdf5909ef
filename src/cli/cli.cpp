// SPDX-License-Identifier: MIT
// kerumo-cli: fills the main window's boxes from the command line, applies the settings as
// a confirmed settings window would, runs the very command the window runs and prints
// what the windows would show.
#include "cli/cli.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <thread>

#include "cli/batch.h"
#include "cli/cli_windows.h"
#include "cli/help_text.h"
#include "cli/output.h"
#include "commands/commands.h"
#include "commands/plot.h"
#include "geometry/split_rule.h"
#include "platform/interrupt.h"
#include "platform/numbers.h"
#include "platform/template.h"
#include "settings/session.h"

#ifndef KERUMO_VERSION
#define KERUMO_VERSION "unknown"
#endif

namespace kerumo {

namespace cli {

namespace {

constexpr char kProgramName[] = "kerumo-cli";
#ifdef _WIN32
constexpr char kPathSeparator = '\\';
// Windows takes "/" as a separator too.
bool EndsWithSeparator(const std::string& v) { return v.back() == '\\' || v.back() == '/'; }
#else
constexpr char kPathSeparator = '/';
bool EndsWithSeparator(const std::string& v) { return v.back() == kPathSeparator; }
#endif
constexpr char kInterrupted[] = "分割は中断されました。";
// More jobs than this would only cost threads.
constexpr unsigned kMaxJobs = 1024;

// The usage errors, as whole templates (filled by Fill).
constexpr const char* kNoCommand = "no command given";
constexpr const char* kUnknownCommand = "unknown command \"{command}\"";
constexpr const char* kTwoPrograms = "more than one program given (\"{first}\", \"{second}\")";
constexpr const char* kUnknownOption = "unknown option {option}";
constexpr const char* kNotOptionOf = "option {option} is not an option of {command}";
constexpr const char* kNeedsValue = "option {option} needs a value";
constexpr const char* kTakesNoValue = "option {option} takes no value";
constexpr const char* kNoPath = "no path given";
constexpr const char* kNoProgram = "no program given";
constexpr const char* kNeedsOption = "{command} needs {option}";
constexpr const char* kNotOnOff = "{option} expects on or off, got \"{value}\"";
constexpr const char* kNotYesNo = "--answer expects yes or no, got \"{value}\"";
constexpr const char* kTooManyProgramNumbers = "at most nine --program-number";
constexpr const char* kNoSvgName = "--svg expects a file name";
constexpr const char* kNotView = "--view expects xy, zx, yz or iso, got \"{value}\"";
constexpr const char* kNotProfile = "--profile expects standard or general, got \"{value}\"";
constexpr const char* kNotRetract = "--restart-retract expects g28 or g53, got \"{value}\"";
constexpr const char* kNotJobs = "--jobs expects a whole number from 1 to {max}, got \"{value}\"";
constexpr const char* kNotMinutes =
    "--machining-time expects whole minutes in half-width digits, got \"{value}\"";

// What the command line asks for.
struct Request {
  std::optional<std::string> program;
  bool json = false;
  std::vector<int> answers;
  // SETTINGS, in the order of the settings window's boxes.
  std::optional<std::string> numbers[5];
  std::optional<std::string> extensions[2];
  std::optional<bool> headTail, programNumber;
  // The reading profile and the general profile's values, as SettingsInput takes them.
  std::optional<std::uint8_t> profile, restartRetract;
  std::optional<bool> calculatorInput, blockSkip;
  std::optional<std::string> general[8], referencePosition;
  // Boxes of the split command.
  std::optional<std::string> writeFolder, header, footer, splitTime, machiningTime;
  std::vector<std::string> programNumbers;
  // The picture of plot.
  std::optional<std::string> svg;
  ToolpathView view = ToolpathView::Xy;
  // The programs and folders of batch.
  std::vector<std::string> paths;
  std::optional<unsigned> jobs;
  bool csv = false;

  bool AnySetting() const {
    for (const auto& n : numbers)
      if (n) return true;
    for (const auto& e : extensions)
      if (e) return true;
    for (const auto& g : general)
      if (g) return true;
    return headTail || programNumber || referencePosition || profile || restartRetract ||
           calculatorInput || blockSkip;
  }
};

// Options come in groups; a subcommand takes the common ones and the groups it names.
enum OptionGroup : unsigned {
  kCommonOptions = 1u << 0,
  kSettingsOptions = 1u << 1,
  kSplitOptions = 1u << 2,
  kSplitPlanOptions = 1u << 3,  // the split time and program numbers, which plot takes too
  kPlotOptions = 1u << 4,
  kBatchOptions = 1u << 5,
};

using Apply = bool (*)(Request&, const std::string& value, std::string& error);

struct Option {
  std::string_view name;
  bool takesValue;
  unsigned group;  // the groups it belongs to
  Apply apply;     // stores the value; false with the reason of a usage error
};

bool OnOff(const char* option, const std::string& value, std::optional<bool>& target,
           std::string& error) {
  if (value != "on" && value != "off") {
    error = Fill(kNotOnOff, "option"_h = option, "value"_h = value);
    return false;
  }
  target = value == "on";
  return true;
}

// An option whose value is kept as given.
template <auto Field>
bool Keep(Request& r, const std::string& v, std::string&) {
  r.*Field = v;
  return true;
}

template <int I>
bool SetNumber(Request& r, const std::string& v, std::string&) {
  r.numbers[I] = v;
  return true;
}

template <int I>
bool SetExtension(Request& r, const std::string& v, std::string&) {
  r.extensions[I] = v;
  return true;
}

template <int I>
bool SetGeneral(Request& r, const std::string& v, std::string&) {
  r.general[I] = v;
  return true;
}

constexpr Option kOptions[] = {
    {"--json", false, kCommonOptions,
     [](Request& r, const std::string&, std::string&) { return r.json = true; }},
    {"--answer", true, kCommonOptions,
     [](Request& r, const std::string& v, std::string& error) {
       if (v != "yes" && v != "no") {
         error = Fill(kNotYesNo, "value"_h = v);
         return false;
       }
       r.answers.push_back(v == "yes" ? kAnswerYes : kAnswerNo);
       return true;
     }},
    {"--cut-depth", true, kSettingsOptions, SetNumber<0>},
    {"--plunge-feed", true, kSettingsOptions, SetNumber<1>},
    {"--rapid-feed", true, kSettingsOptions, SetNumber<2>},
    {"--decimal-point-position", true, kSettingsOptions, SetNumber<3>},
    {"--rows-per-page", true, kSettingsOptions, SetNumber<4>},
    {"--data-extension", true, kSettingsOptions, SetExtension<0>},
    {"--file-extension", true, kSettingsOptions, SetExtension<1>},
    {"--head-tail-char", true, kSettingsOptions,
     [](Request& r, const std::string& v, std::string& error) {
       return OnOff("--head-tail-char", v, r.headTail, error);
     }},
    {"--program-number-char", true, kSettingsOptions,
     [](Request& r, const std::string& v, std::string& error) {
       return OnOff("--program-number-char", v, r.programNumber, error);
     }},
    {"--profile", true, kSettingsOptions,
     [](Request& r, const std::string& v, std::string& error) {
       if (v != "standard" && v != "general") {
         error = Fill(kNotProfile, "value"_h = v);
         return false;
       }
       r.profile = v == "general" ? kProfileGeneral : kProfileStandard;
       return true;
     }},
    {"--calculator-input", true, kSettingsOptions,
     [](Request& r, const std::string& v, std::string& error) {
       return OnOff("--calculator-input", v, r.calculatorInput, error);
     }},
    {"--block-skip", true, kSettingsOptions,
     [](Request& r, const std::string& v, std::string& error) {
       return OnOff("--block-skip", v, r.blockSkip, error);
     }},
    {"--rapid-x", true, kSettingsOptions, SetGeneral<0>},
    {"--rapid-y", true, kSettingsOptions, SetGeneral<1>},
    {"--rapid-z", true, kSettingsOptions, SetGeneral<2>},
    {"--peck-return", true, kSettingsOptions, SetGeneral<3>},
    {"--peck-clearance", true, kSettingsOptions, SetGeneral<4>},
    {"--tool-change-seconds", true, kSettingsOptions, SetGeneral<5>},
    {"--spindle-start-seconds", true, kSettingsOptions, SetGeneral<6>},
    {"--start-position", true, kSettingsOptions, SetGeneral<7>},
    {"--reference-position", true, kSettingsOptions,
     [](Request& r, const std::string& v, std::string&) {
       r.referencePosition = v;
       return true;
     }},
    {"--restart-retract", true, kSettingsOptions,
     [](Request& r, const std::string& v, std::string& error) {
       if (v != "g28" && v != "g53") {
         error = Fill(kNotRetract, "value"_h = v);
         return false;
       }
       r.restartRetract = v == "g53" ? kRetractG53 : kRetractG28;
       return true;
     }},
    {"--write-folder", true, kSplitOptions,
     [](Request& r, const std::string& v, std::string&) {
       r.writeFolder = v;
       if (!v.empty() && !EndsWithSeparator(v)) r.writeFolder->push_back(kPathSeparator);
       return true;
     }},
    {"--header", true, kSplitOptions, Keep<&Request::header>},
    {"--footer", true, kSplitOptions, Keep<&Request::footer>},
    {"--split-time", true, kSplitPlanOptions, Keep<&Request::splitTime>},
    {"--program-number", true, kSplitPlanOptions,
     [](Request& r, const std::string& v, std::string& error) {
       if (r.programNumbers.size() == static_cast<std::size_t>(kProgramNumberBoxes)) {
         error = kTooManyProgramNumbers;
         return false;
       }
       r.programNumbers.push_back(v);
       return true;
     }},
    {"--machining-time", true, kSplitOptions,
     [](Request& r, const std::string& v, std::string& error) {
       // What the box holds after a time command: whole minutes in digits, or nothing.
       const bool digits =
           std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
       if (!digits || (!v.empty() && !ParseNumberText(v))) {
         error = Fill(kNotMinutes, "value"_h = v);
         return false;
       }
       r.machiningTime = v;
       return true;
     }},
    {"--svg", true, kPlotOptions,
     [](Request& r, const std::string& v, std::string& error) {
       if (v.empty()) {
         error = kNoSvgName;
         return false;
       }
       r.svg = v;
       return true;
     }},
    {"--view", true, kPlotOptions,
     [](Request& r, const std::string& v, std::string& error) {
       const std::optional<ToolpathView> view = ParseToolpathView(v);
       if (!view) {
         error = Fill(kNotView, "value"_h = v);
         return false;
       }
       r.view = *view;
       return true;
     }},
    {"--jobs", true, kBatchOptions,
     [](Request& r, const std::string& v, std::string& error) {
       unsigned jobs = 0;
       const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), jobs);
       if (v.empty() || ec != std::errc() || end != v.data() + v.size() || jobs < 1 ||
           jobs > kMaxJobs) {
         error = Fill(kNotJobs, "max"_h = std::to_string(kMaxJobs), "value"_h = v);
         return false;
       }
       r.jobs = jobs;
       return true;
     }},
    {"--csv", false, kBatchOptions,
     [](Request& r, const std::string&, std::string&) { return r.csv = true; }},
};

// What a subcommand has to work with while it runs.
struct Context {
  Session& session;
  Printer& printer;
  const Request& request;
};

// The subcommands. A new one is a row here (with a group of options of its own in kOptions
// when it needs them): it runs with the session filled from the command line, and the
// common end (the listing's start row, the created-files window, the end line and the exit
// status) follows it.
struct Subcommand {
  std::string_view name;
  unsigned optionGroups;  // besides kCommonOptions
  void (*run)(Context&);
  // The AnalysisMode of the run whose success makes the command's success; -1 any run.
  int successMode;
  // Printed when SIGINT, SIGTERM or SIGHUP stopped it (nullptr: it does not note them).
  const char* interrupted;
  // An option the subcommand cannot do without (empty name: none), and where it is stored.
  std::string_view requiredOption;
  std::optional<std::string> Request::*requiredValue;
  // Takes any number of paths, each run by the time command (run is not used).
  bool batch;
};

void RunPlot(Context& c) { RunPlotCommand(c.session, *c.request.svg, c.request.view); }

constexpr Subcommand kSubcommands[] = {
    {"time",
     kSettingsOptions,
     [](Context& c) { RunTimeCommand(c.session); },
     -1,
     nullptr,
     {},
     nullptr,
     false},
    {"listing",
     kSettingsOptions,
     [](Context& c) { RunListingCommand(c.session); },
     -1,
     nullptr,
     {},
     nullptr,
     false},
    {"split",
     kSettingsOptions | kSplitOptions | kSplitPlanOptions,
     [](Context& c) { RunSplitCommand(c.session); },
     kModeSplit,
     kInterrupted,
     {},
     nullptr,
     false},
    {"plot", kSettingsOptions | kSplitPlanOptions | kPlotOptions, RunPlot, kModeTimeOnly,
     kPlotInterrupted, "--svg", &Request::svg, false},
    {"batch", kSettingsOptions | kBatchOptions, nullptr, -1, nullptr, {}, nullptr, true},
};

enum class Parsed { Run, Help, CommandHelp, Version, UsageError };

const Subcommand* FindSubcommand(std::string_view name) {
  for (const Subcommand& s : kSubcommands)
    if (s.name == name) return &s;
  return nullptr;
}

const Option* FindOption(std::string_view name) {
  for (const Option& o : kOptions)
    if (o.name == name) return &o;
  return nullptr;
}

// The option at args[i], with its value (written after "=" or as the next argument, which
// is then taken too); false after a usage error.
bool TakeOption(const std::vector<std::string>& args, std::size_t& i, const Subcommand& command,
                Request& request, std::string& error) {
  const std::string& arg = args[i];
  const std::size_t equals = arg.find('=');
  const std::string name = arg.substr(0, equals);
  const Option* option = FindOption(name);
  if (!option) {
    error = Fill(kUnknownOption, "option"_h = name);
    return false;
  }
  if (!(option->group & (kCommonOptions | command.optionGroups))) {
    error = Fill(kNotOptionOf, "option"_h = name, "command"_h = command.name);
    return false;
  }
  std::string value;
  if (option->takesValue) {
    if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      error = Fill(kNeedsValue, "option"_h = name);
      return false;
    }
  } else if (equals != std::string::npos) {
    error = Fill(kTakesNoValue, "option"_h = name);
    return false;
  }
  return option->apply(request, value, error);
}

// A program (batch: a path); false after a usage error.
bool TakeOperand(const std::string& arg, const Subcommand& command, Request& request,
                 std::string& error) {
  if (command.batch) {
    request.paths.push_back(arg);
    return true;
  }
  if (request.program) {
    error = Fill(kTwoPrograms, "first"_h = *request.program, "second"_h = arg);
    return false;
  }
  request.program = arg;
  return true;
}

// Whether the command has what it cannot run without; else the usage error.
bool Complete(const Subcommand& command, const Request& request, std::string& error) {
  if (command.batch && request.paths.empty()) {
    error = kNoPath;
    return false;
  }
  if (!command.batch && !request.program) {
    error = kNoProgram;
    return false;
  }
  if (command.requiredValue && !(request.*command.requiredValue)) {
    error = Fill(kNeedsOption, "command"_h = command.name, "option"_h = command.requiredOption);
    return false;
  }
  return true;
}

Parsed Parse(const std::vector<std::string>& args, const Subcommand*& command, Request& request,
             std::string& error) {
  if (args.empty()) {
    error = kNoCommand;
    return Parsed::UsageError;
  }
  if (args[0] == "--help" || args[0] == "-h") return Parsed::Help;
  if (args[0] == "--version") return Parsed::Version;
  if (args[0] == "help") {
    if (args.size() == 1) return Parsed::Help;
    command = FindSubcommand(args[1]);
    if (!command) {
      error = Fill(kUnknownCommand, "command"_h = args[1]);
      return Parsed::UsageError;
    }
    return Parsed::CommandHelp;
  }
  command = FindSubcommand(args[0]);
  if (!command) {
    error = Fill(kUnknownCommand, "command"_h = args[0]);
    return Parsed::UsageError;
  }
  bool optionsEnded = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool looksLikeOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
    if (!looksLikeOption) {
      if (!TakeOperand(arg, *command, request, error)) return Parsed::UsageError;
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help" || arg == "-h") {
      return Parsed::CommandHelp;
    } else if (!TakeOption(args, i, *command, request, error)) {
      return Parsed::UsageError;
    }
  }
  return Complete(*command, request, error) ? Parsed::Run : Parsed::UsageError;
}

void FillBoxes(const Request& r, MainBoxes& boxes) {
  boxes.Text1[0] = *r.program;
  if (r.header) boxes.Text1[1] = *r.header;
  if (r.footer) boxes.Text1[2] = *r.footer;
  if (r.writeFolder) boxes.Text1[3] = *r.writeFolder;
  if (r.splitTime) boxes.Text2[0] = *r.splitTime;
  for (std::size_t i = 0; i < r.programNumbers.size(); ++i)
    boxes.Text2[i + 1] = r.programNumbers[i];
  if (r.machiningTime) boxes.Text2[10] = *r.machiningTime;
}

// The settings window, confirmed with the given boxes changed; the editor box is not checked.
bool ApplySettings(const Request& r, Session& session) {
  if (!r.AnySetting()) return true;
  SettingsInput input = LoadSettingsInput(session.settings);
  for (int i = 0; i < 5; ++i)
    if (r.numbers[i]) input.numbers[i] = *r.numbers[i];
  for (int i = 0; i < 2; ++i)
    if (r.extensions[i]) input.extensions[i] = *r.extensions[i];
  if (r.headTail) input.headTail = *r.headTail;
  if (r.programNumber) input.programNumber = *r.programNumber;
  if (r.profile) input.profile = r.profile;
  if (r.calculatorInput) input.calculatorInput = r.calculatorInput;
  if (r.blockSkip) input.blockSkip = r.blockSkip;
  if (r.restartRetract) input.restartRetract = r.restartRetract;
  for (int a = 0; a < 3; ++a)
    if (r.general[a]) input.rapidRates[a] = r.general[a];
  if (r.general[3]) input.peckReturn = r.general[3];
  if (r.general[4]) input.peckClearance = r.general[4];
  if (r.general[5]) input.toolChangeSeconds = r.general[5];
  if (r.general[6]) input.spindleStartSeconds = r.general[6];
  if (r.general[7]) input.startPosition = r.general[7];
  if (r.referencePosition) input.referencePosition = r.referencePosition;
  input.checkEditor = false;
  return CheckAndStoreSettings(session, input);
}

// Makes the built-in write folder when the split looks for it, as the window program does
// at its start: a refused split, or one into another folder, makes nothing.
class BuiltInFolderMaker : public ForwardingFileSystem {
 public:
  BuiltInFolderMaker(FileSystem& next, std::string folder)
      : ForwardingFileSystem(next), folder_(std::move(folder)) {}
  Lookup FileOrFolderExists(const std::string& path, std::string& error) override {
    if (!folder_.empty() && path == folder_) {
      // A failure is not reported here: the split's own check names the folder.
      std::error_code ignored;
      std::filesystem::create_directories(
          std::filesystem::path(std::u8string(folder_.begin(), folder_.end())), ignored);
      folder_.clear();
    }
    return ForwardingFileSystem::FileOrFolderExists(path, error);
  }

 private:
  std::string folder_;
};

// Runs the command; its output goes to `io.out`, or to `capture` when it is given.
int Execute(const Subcommand& command, const Request& request, const CliStreams& io,
            std::string* capture = nullptr, FileSystem* fs = nullptr) {
  Printer printer = capture ? Printer(*capture, request.json) : Printer(io.out, request.json);
  Answers answers(request.answers, io.in, io.err, io.interactive);
  CliMainWindow window(printer, answers);
  CliCreatedFilesWindow createdFiles;
  CliListingWindow listing;
  CliObserver observer(printer);

  Session session;
  session.window = &window;
  session.createdFiles = &createdFiles;
  session.listing = &listing;
  session.observer = &observer;
  if (fs) session.fs = fs;
  session.Initialise();
  FillBoxes(request, session.boxes);

  // A folder the user names is never made: its absence is the split's refusal.
  std::optional<BuiltInFolderMaker> builtInFolder;
  if (command.successMode == kModeSplit && !request.writeFolder) {
    builtInFolder.emplace(*session.fs, session.boxes.Text1[3]);
    session.fs = &*builtInFolder;
  }

  bool ok = ApplySettings(request, session);
  int interrupt = 0;
  if (ok) {
    Context context{session, printer, request};
    command.run(context);
    ok = observer.RunsEnded() > 0 && observer.LastRunSucceeded() &&
         !session.boxes.Text2[10].empty() &&
         (command.successMode < 0 || observer.LastRunMode() == command.successMode);
    if (listing.Shown()) printer.StartRow(listing.RowCells(1));
    // Only a command that writes files notes an interrupt, and only until its result is
    // whole on the disk; the status is the shell's for that signal.
    interrupt = command.interrupted ? PendingInterrupt() : 0;
    if (interrupt != 0) {
      ok = false;
      printer.Interrupted(command.interrupted, interrupt);
    }
    if (createdFiles.Shown()) printer.CreatedFiles(createdFiles.Text());
  }
  printer.End(ok, session.boxes);
  if (!printer.Flush()) {
    std::fprintf(io.err, "%s: cannot write the output: %s\n", kProgramName,
                 SystemError(errno).c_str());
    return 1;
  }
  if (interrupt != 0) return 128 + interrupt;
  return ok ? 0 : 1;
}

// kerumo-cli batch: the settings checked once in a session of their own (a refusal prints
// its box in the form of the output and runs nothing), then every program run as
// `time PROGRAM [SETTINGS] [--answer ...] --json` would run it, in a fresh session.
int ExecuteBatch(const Request& request, const CliStreams& io) {
  std::string dataExtension;
  bool general = false;
  {
    Printer printer(io.out, !request.csv);
    Answers answers(request.answers, io.in, io.err, false);
    CliMainWindow window(printer, answers);
    Session session;
    session.window = &window;
    session.Initialise();
    if (!ApplySettings(request, session)) {
      if (!printer.Flush())
        std::fprintf(io.err, "%s: cannot write the output: %s\n", kProgramName,
                     SystemError(errno).c_str());
      return 1;
    }
    dataExtension = session.settings.DataExtension;
    general = session.settings.ReadingProfile == kProfileGeneral;
  }
  Request one = request;
  one.paths.clear();
  one.json = true;
  CliStreams quiet = io;
  quiet.interactive = false;  // never asked on the terminal
  const Subcommand& timeCommand = *FindSubcommand("time");
  const RunProgram run = [&one, &quiet, &timeCommand](const Program& program) {
    Request r = one;
    r.program = program.path;
    ProgramResult result;
    if (program.folderError.empty()) {
      result.exit = Execute(timeCommand, r, quiet, &result.events);
    } else {
      UnreadableFolder fs(program.path, program.folderError);
      result.exit = Execute(timeCommand, r, quiet, &result.events, &fs);
    }
    return result;
  };
  BatchOptions options;
  const unsigned processors = std::thread::hardware_concurrency();
  options.jobs = request.jobs ? *request.jobs : std::max(processors, 1u);
  options.csv = request.csv;
  options.general = general;
  options.out = io.out;
  options.err = io.err;
  return RunBatch(request.paths, dataExtension, run, options);
}

}  // namespace

}  // namespace cli

int RunCli(const std::vector<std::string>& args, const CliStreams& streams) {
  const cli::Subcommand* command = nullptr;
  cli::Request request;
  std::string error;
  switch (cli::Parse(args, command, request, error)) {
    case cli::Parsed::Help:
      std::fputs(cli::OverviewHelp().c_str(), streams.out);
      std::fflush(streams.out);
      return 0;
    case cli::Parsed::CommandHelp:
      std::fputs(cli::CommandHelp(command->name).c_str(), streams.out);
      std::fflush(streams.out);
      return 0;
    case cli::Parsed::Version:
      std::fprintf(streams.out, "%s %s\n", cli::kProgramName, KERUMO_VERSION);
      std::fflush(streams.out);
      return 0;
    case cli::Parsed::UsageError: {
      // Once the command is known, its own usage; before, that of every command.
      const std::string usage = command ? cli::CommandUsage(command->name) : cli::UsageText();
      std::fprintf(streams.err, "%s: %s\n%s", cli::kProgramName, cli::ShownInOneLine(error).c_str(),
                   usage.c_str());
      return 2;
    }
    case cli::Parsed::Run:
      break;
  }
  if (command->batch) return cli::ExecuteBatch(request, streams);
  return cli::Execute(*command, request, streams);
}

int RunCli(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  InstallInterruptHandlers(AfterInterrupt::Report);
  CliStreams streams;
#ifdef _WIN32
  streams.interactive = ::_isatty(::_fileno(stdin)) != 0;
#else
  streams.interactive = ::isatty(STDIN_FILENO) == 1;
#endif
  return RunCli(args, streams);
}

}  // namespace kerumo
