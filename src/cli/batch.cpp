#include "cli/batch.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>

#include "cli/output.h"
#include "platform/files.h"

namespace kerumo::cli {

namespace {

// Results that may wait, for each job: enough to keep the jobs busy past one slow program,
// few enough that memory stays small.
constexpr std::size_t kWindowPerJob = 64;
constexpr std::size_t kOutputChunk = 1 << 16;
constexpr auto kProgressEvery = std::chrono::milliseconds(100);
constexpr int kStyleFault = 4112;
constexpr int kStyleReport = 4160;
constexpr std::string_view kCrLf = "\r\n";

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return AsciiLower(x) == AsciiLower(y);
         });
}

bool HasExtension(const std::string& name, const std::string& extension) {
  const std::size_t dot = name.rfind('.');
  return dot != std::string::npos &&
         EqualsIgnoringCase(std::string_view(name).substr(dot + 1), extension);
}

// The names of the folder's files with the extension, in byte order; nullopt when the
// path is not a folder that can be read.
std::optional<std::vector<std::string>> FolderPrograms(const std::string& folder,
                                                       const std::string& extension) {
  namespace fs = std::filesystem;
  // Paths are UTF-8 texts: a std::string would be taken in the ANSI code page on Windows.
  const fs::path path(std::u8string(folder.begin(), folder.end()));
  std::error_code ec;
  if (!fs::is_directory(path, ec)) return std::nullopt;
  std::vector<std::string> names;
  fs::directory_iterator it(path, ec);
  if (ec) return std::nullopt;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return std::nullopt;
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    const std::u8string utf8 = it->path().filename().u8string();
    std::string name(utf8.begin(), utf8.end());
    if (HasExtension(name, extension)) names.push_back(std::move(name));
  }
  if (ec) return std::nullopt;
  std::sort(names.begin(), names.end());  // char_traits<char> compares bytes unsigned
  return names;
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

