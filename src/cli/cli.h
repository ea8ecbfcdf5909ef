// SPDX-License-Identifier: MIT
// kerumo-cli: the main window's commands without windows.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace kerumo {

// Where a call reads and writes. `interactive`: questions without --answer are asked on
// `err` and answered from `in`.
struct CliStreams {
  std::FILE* out = stdout;
  std::FILE* err = stderr;
  std::FILE* in = stdin;
  bool interactive = false;
};

// Runs one command line; returns the exit status (0 success, 1 refused or failed, 2 usage).
// Standard input is asked when it is a terminal.
int RunCli(int argc, char** argv);
// The same with the arguments after the program name and the given streams.
int RunCli(const std::vector<std::string>& args, const CliStreams& streams);

}  // namespace kerumo
