// kerumo-cli: the main window's commands without windows.
#pragma once

#include <cstdio>

namespace kerumo {

// Runs one command line; returns the exit status (0 success, 1 refused or failed, 2 usage).
int RunCli(int argc, char** argv);

}  // namespace kerumo
