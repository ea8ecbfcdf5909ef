// SPDX-License-Identifier: MIT
// The commands behind the main window's buttons, and the checks they share with the
// settings window.
#pragma once

#include <new>
#include <optional>
#include <string>

#include "commands/command_messages.h"
#include "settings/session.h"

namespace kerumo {

// The fault box of a command that ran out of memory: the text and `closingLine`.
void ShowOutOfMemory(Session& session, const char* closingLine);
// Runs a command; running out of memory anywhere in it ends the command with that fault box
// instead of ending the program.
template <class Command>
void RunGuarded(Session& session, const char* closingLine, Command&& command) {
  try {
    command();
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory(session, closingLine);
  }
}

// The outcome of an existence test as a refusal: nothing when found; else `notFound` (the
// text with its path), then CR LF and the system's description when the test itself failed.
inline std::optional<std::string> MissingFileRefusal(Lookup found, std::string notFound,
                                                     const std::string& error) {
  if (found == Lookup::Found) return std::nullopt;
  if (found == Lookup::Error) notFound.append(kCrLf).append(error);
  return notFound;
}

// Whether an output name is taken: by an ordinary file, or by anything else under the name
// itself (a folder, a link, dangling or not, never followed). An error of the test counts as
// nothing found; creating the file reports it then.
inline bool NameTaken(FileSystem& fs, const std::string& path) {
  std::string ignored;
  return fs.FileExists(path, ignored) == Lookup::Found ||
         fs.NameInUse(path, ignored) == Lookup::Found;
}
// "ファイルがすでにあります。⇒" + path, the refusal of an output name that is taken.
inline std::string FileExistsText(const std::string& path) {
  return Fill(command_msg::kFileExists, "path"_h = path);
}

// Checks that Text1(0) names an existing ordinary file; shows the refusal itself.
bool CheckNcFile(Session& session, const char* closingLine);

// "加工時間計算(&K)" (Command5).
void RunTimeCommand(Session& session);
// "実行(&J)" (Command6).
void RunSplitCommand(Session& session);
// "アブソ(&A)" (Command9).
void RunListingCommand(Session& session);

// The settings window's values as typed; the checks of its OK button.
struct SettingsInput {
  bool headTail = true;       // Check1(0)
  bool programNumber = true;  // Check1(1)
  std::string numbers[5];     // Text1(0) to Text1(4): CutDepth ... AbsoRowLimit
  std::string extensions[2];  // Text2(0), Text2(1)
  std::string editorPath;     // Text2(2)
  bool checkEditor = true;    // the command line has no editor box
  // The reading profile and the general profile's values as typed; each one not given
  // keeps the record's value. Empty rapid rates take RapidFeed, empty positions are
  // unknown ("X,Y,Z" in mm otherwise).
  std::optional<std::uint8_t> profile;
  std::optional<bool> calculatorInput, blockSkip;
  std::optional<std::string> rapidRates[3];
  std::optional<std::string> peckReturn, peckClearance, toolChangeSeconds, spindleStartSeconds;
  std::optional<std::string> startPosition, referencePosition;
  std::optional<std::uint8_t> restartRetract;
};
// Loads the settings record into the window's values.
SettingsInput LoadSettingsInput(const Settings& settings);
// Outcome of a failed check: which box failed (0-4 number box, 5-6 extension box,
// 7 editor box, 8 and up a general-profile value) and the text that box is put back to.
struct SettingsRefusal {
  int box = -1;
  std::string resetText;
};
// Runs the checks in the window's order, showing the refusal (title "設定-ケルモ");
// on success writes the record back (with the pending marks) and returns true.
bool CheckAndStoreSettings(Session& session, const SettingsInput& input,
                           SettingsRefusal* refusal = nullptr);

// SettingsRefusal::box of the general profile's values, in the order they are checked.
enum GeneralBox : int {
  kBoxRapidX = 8,
  kBoxRapidY,
  kBoxRapidZ,
  kBoxPeckReturn,
  kBoxPeckClearance,
  kBoxToolChangeSeconds,
  kBoxSpindleStartSeconds,
  kBoxStartPosition,
  kBoxReferencePosition,
};
// Every general-profile value of the record into `input` as text that reads back to the
// same value: empty for a rate that takes RapidFeed and for an unknown position.
void LoadGeneralInput(const Settings& settings, SettingsInput& input);
// The general profile's checks of CheckAndStoreSettings alone, storing nothing.
bool CheckGeneralInput(Session& session, const SettingsInput& input,
                       SettingsRefusal* refusal = nullptr);

}  // namespace kerumo
