// SPDX-License-Identifier: MIT
// kerumo-cli batch: one command over many programs, several at once, the results in the
// order of the paths.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/files.h"

namespace kerumo::cli {

// What one program's run gave: its exit status and its JSON lines, each ending in "\n".
struct ProgramResult {
  int exit = 1;
  std::string events;
};

// One program to run: a path, and for a folder that could not be read the system's
// description of why (the path is then run as a program that the lookup fails for).
struct Program {
  std::string path;
  std::string folderError;
};

// Runs one program in a session of its own; called from several threads at once.
using RunProgram = std::function<ProgramResult(const Program& program)>;

// What a path given to batch stands for.
struct PathPrograms {
  bool folder = false;
  std::vector<std::string> names;  // a folder's programs, in byte order of their names
  std::string error;               // a folder that could not be read: the system's description
};

// A folder's regular files (not those in subfolders) whose extension is `extension` in any
// case; a path that is no folder stands for itself.
PathPrograms ReadFolder(const std::string& path, const std::string& extension);

// Makes a worker thread; may throw std::system_error, as std::thread does.
using StartThread = std::function<std::thread(std::function<void()> work)>;

struct BatchOptions {
  unsigned jobs = 1;
  bool csv = false;
  std::FILE* out = stdout;
  std::FILE* err = stderr;  // the progress line, when it is a terminal
  StartThread startThread;  // empty: std::thread
  // The signal of an interrupt noted since the batch began, 0 while none; empty: the
  // process's own interrupts.
  std::function<int()> interrupt;
  // How a path is read; empty: ReadFolder.
  std::function<PathPrograms(const std::string& path, const std::string& extension)> readFolder;
  // The general profile's CSV has the assumptions' columns at its end.
  bool general = false;
};

// How many finished results may wait for a slower earlier program: a job takes no program
// that is this far ahead of the output.
std::size_t ReorderWindow(std::size_t jobs);

// Lists the programs that `paths` stand for while up to `jobs` threads (the calling one
// among them) run them, and writes one result a program in path order. Returns 0 when every
// program succeeded, 1 when any failed or the output could not be written, 141 when the
// output was a closed pipe, 128 + N when signal N stopped it.
int RunBatch(const std::vector<std::string>& paths, const std::string& extension,
             const RunProgram& run, const BatchOptions& options);

// The CSV row of one program (CR LF at the end), and the header row.
std::string CsvHeader(bool general = false);
std::string CsvRow(const std::string& program, const ProgramResult& result, bool general = false);

// A file name as UTF-8 text that still names the file: each byte that is not part of a
// well-formed UTF-8 sequence becomes "\xHH" (two upper-case hex digits), and a backslash
// that would read as the start of such an escape becomes "\x5C". Every other byte stays.
std::string FileNameText(std::string_view name);
// The bytes of the name again: every "\xHH" back into its byte.
std::string FileNameBytes(std::string_view text);

// The real file system, except that `folder` is looked up as an error with `description`,
// so that the time command's own refusal names the folder and the system's reason.
class UnreadableFolder : public ForwardingFileSystem {
 public:
  UnreadableFolder(std::string folder, std::string description)
      : folder_(std::move(folder)), description_(std::move(description)) {}
  Lookup FileExists(const std::string& path, std::string& error) override;
  Lookup FileOrFolderExists(const std::string& path, std::string& error) override;

 private:
  std::string folder_, description_;
};

}  // namespace kerumo::cli
