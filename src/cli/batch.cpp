// SPDX-License-Identifier: MIT
#include "cli/batch.h"

#ifdef _WIN32
#include <io.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <filesystem>
#include <mutex>
#include <new>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>

#include "cli/json_value.h"
#include "cli/output.h"
#include "platform/files.h"
#include "platform/interrupt.h"

namespace kerumo::cli {

namespace {

// Results that may wait, for each job: enough to keep the jobs busy past one slow program,
// few enough that memory stays small.
constexpr std::size_t kWindowPerJob = 64;
constexpr std::size_t kOutputChunk = 1 << 16;
constexpr auto kProgressEvery = std::chrono::milliseconds(100);
constexpr int kStyleFault = 4112;
constexpr int kStyleReport = 4160;
// What a shell shows for a program that SIGPIPE ended.
constexpr int kClosedPipeStatus = 141;
constexpr std::string_view kCrLf = "\r\n";
// A run needs far less than the system's default of 8 MiB; with a smaller stack, many more
// jobs fit in a limited address space.
constexpr std::size_t kWorkerStack = 1 << 20;

std::thread StartWorker(std::function<void()> work) {
#ifdef __GLIBC__
  static const bool smallStacks = [] {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    const bool set = pthread_attr_setstacksize(&attributes, kWorkerStack) == 0 &&
                     pthread_setattr_default_np(&attributes) == 0;
    pthread_attr_destroy(&attributes);
    return set;
  }();
  static_cast<void>(smallStacks);
#endif
  return std::thread(std::move(work));
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return AsciiLower(x) == AsciiLower(y);
         });
}

bool HasExtension(std::string_view name, std::string_view extension) {
  const std::size_t dot = name.rfind('.');
  return dot != std::string_view::npos && EqualsIgnoringCase(name.substr(dot + 1), extension);
}

std::vector<std::string_view> SplitOn(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + separator.size());
  }
}

bool StripSuffix(std::string_view& text, std::string_view suffix) {
  if (text.size() < suffix.size() || text.substr(text.size() - suffix.size()) != suffix)
    return false;
  text.remove_suffix(suffix.size());
  return true;
}

// The eleven figures of the report box in the order of the CSV columns: cutting distance,
// lines, then start, minimum and maximum X, Y, Z. Empty when the text is not a report.
std::vector<std::string> ReportFigures(std::string_view report) {
  std::vector<std::string_view> lines = SplitOn(report, kCrLf);
  // The general profile's report goes on after an empty line with its assumptions.
  if (lines.size() > 6 && lines[5].empty()) lines.resize(5);
  if (lines.size() != 5) return {};
  std::vector<std::string> positions;
  for (std::size_t i = 0; i < 3; ++i) {
    const std::size_t blank = lines[i].find(' ');
    if (blank == std::string_view::npos) return {};
    const std::vector<std::string_view> axes = SplitOn(lines[i].substr(blank + 1), " ");
    if (axes.size() != 3) return {};
    for (const std::string_view axis : axes) {
      if (axis.empty()) return {};
      positions.emplace_back(axis.substr(1));  // after the axis letter
    }
  }
  const std::size_t blank = lines[3].find(' ');
  if (blank == std::string_view::npos) return {};
  std::string_view distance = lines[3].substr(blank + 1), count = lines[4];
  if (!StripSuffix(distance, "mm") || !StripSuffix(count, "行")) return {};
  std::vector<std::string> figures{std::string(distance), std::string(count)};
  figures.insert(figures.end(), positions.begin(), positions.end());
  return figures;
}

void AppendCsvField(std::string& out, std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += field;
    return;
  }
  out.push_back('"');
  for (const char c : field) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

bool IsTerminal(std::FILE* f) {
#ifdef _WIN32
  return ::_isatty(::_fileno(f)) != 0;
#else
  return ::isatty(::fileno(f)) == 1;
#endif
}

