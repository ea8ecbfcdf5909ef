// kerumo-cli batch: one command over many programs, several at once, the results in the
// order of the paths.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace kerumo::cli {

// What one program's run gave: its exit status and its JSON lines, each ending in "\n".
struct ProgramResult {
  int exit = 1;
  std::string events;
};

// Runs one program in a session of its own; called from several threads at once.
using RunProgram = std::function<ProgramResult(const std::string& path)>;

// The programs that the paths stand for: a folder its regular files (not those in
// subfolders) whose extension is `extension` in any case, in byte order of their names;
// any other path as it is.
std::vector<std::string> ExpandPaths(const std::vector<std::string>& paths,
                                     const std::string& extension);

struct BatchOptions {
  unsigned jobs = 1;
  bool csv = false;
  std::FILE* out = stdout;
  std::FILE* err = stderr;  // the progress line, when it is a terminal
  // The general profile's CSV has the assumptions' columns at its end.
  bool general = false;
};

// How many finished results may wait for a slower earlier program: a job takes no program
// that is this far ahead of the output.
std::size_t ReorderWindow(std::size_t jobs);

// Runs every program on up to `jobs` threads and writes one result a program, in the order
// of `programs`. Returns 0 when every program succeeded, else 1.
int RunBatch(const std::vector<std::string>& programs, const RunProgram& run,
             const BatchOptions& options);

// The CSV row of one program (CR LF at the end), and the header row.
std::string CsvHeader(bool general = false);
std::string CsvRow(const std::string& program, const ProgramResult& result, bool general = false);

}  // namespace kerumo::cli
