// SPDX-License-Identifier: MIT
#include "settings/settings.h"

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/window_interfaces.h"

namespace kerumo {

#ifndef _WIN32
namespace {
// Supplies the start-up state of the settings and the NC tables. The home folder, from HOME or
// else the user's password entry, leads to the default write folder, which
// InitialiseSettingsAndTables puts into the box and the folder symbols along with the fixed
// values. ApplyCharOptions works later on that result: it looks up the current symbols to find
// which CharClass entries to change, so the tables must be filled first.
std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  // cron and services may start a program without HOME: the user's entry still names it.
  const long hint = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system states no limit; 16384 bytes are used then.
  std::vector<char> buffer(hint > 0 ? static_cast<std::size_t>(hint) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry is not an error to getpwuid_r: it returns 0 and leaves `found` null,
  // so both are tested.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
      !found->pw_dir)
    return "";
  // pw_dir points into `buffer`; the returned string copies it before the buffer goes.
  return found->pw_dir;
}
}  // namespace
#endif

PlatformDefaults DefaultPlatformValues() {
#ifdef _WIN32
  return {"C:\\ﾃﾞｰﾀ\\", "C:\\Program Files\\WZ Editor\\wzeditor.exe"};
#else
  // With no home at all the box stays empty, which a split refuses: never a folder at "/".
  std::string folder = HomeFolder();
  if (folder.empty() || folder == "/") return {"", "/usr/bin/xdg-open"};
  if (folder.back() != '/') folder += '/';
  return {folder + "ﾃﾞｰﾀ/", "/usr/bin/xdg-open"};
#endif
}

namespace {

// `ch` must be printable, 32 to 126, because Class indexes with the code less 32: '%' (37) lands
// in column 5.
void SetClass(Tables& t, char ch, std::uint8_t digits, std::uint8_t sign, std::uint8_t point,
              std::uint8_t usable) {
  const auto c = static_cast<unsigned char>(ch);
  t.Class(kPropDigits, c) = digits;
  t.Class(kPropSign, c) = sign;
  t.Class(kPropPoint, c) = point;
  t.Class(kPropUsable, c) = usable;
}

}  // namespace

void InitialiseSettingsAndTables(Settings& settings, Tables& tables, MainBoxes& boxes,
                                 const PlatformDefaults& defaults) {
  // Zero is kClassUndecided, the state of every character not classed below. It has to come before
  // the SetClass calls, which it would wipe.
  std::memset(tables.CharClass, 0, sizeof tables.CharClass);
  settings.HeadTailCharOption = 1;
  settings.ProgramNumberCharOption = 1;

  static const char* const kSymbols[12] = {"%", "O", "(", ")", "G", "F",
                                           "X", "Y", "Z", "I", "J", "K"};
  for (int i = 0; i < 12; ++i) tables.SymbolTable[static_cast<std::size_t>(i)] = kSymbols[i];

  // Indexed by CodeSlot. Slots 10 to 18 hold three axes a plane: ZX, plane 2, has 2, 0, 1 in slots
  // 13 to 15, so Z first, X second and Y normal.
  static const std::uint8_t kCodes[20] = {92, 90, 91, 0, 1, 2, 3, 17, 18, 19,
                                          0,  1,  2,  2, 0, 1, 1, 2,  0,  0};
  for (int i = 0; i < 20; ++i) tables.CodeTable[static_cast<std::size_t>(i)] = kCodes[i];

  settings.CutDepth = 5;
  settings.PlungeFeed = 30;
  settings.RapidFeed = 3000;
  settings.DecimalPointPosition = 3;
  settings.AbsoRowLimit = 15000;
  settings.DataExtension = "nc";
  settings.FileExtension = "txt";
  settings.EditorPath = defaults.EditorPath;

  boxes.Text2[1] = "5000";
  // Set before the two folder symbols, which are copied from this box.
  boxes.Text1[3] = defaults.WriteFolder;
  tables.SymbolTable[kSymNcFolder] = boxes.Text1[3];
  tables.SymbolTable[kSymHeaderFolder] = boxes.Text1[3];

  SetClass(tables, '%', 2, 2, 2, 1);
  SetClass(tables, 'O', 1, 2, 2, 1);
  SetClass(tables, '(', 1, 1, 1, 1);
  SetClass(tables, ')', 2, 2, 2, 1);
  SetClass(tables, 'G', 1, 2, 2, 1);
  SetClass(tables, 'F', 1, 2, 2, 1);
  for (char c : {'X', 'Y', 'Z', 'I', 'J', 'K'}) SetClass(tables, c, 1, 1, 1, 1);
  for (char c : {'M', 'S', 'P'}) SetClass(tables, c, 1, 2, 2, 1);
  SetClass(tables, ' ', 2, 2, 2, 1);

  // kCodes ends at slot 19, so the mode in slot 20 needs its own call.
  tables.SetAnalysisMode(kModeTime);
}

namespace {

// Settles a pending option: 3 becomes 1 and 2 becomes 0, while 0 and 1 pass through, so a repeated
// call changes nothing.
void ApplyOption(std::uint8_t& option, Tables& tables, int slot) {
  const char ch = tables.Symbol(slot);
  const auto c = static_cast<unsigned char>(ch);
  // An empty symbol reads as '\0' and falls outside the range; the option still settles, but no
  // table entry is touched.
  const bool printable = c >= 32 && c <= 126;
  if (option == 3) {
    if (printable) tables.Class(kPropUsable, c) = kClassAllowed;
    option = 1;
  } else if (option == 2) {
    if (printable) tables.Class(kPropUsable, c) = kClassUndecided;
    option = 0;
  }
}

}  // namespace

void ApplyCharOptions(Settings& settings, Tables& tables) {
  ApplyOption(settings.HeadTailCharOption, tables, kSymHeadTail);
  ApplyOption(settings.ProgramNumberCharOption, tables, kSymProgramNumber);
}

}  // namespace kerumo