// The progress line on a terminal: programs done of all and the rate, redrawn in place at
// most every kProgressEvery. Output to a terminal goes through Write, so that the line never
// cuts into it.
class Progress {
 public:
  explicit Progress(std::FILE* err)
      : err_(IsTerminal(err) ? err : nullptr), start_(std::chrono::steady_clock::now()) {}
  void Show(std::size_t done, std::size_t all, bool now) {
    if (!err_) return;
    std::lock_guard lock(mutex_);
    const auto at = std::chrono::steady_clock::now();
    if (!now && at - shownAt_ < kProgressEvery) return;
    shownAt_ = at;
    const double seconds = std::chrono::duration<double>(at - start_).count();
    char line[96];
    const int n = std::snprintf(line, sizeof line, "%zu/%zu programs, %.1f programs/s", done, all,
                                seconds > 0 ? static_cast<double>(done) / seconds : 0.0);
    ClearLocked();
    std::fputs(line, err_);
    std::fflush(err_);
    width_ = n > 0 ? static_cast<std::size_t>(n) : 0;
  }
  // Takes the line away and runs `write`.
  template <typename F>
  auto Write(F write) {
    std::unique_lock lock(mutex_, std::defer_lock);
    if (err_) {
      lock.lock();
      ClearLocked();
    }
    return write();
  }

 private:
  void ClearLocked() {
    if (width_ == 0) return;
    std::fprintf(err_, "\r%*s\r", static_cast<int>(width_), "");
    std::fflush(err_);
    width_ = 0;
  }
  std::FILE* err_;
  std::chrono::steady_clock::time_point start_, shownAt_;
  std::mutex mutex_;
  std::size_t width_ = 0;
};

}  // namespace

std::size_t ReorderWindow(std::size_t jobs) { return jobs * kWindowPerJob; }

std::string CsvHeader(bool general) {
  std::string header =
      "program,status,minutes,cutting_mm,lines,start_x,start_y,start_z,min_x,min_y,min_z,"
      "max_x,max_y,max_z,message";
  if (general)
    header +=
        ",frames,frames_not_set,unknown_moves,cycle_blocks,holes,dwell_seconds,tool_changes,"
        "spindle_starts,skipped_blocks,profile,number_input,decimal_point_position,"
        "start_position_x,start_position_y,start_position_z,reference_position_x,"
        "reference_position_y,reference_position_z,peck_return,peck_clearance,"
        "tool_change_seconds,spindle_start_seconds,block_skip,rapid_rates_x,rapid_rates_y,"
        "rapid_rates_z";
  return header + "\r\n";
}

namespace {

constexpr std::size_t kAssumptionColumns = 26;

// A JSON scalar as the event writes it: a text as it is, a number or true/false in JSON.
std::string ScalarText(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number() || value.is_boolean()) return value.dump();
  return {};
}

// The assumptions event's columns: the frames used ("G54 G55"), those not set in the
// program, the counts and the dwell, then the rest of the event's fields in its order and
// words, a position or the rapid rates one column an axis (empty for an unknown position).
std::vector<std::string> AssumptionColumns(const nlohmann::json& event) {
  std::string used, notSet;
  if (event.contains("frames") && event["frames"].is_array())
    for (const auto& frame : event["frames"]) {
      const std::string name = frame.value("name", "");
      used += (used.empty() ? "" : " ") + name;
      if (!frame.value("set_in_program", false)) notSet += (notSet.empty() ? "" : " ") + name;
    }
  std::vector<std::string> columns{used, notSet};
  for (const char* key : {"unknown_moves", "cycle_blocks", "holes"})
    columns.push_back(std::to_string(event.value(key, 0LL)));
  columns.push_back(event.value("dwell_seconds", ""));
  for (const char* key : {"tool_changes", "spindle_starts", "skipped_blocks"})
    columns.push_back(std::to_string(event.value(key, 0LL)));
  for (const char* key : {"profile", "number_input", "decimal_point_position"})
    columns.push_back(event.contains(key) ? ScalarText(event[key]) : std::string());
  for (const char* key : {"start_position", "reference_position"}) {
    const bool known = event.contains(key) && event[key].is_array() && event[key].size() == 3;
    for (std::size_t axis = 0; axis < 3; ++axis)
      columns.push_back(known ? ScalarText(event[key][axis]) : std::string());
  }
  for (const char* key : {"peck_return", "peck_clearance", "tool_change_seconds",
                          "spindle_start_seconds", "block_skip"})
    columns.push_back(event.contains(key) ? ScalarText(event[key]) : std::string());
  const bool rates = event.contains("rapid_rates") && event["rapid_rates"].is_object();
  for (const char* axis : {"x", "y", "z"})
    columns.push_back(rates && event["rapid_rates"].contains(axis)
                          ? ScalarText(event["rapid_rates"][axis])
                          : std::string());
  return columns;
}

}  // namespace

