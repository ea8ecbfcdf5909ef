// SPDX-License-Identifier: MIT
// The window program's command line, read before any window exists.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdio>

namespace kerumo::ui {

struct StartRequest {
  bool exit = false;  // help, version or an error was printed: end with `status`
  int status = 0;
  QString program;  // the NC program for the program box, absolute; empty for none
};

// `kerumo [PROGRAM]`, `--help`, `--version`. Needs a QCoreApplication (for Qt's own texts of
// the parser); prints the help and the version on `out`, an error on `err` (status 2).
StartRequest ReadCommandLine(const QStringList& arguments, std::FILE* out, std::FILE* err);

// False where no window can be shown: on X11 and Wayland systems with neither display set
// and no platform chosen by QT_QPA_PLATFORM.
bool DisplayAvailable();

// The line printed when no window can be shown.
extern const char kNoDisplay[];

// While it lives, Qt's fatal failure to reach a display prints kNoDisplay and ends the
// program with status 1 instead of aborting; Qt's messages about the display are held back.
class DisplayFailureGuard {
 public:
  DisplayFailureGuard();
  ~DisplayFailureGuard();
  DisplayFailureGuard(const DisplayFailureGuard&) = delete;
  DisplayFailureGuard& operator=(const DisplayFailureGuard&) = delete;
};

}  // namespace kerumo::ui
