// SPDX-License-Identifier: MIT
// The settings record and the three built-in tables that define the NC vocabulary.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kerumo {

// ReadingProfile values: the shop standard, or FANUC-style programs as most shops write them.
enum : std::uint8_t { kProfileStandard = 0, kProfileGeneral = 1 };
// The restart retract of the general profile's split files.
enum : std::uint8_t { kRetractG28 = 0, kRetractG53 = 1 };

// What the general profile needs to know of the machine; never read by the standard profile.
struct GeneralSettings {
  bool CalculatorInput = false;  // 電卓型入力: a value without a point is millimetres
  bool BlockSkip = false;        // "/" blocks are skipped
  std::array<std::int32_t, 3> RapidRate{};  // mm/min per axis; 0 takes RapidFeed
  double PeckReturn = 0.6;                  // mm, G73
  double PeckClearance = 0.25;              // mm, G83
  double ToolChangeSeconds = 0;
  double SpindleStartSeconds = 0;
  // Machine coordinates; unknown unless given.
  bool StartKnown = false, ReferenceKnown = false;
  std::array<double, 3> StartPosition{}, ReferencePosition{};
  std::uint8_t RestartRetract = kRetractG28;
};

struct Settings {
  std::uint8_t HeadTailCharOption = 1;       // 0 off, 1 on, 2/3 change to off/on pending
  std::uint8_t ProgramNumberCharOption = 1;  // likewise
  std::int32_t CutDepth = 5;                 // mm, split-file approach only
  std::int32_t PlungeFeed = 30;              // mm/min, split-file approach only
  std::int32_t RapidFeed = 3000;             // mm/min, times G0 moves
  std::int32_t DecimalPointPosition = 3;     // implied decimal point of coordinates
  std::int32_t AbsoRowLimit = 15000;         // rows per listing page
  std::string DataExtension = "nc";
  std::string FileExtension = "txt";
  std::string EditorPath;
  std::uint8_t ReadingProfile = kProfileStandard;
  GeneralSettings General;
};

// SymbolTable slots.
enum SymbolSlot : int {
  kSymHeadTail = 0,
  kSymProgramNumber = 1,
  kSymCommentStart = 2,
  kSymCommentEnd = 3,
  kSymCode = 4,
  kSymFeed = 5,
  kSymX = 6,  // axis letters: axis index = slot - kSymX
  kSymY = 7,
  kSymZ = 8,
  kSymI = 9,  // centre letters: axis index = slot - kSymI
  kSymJ = 10,
  kSymK = 11,
  kSymNcFolder = 12,
  kSymHeaderFolder = 13,
  kSymLog = 14,
  kSymbolSlots = 15,
};

// CodeTable slots.
enum CodeSlot : int {
  kCodeOrigin = 0,
  kCodeAbsolute = 1,
  kCodeIncremental = 2,
  kCodeRapid = 3,  // motion code slot s gives MotionMode s - 3
  kCodeLinear = 4,
  kCodeCwArc = 5,
  kCodeCcwArc = 6,
  kCodeXyPlane = 7,  // plane code slot s gives Plane s - 6
  kCodeZxPlane = 8,
  kCodeYzPlane = 9,
  kCodePlaneAxes = 10,  // first, second and normal axis of each plane, three slots a plane
  kCodeShortFeed = 19,
  kCodeAnalysisMode = 20,
  kCodeSplitFiles = 21,
  kCodeSlots = 22,
};

// CharClass properties.
enum CharProperty : int {
  kPropDigits = 0,
  kPropSign = 1,
  kPropPoint = 2,
  kPropUsable = 3,
};
enum : std::uint8_t { kClassUndecided = 0, kClassAllowed = 1, kClassForbidden = 2 };

// AnalysisMode values.
enum : std::uint8_t { kModeTime = 0, kModeListing = 1, kModeTimeOnly = 2, kModeSplit = 3 };

struct Tables {
  std::array<std::string, kSymbolSlots> SymbolTable;
  std::array<std::uint8_t, kCodeSlots> CodeTable{};
  std::uint8_t CharClass[4][95]{};

  // Entry of a printable character (code 32 to 126).
  std::uint8_t& Class(int property, unsigned char ch) { return CharClass[property][ch - 32]; }
  char Symbol(int slot) const {
    return SymbolTable[static_cast<std::size_t>(slot)].empty()
               ? '\0'
               : SymbolTable[static_cast<std::size_t>(slot)][0];
  }
  std::uint8_t Code(int slot) const { return CodeTable[static_cast<std::size_t>(slot)]; }
  std::uint8_t AnalysisMode() const { return CodeTable[kCodeAnalysisMode]; }
  void SetAnalysisMode(std::uint8_t mode) { CodeTable[kCodeAnalysisMode] = mode; }
};

struct MainBoxes;

// Where the built-in write folder and editor point on this system.
struct PlatformDefaults {
  std::string WriteFolder;  // ends with the separator
  std::string EditorPath;
};
PlatformDefaults DefaultPlatformValues();

// Fills the record, the tables and the two boxes in the start-up order.
void InitialiseSettingsAndTables(Settings& settings, Tables& tables, MainBoxes& boxes,
                                 const PlatformDefaults& defaults = DefaultPlatformValues());

// Applies pending option changes (2 and 3) of the two character options to CharClass.
void ApplyCharOptions(Settings& settings, Tables& tables);

}  // namespace kerumo