std::string CsvRow(const std::string& program, const ProgramResult& result, bool general) {
  using Json = nlohmann::json;
  std::string status, minutes, message;
  std::vector<std::string> figures, assumed;
  bool faultSeen = false, reportSeen = false;
  for (const std::string_view line : SplitOn(result.events, "\n")) {
    if (line.empty()) continue;
    const FlatEndingJson<Json> event(Json::parse(line, nullptr, false));
    if (!event.is_object()) continue;
    const std::string kind = event.value("event", "");
    if (kind == "message") {
      const int style = event.value("style", 0);
      const std::string text = event.value("text", "");
      if (style == kStyleFault && !faultSeen) {
        faultSeen = true;
        message = text.substr(0, text.find(kCrLf));
      } else if (style == kStyleReport && !reportSeen) {
        reportSeen = true;
        figures = ReportFigures(text);
      }
    } else if (kind == "assumptions") {
      assumed = AssumptionColumns(event);
    } else if (kind == "end") {
      status = event.value("status", "");
      if (event.contains("boxes")) minutes = event["boxes"].value("Text2(10)", "");
    }
  }
  figures.resize(11);
  std::string row;
  AppendCsvField(row, FileNameText(program));
  for (const std::string* field : {&status, &minutes}) {
    row.push_back(',');
    AppendCsvField(row, *field);
  }
  for (const std::string& figure : figures) {
    row.push_back(',');
    AppendCsvField(row, figure);
  }
  row.push_back(',');
  AppendCsvField(row, message);
  if (general) {
    // A program refused before its end has no assumptions: the columns stay empty.
    assumed.resize(kAssumptionColumns);
    for (const std::string& column : assumed) {
      row.push_back(',');
      AppendCsvField(row, column);
    }
  }
  row += kCrLf;
  return row;
}

namespace {

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int HexValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

bool StartsEscape(std::string_view text, std::size_t at) {
  return at + 3 < text.size() && text[at] == '\\' && text[at + 1] == 'x' &&
         IsHexDigit(text[at + 2]) && IsHexDigit(text[at + 3]);
}

void AppendEscapedByte(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\x";
  out.push_back(kHex[byte >> 4]);
  out.push_back(kHex[byte & 15]);
}

std::string JsonLine(const std::string& program, const ProgramResult& result) {
  std::string line = "{\"program\":";
  AppendJsonString(line, FileNameText(program));
  line += ",\"exit\":" + std::to_string(result.exit) + ",\"events\":[";
  std::string_view events = result.events;
  bool first = true;
  while (!events.empty()) {
    const std::size_t end = events.find('\n');
    if (!first) line.push_back(',');
    first = false;
    line += events.substr(0, end);
    if (end == std::string_view::npos) break;
    events.remove_prefix(end + 1);
  }
  line += "]}\n";
  return line;
}

// The pool: the calling thread starts the other jobs, lists the programs, then works as one
// of them. Program i waits in slot i % window until every earlier one is written; a job
// takes the next program only when its slot is free. The job that finishes the first
// unwritten program writes it and every finished one after it, so that no thread has to be
// woken for the output (a wake-up costs more than a short program).
class Batch {
 public:
  Batch(const RunProgram& run, const BatchOptions& options)
      : run_(run),
        options_(options),
        jobs_(std::max(options.jobs, 1u)),
        window_(ReorderWindow(jobs_)),
        slots_(window_),
        progress_(options.err) {
    if (options.csv) buffer_ = CsvHeader(options.general);
  }
  int Run(const std::vector<std::string>& paths, const std::string& extension) {
    const InterruptGuard interrupts;
    StartJobs();
    List(paths, extension);
    Work();
    for (std::thread& t : threads_) t.join();
    return Finish();
  }