std::string JsonLine(const std::string& program, const ProgramResult& result) {
  std::string line = "{\"program\":";
  AppendJsonString(line, program);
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

bool IsTerminal(std::FILE* f) {
#ifdef _WIN32
  return ::_isatty(::_fileno(f)) != 0;
#else
  return ::isatty(::fileno(f)) == 1;
#endif
}

// The progress line on a terminal: programs done of all and the rate, redrawn in place.
// Output to a terminal goes through Write, so that the line never cuts into it.
class Progress {
 public:
  Progress(std::FILE* err, std::size_t all)
      : err_(IsTerminal(err) ? err : nullptr),
        all_(all),
        start_(std::chrono::steady_clock::now()) {}
  bool Shown() const { return err_ != nullptr; }
  void Show(std::size_t done) {
    if (!err_) return;
    std::lock_guard lock(mutex_);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    char line[96];
    const int n = std::snprintf(line, sizeof line, "%zu/%zu programs, %.1f programs/s", done, all_,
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
  std::size_t all_;
  std::chrono::steady_clock::time_point start_;
  std::mutex mutex_;
  std::size_t width_ = 0;
};

}  // namespace

std::size_t ReorderWindow(std::size_t jobs) { return jobs * kWindowPerJob; }

std::vector<std::string> ExpandPaths(const std::vector<std::string>& paths,
                                     const std::string& extension) {
  std::vector<std::string> programs;
  for (const std::string& path : paths) {
    const std::optional<std::vector<std::string>> names = FolderPrograms(path, extension);
    if (!names) {
      programs.push_back(path);  // a file, or whatever the time command makes of it
      continue;
    }
    for (const std::string& name : *names) programs.push_back(path + "/" + name);
  }
  return programs;
}

std::string CsvHeader(bool general) {
  std::string header =
      "program,status,minutes,cutting_mm,lines,start_x,start_y,start_z,min_x,min_y,min_z,"
      "max_x,max_y,max_z,message";
  if (general)
    header +=
        ",frames,frames_not_set,unknown_moves,cycle_blocks,holes,dwell_seconds,tool_changes,"
        "spindle_starts,skipped_blocks";
  return header + "\r\n";
}

namespace {

// The assumptions event's columns: the frames used ("G54 G55"), those not set in the
// program, then the counts and the dwell.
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
    const Json event = Json::parse(line, nullptr, false);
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
  AppendCsvField(row, program);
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
    assumed.resize(9);
    for (const std::string& column : assumed) {
      row.push_back(',');
      AppendCsvField(row, column);
    }
  }
  row += kCrLf;
  return row;
}

int RunBatch(const std::vector<std::string>& programs, const RunProgram& run,
             const BatchOptions& options) {
  const std::size_t count = programs.size();
  const std::size_t jobs =
      std::clamp<std::size_t>(options.jobs, 1, std::max<std::size_t>(count, 1));
  // Program i waits in slot i % window until every earlier one is written; a job takes the
  // next program only when its slot is free. The job that finishes the first unwritten
  // program writes it and every finished one after it, so that no thread has to be woken
  // for the output (a wake-up costs more than a short program).
  const std::size_t window = ReorderWindow(jobs);
  std::vector<std::optional<ProgramResult>> slots(window);
  std::mutex mutex;
  std::condition_variable slotFreed, finished;
  std::size_t next = 0, written = 0, done = 0, waiting = 0;
  bool writing = false, allOk = true, writeFailed = false;
  int writeError = 0;
  Progress progress(options.err, count);
  std::string buffer = options.csv ? CsvHeader(options.general) : std::string();

  // Called without the lock by the one writing job; false when the output failed.
  auto writeOut = [&] {
    const bool ok = progress.Write([&] {
      return std::fwrite(buffer.data(), 1, buffer.size(), options.out) == buffer.size() &&
             std::fflush(options.out) == 0;
    });
    if (!ok) writeError = errno;
    buffer.clear();
    return ok;
  };

  auto work = [&] {
    std::unique_lock lock(mutex);
    for (;;) {
      if (!writeFailed && next < count && next >= written + window) {
        ++waiting;
        slotFreed.wait(lock,
                       [&] { return writeFailed || next >= count || next < written + window; });
        --waiting;
      }
      if (writeFailed || next >= count) return;
      const std::size_t i = next++;
      lock.unlock();
      ProgramResult result;
      try {
        result = run(programs[i]);
      } catch (const std::exception& e) {
        result = ProgramResult{};
        std::fprintf(options.err, "kerumo-cli: %s: %s\n", programs[i].c_str(), e.what());
      }
      lock.lock();
      slots[i % window] = std::move(result);
      ++done;
      if (writing) continue;
      writing = true;
      while (!writeFailed && written < count && slots[written % window]) {
        std::optional<ProgramResult>& slot = slots[written % window];
        const ProgramResult head = std::move(*slot);
        slot.reset();
        const std::size_t w = written++;
        if (waiting > 0) slotFreed.notify_all();
        lock.unlock();
        if (head.exit != 0) allOk = false;
        buffer +=
            options.csv ? CsvRow(programs[w], head, options.general) : JsonLine(programs[w], head);
        const bool ok = (buffer.size() < kOutputChunk && w + 1 < count) || writeOut();
        lock.lock();
        if (!ok) writeFailed = true;
      }
      writing = false;
      if (writeFailed) slotFreed.notify_all();
      if (written == count || writeFailed) finished.notify_all();
    }
  };

  progress.Show(0);
  {
    std::vector<std::thread> threads;
    threads.reserve(jobs);
    for (std::size_t j = 0; j < jobs; ++j) threads.emplace_back(work);
    if (progress.Shown()) {
      std::unique_lock lock(mutex);
      while (written < count && !writeFailed) {
        const std::size_t shown = done;
        lock.unlock();
        progress.Show(shown);
        lock.lock();
        finished.wait_for(lock, kProgressEvery);
      }
    }
    for (std::thread& t : threads) t.join();
  }
  if (count == 0 && !writeOut()) writeFailed = true;  // the CSV header alone
  progress.Write([] {});
  if (writeFailed) {
    std::fprintf(options.err, "kerumo-cli: cannot write the output: %s\n",
                 SystemError(writeError).c_str());
    return 1;
  }
  return allOk ? 0 : 1;
}

}  // namespace kerumo::cli