 private:
  enum class State { Empty, Whole, Abandoned };
  struct Slot {
    State state = State::Empty;
    int exit = 1;
    std::string record;  // the program's JSON line or CSV row, ready to be written
  };

  int Interrupt() const { return options_.interrupt ? options_.interrupt() : PendingInterrupt(); }

  // Up to jobs - 1 threads beside the calling one; as many as the system gives. All of them
  // before the listing: a thread made beside the listing or beside working jobs takes several
  // times as long and slows them down.
  void StartJobs() {
    while (threads_.size() + 1 < jobs_) {
      try {
        if (threads_.empty()) threads_.reserve(jobs_ - 1);
        std::function<void()> work = [this] { Work(); };
        threads_.push_back(options_.startThread ? options_.startThread(std::move(work))
                                                : StartWorker(std::move(work)));
      } catch (const std::exception& e) {  // std::system_error, or std::bad_alloc
        std::fprintf(options_.err, "kerumo-cli: runs %zu jobs at once instead of %zu: %s\n",
                     threads_.size() + 1, jobs_, e.what());
        return;
      }
    }
  }

  // Memory ran out: nothing more is taken, and nothing after the gap it left is written.
  void RanOutOfMemory() {
    outOfMemory_ = true;
    wake_.notify_all();
  }

  void List(const std::vector<std::string>& paths, const std::string& extension) {
    try {
      ListPaths(paths, extension);
    } catch (const std::bad_alloc&) {
      const std::lock_guard lock(mutex_);
      RanOutOfMemory();
    }
    std::unique_lock lock(mutex_);
    listed_ = true;
    wake_.notify_all();
    const std::size_t done = done_, all = programs_.size();
    lock.unlock();
    progress_.Show(done, all, true);
  }

  void ListPaths(const std::vector<std::string>& paths, const std::string& extension) {
    for (const std::string& path : paths) {
      if (Interrupt() != 0) {
        listCut_ = true;
        break;
      }
      PathPrograms found =
          options_.readFolder ? options_.readFolder(path, extension) : ReadFolder(path, extension);
      std::vector<Program> listed;
      if (!found.folder || !found.error.empty()) {
        listed.push_back({path, std::move(found.error)});
      } else {
        listed.reserve(found.names.size());
        for (const std::string& name : found.names) listed.push_back({path + "/" + name, {}});
      }
      Add(listed);
    }
  }

  // A path's programs at once: one lock and one wake-up for a whole folder.
  void Add(std::vector<Program>& listed) {
    if (listed.empty()) return;
    std::lock_guard lock(mutex_);
    for (Program& program : listed) programs_.push_back(std::move(program));
    if (waiting_ > 0) wake_.notify_all();
  }

  void Work() {
    std::unique_lock lock(mutex_);
    while (const std::optional<std::size_t> i = Take(lock)) {
      const Program& program = programs_[*i];  // a deque's elements never move
      lock.unlock();
      std::optional<Slot> slot;
      try {
        const ProgramResult result = RunOne(program);
        // A run that an interrupt may have cut short is no result.
        const State state = Interrupt() == 0 ? State::Whole : State::Abandoned;
        // The record is made here, by the job, so that the one writing only appends it.
        slot = Slot{state, result.exit,
                    options_.csv ? CsvRow(program.path, result, options_.general)
                                 : JsonLine(program.path, result)};
      } catch (const std::bad_alloc&) {
      }
      lock.lock();
      if (!slot) {
        RanOutOfMemory();
        continue;
      }
      slots_[*i % window_] = std::move(*slot);
      ++done_;
      if (!writing_) WriteFinished(lock);
    }
  }

  // The next program to run, nullopt when there is none left or the batch stops.
  std::optional<std::size_t> Take(std::unique_lock<std::mutex>& lock) {
    for (;;) {
      if (failed_ || cut_ || outOfMemory_ || Interrupt() != 0) return std::nullopt;
      if (next_ < programs_.size() && next_ < written_ + window_) return next_++;
      if (listed_ && next_ >= programs_.size()) return std::nullopt;
      ++waiting_;
      wake_.wait(lock);
      --waiting_;
    }
  }

  ProgramResult RunOne(const Program& program) {
    try {
      return run_(program);
    } catch (const std::bad_alloc&) {
      throw;  // the whole batch stops: the next run would fail alike
    } catch (const std::exception& e) {
      std::fprintf(options_.err, "kerumo-cli: %s: %s\n", program.path.c_str(), e.what());
      return {};
    }
  }

  // Writes the finished results that are next in path order, up to the first unfinished one.
  void WriteFinished(std::unique_lock<std::mutex>& lock) {
    writing_ = true;
    while (!failed_ && !cut_ && written_ < programs_.size()) {
      Slot& slot = slots_[written_ % window_];
      if (slot.state == State::Empty) break;
      if (slot.state == State::Abandoned) {
        cut_ = true;
        break;
      }
      const std::string record = std::move(slot.record);
      if (slot.exit != 0) allOk_ = false;
      slot.state = State::Empty;
      ++written_;
      if (waiting_ > 0) wake_.notify_all();
      const std::size_t done = done_, all = listed_ ? programs_.size() : 0;
      lock.unlock();
      bool ok = true, built = true;
      try {
        buffer_ += record;
        ok = buffer_.size() < kOutputChunk || Flush();
        if (all != 0) progress_.Show(done, all, false);
      } catch (const std::bad_alloc&) {
        built = false;  // the buffer still holds whole records only
      }
      lock.lock();
      if (!ok) failed_ = true;
      if (!built) {
        cut_ = true;
        RanOutOfMemory();
      }
    }
    writing_ = false;
    if (failed_ || cut_) wake_.notify_all();
  }

  // Writes the buffer out whole; false when the output failed.
  bool Flush() {
    const bool ok = progress_.Write([&] {
      return std::fwrite(buffer_.data(), 1, buffer_.size(), options_.out) == buffer_.size() &&
             std::fflush(options_.out) == 0;
    });
    if (!ok) writeError_ = errno;
    buffer_.clear();
    return ok;
  }

  // After the jobs: the rest of the output, then the status.
  int Finish() {
    const bool stopped = listCut_ || cut_ || written_ < programs_.size();
    const int signal = stopped ? Interrupt() : 0;
    if (!failed_ && !outOfMemory_ && signal != 0 && !options_.csv) {
      try {
        buffer_ += "{\"event\":\"interrupted\",\"signal\":" + std::to_string(signal) + "}\n";
      } catch (const std::bad_alloc&) {
        outOfMemory_ = true;
      }
    }
    if (!failed_ && !Flush()) failed_ = true;
    progress_.Write([] {});
    if (failed_ && writeError_ == EPIPE)
      return kClosedPipeStatus;  // quietly, as a pipe's reader expects
    if (failed_) {
      std::fprintf(options_.err, "kerumo-cli: cannot write the output: %s\n",
                   SystemError(writeError_).c_str());
      return 1;
    }
    if (outOfMemory_) {
      std::fprintf(options_.err,
                   "kerumo-cli: out of memory: the batch stopped after %zu programs\n", written_);
      return 1;
    }
    if (signal != 0) return 128 + signal;
    return allOk_ ? 0 : 1;
  }

  const RunProgram& run_;
  const BatchOptions& options_;
  const std::size_t jobs_, window_;
  std::vector<std::thread> threads_;

  std::mutex mutex_;
  std::condition_variable wake_;  // a program listed, a slot freed, or the batch stops
  std::deque<Program> programs_;
  std::vector<Slot> slots_;
  std::size_t next_ = 0, written_ = 0, done_ = 0, waiting_ = 0;
  bool listed_ = false, writing_ = false;
  bool listCut_ = false;  // an interrupt came before every path was listed
  bool cut_ = false;      // a program was cut short: nothing after it is written
  bool failed_ = false;
  bool outOfMemory_ = false;

  // Only the writing job touches these, and the calling thread after the jobs.
  std::string buffer_;
  int writeError_ = 0;
  bool allOk_ = true;
  Progress progress_;
};

}  // namespace

int RunBatch(const std::vector<std::string>& paths, const std::string& extension,
             const RunProgram& run, const BatchOptions& options) {
  try {
    return Batch(run, options).Run(paths, extension);
  } catch (const std::bad_alloc&) {  // before any job started
    std::fprintf(options.err, "kerumo-cli: out of memory: the batch stopped after 0 programs\n");
    return 1;
  }
}

#ifndef _WIN32
// The folder read with the system's own calls: std::filesystem builds a full path for each
// entry, which costs more than the batch's first programs wait for.
PathPrograms ReadFolder(const std::string& folder, const std::string& extension) {
  PathPrograms found;
  struct stat info;
  found.folder = ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  if (!found.folder) return found;
  const auto failed = [&found](int error) {
    found.error = SystemError(error);
    found.names.clear();
    return found;
  };
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return failed(errno);
  const std::unique_ptr<DIR, int (*)(DIR*)> closer(dir, ::closedir);
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (!entry) {
      if (errno != 0) return failed(errno);
      break;
    }
    const std::string_view name(entry->d_name);
    if (name == "." || name == ".." || !HasExtension(name, extension)) continue;
    bool regular = entry->d_type == DT_REG;
    if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
      struct stat target;  // a link counts as what it points to
      regular = ::fstatat(::dirfd(dir), entry->d_name, &target, 0) == 0 && S_ISREG(target.st_mode);
    }
    if (regular) found.names.emplace_back(name);
  }
  std::sort(found.names.begin(), found.names.end());  // char_traits<char> compares bytes unsigned
  return found;
}
#else
PathPrograms ReadFolder(const std::string& folder, const std::string& extension) {
  namespace fs = std::filesystem;
  // Paths are UTF-8 texts: a std::string would be taken in the ANSI code page on Windows.
  const fs::path path(std::u8string(folder.begin(), folder.end()));
  PathPrograms found;
  std::error_code ec;
  found.folder = fs::is_directory(path, ec);
  if (!found.folder) return found;
  const auto failed = [&found](const std::error_code& e) {
    found.error = e.message();
    found.names.clear();
    return found;
  };
  fs::directory_iterator it(path, ec);
  if (ec) return failed(ec);
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return failed(ec);
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    const std::u8string utf8 = it->path().filename().u8string();
    std::string name(utf8.begin(), utf8.end());
    if (HasExtension(name, extension)) found.names.push_back(std::move(name));
  }
  if (ec) return failed(ec);
  std::sort(found.names.begin(), found.names.end());  // char_traits<char> compares bytes unsigned
  return found;
}
#endif

std::string FileNameText(std::string_view name) {
  std::string text;
  text.reserve(name.size());
  const auto* p = reinterpret_cast<const unsigned char*>(name.data());
  const auto* end = p + name.size();
  while (p < end) {
    if (*p < 0x80) {
      if (StartsEscape(name, static_cast<std::size_t>(
                                 p - reinterpret_cast<const unsigned char*>(name.data()))))
        AppendEscapedByte(text, '\\');
      else
        text.push_back(static_cast<char>(*p));
      ++p;
      continue;
    }
    const int n = Utf8Sequence(p, end);
    if (n > 0) {
      text.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n));
      p += n;
      continue;
    }
    for (int k = 0; k < -n; ++k) AppendEscapedByte(text, *p++);
  }
  return text;
}

std::string FileNameBytes(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!StartsEscape(text, i)) {
      bytes.push_back(text[i]);
      continue;
    }
    bytes.push_back(static_cast<char>(HexValue(text[i + 2]) * 16 + HexValue(text[i + 3])));
    i += 3;
  }
  return bytes;
}

Lookup UnreadableFolder::FileExists(const std::string& path, std::string& error) {
  if (path != folder_) return ForwardingFileSystem::FileExists(path, error);
  error = description_;
  return Lookup::Error;
}
Lookup UnreadableFolder::FileOrFolderExists(const std::string& path, std::string& error) {
  if (path != folder_) return ForwardingFileSystem::FileOrFolderExists(path, error);
  error = description_;
  return Lookup::Error;
}

}  // namespace kerumo::cli
