// The working record of one analysis run.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/numbers.h"

namespace kerumo {

enum : std::uint8_t { kDistanceAbsolute = 0, kDistanceIncremental = 1, kDistanceNone = 2 };
enum : std::uint8_t {
  kMotionRapid = 0,
  kMotionLinear = 1,
  kMotionCw = 2,
  kMotionCcw = 3,
  kMotionNone = 4
};
enum : std::uint8_t { kPlaneNone = 0, kPlaneXy = 1, kPlaneZx = 2, kPlaneYz = 3 };
enum : int { kAxisX = 0, kAxisY = 1, kAxisZ = 2 };
// A full turn as the arc rules write it.
inline constexpr double kTwoPi = 6.28318530717958;

// The flags of one line, cleared together after every line.
struct LineBytes {
  std::uint8_t AbsoCodeInLine = 0;
  std::uint8_t IncCodeInLine = 0;
  std::uint8_t RapidCodeInLine = 0;
  std::uint8_t LinearCodeInLine = 0;
  std::uint8_t CwArcCodeInLine = 0;
  std::uint8_t CcwArcCodeInLine = 0;
  std::uint8_t XyPlaneCodeInLine = 0;
  std::uint8_t ZxPlaneCodeInLine = 0;
  std::uint8_t YzPlaneCodeInLine = 0;
  std::uint8_t FeedInLine = 0;
  std::uint8_t XInLine = 0, YInLine = 0, ZInLine = 0;
  std::uint8_t IInLine = 0, JInLine = 0, KInLine = 0;
  std::uint8_t ArcFirstAxis = 0, ArcSecondAxis = 0, ArcNormalAxis = 0;
  // The same flags as bits, for checks by mask: bit k for the G code in CodeTable slot k
  // (1 to 9), bit w for the word w (0 to 5: X, Y, Z, I, J, K).
  std::uint16_t CodeBits = 0;
  std::uint8_t WordBits = 0;

  // Flag of a G code but the origin setting's (kCodeAbsolute to kCodeYzPlane).
  std::uint8_t& CodeFlag(int slot) {
    static constexpr std::uint8_t LineBytes::*kFlags[10] = {nullptr,
                                                            &LineBytes::AbsoCodeInLine,
                                                            &LineBytes::IncCodeInLine,
                                                            &LineBytes::RapidCodeInLine,
                                                            &LineBytes::LinearCodeInLine,
                                                            &LineBytes::CwArcCodeInLine,
                                                            &LineBytes::CcwArcCodeInLine,
                                                            &LineBytes::XyPlaneCodeInLine,
                                                            &LineBytes::ZxPlaneCodeInLine,
                                                            &LineBytes::YzPlaneCodeInLine};
    return this->*kFlags[slot];
  }
  // Flag of the word X, Y, Z (axis 0 to 2) or I, J, K (centre = true).
  std::uint8_t& AxisFlag(int axis, bool centre) { return WordFlag(axis + (centre ? 3 : 0)); }
  // The same by word: 0 to 5 for X, Y, Z, I, J, K.
  std::uint8_t& WordFlag(int word) {
    static constexpr std::uint8_t LineBytes::*kFlags[6] = {
        &LineBytes::XInLine, &LineBytes::YInLine, &LineBytes::ZInLine,
        &LineBytes::IInLine, &LineBytes::JInLine, &LineBytes::KInLine};
    return this->*kFlags[word];
  }
  std::uint8_t AxisFlag(int axis, bool centre) const {
    return const_cast<LineBytes*>(this)->AxisFlag(axis, centre);
  }
};

struct StateBytes {
  std::uint8_t InputFileNumber = 0;
  std::uint8_t HeadTailCharCount = 0;
  std::uint8_t ProgramNumberSeen = 0;
  std::uint8_t OriginSet = 0;
  std::uint8_t DistanceMode = kDistanceNone;
  std::uint8_t StartDistanceMode = kDistanceNone;
  std::uint8_t MotionMode = kMotionNone;
  std::uint8_t Plane = kPlaneNone;
  LineBytes line;
};

struct StateTexts {
  std::string LineText;  // the line as read (bytes)
  std::string ProgramNumberText;
  std::string OriginLineText;
  // Value text of the last F word: its whole part is written back exactly, at any size.
  std::string FeedText;
  // Letter of the open word: 0 none, '(' inside a comment, ')' just after one.
  char WordLetter = 0;
  // Value text of the open word: the sign, digits and point right after its letter, kept as
  // where it lies in LineText.
  std::size_t WordValueStart = 0, WordValueLength = 0;
  std::string_view WordValueText() const {
    return std::string_view(LineText.data() + WordValueStart, WordValueLength);
  }
};

// The decoded values of one line, cleared together after every line.
struct LineValues {
  double XValue = 0, YValue = 0, ZValue = 0;
  double IValue = 0, JValue = 0, KValue = 0;  // stored negated: start point about the centre
  double ArcRadius = 0;

  double& Axis(int axis, bool centre) { return WordValue(axis + (centre ? 3 : 0)); }
  // The same by word: 0 to 5 for X, Y, Z, I, J, K.
  double& WordValue(int word) {
    static constexpr double LineValues::*kValues[6] = {&LineValues::XValue, &LineValues::YValue,
                                                       &LineValues::ZValue, &LineValues::IValue,
                                                       &LineValues::JValue, &LineValues::KValue};
    return this->*kValues[word];
  }
  double Axis(int axis, bool centre) const {
    return const_cast<LineValues*>(this)->Axis(axis, centre);
  }
};

// Angles and terms of the current arc, cleared after every line.
struct ArcTerms {
  double ArcSweepRatio = 0;
  double ArcHelixTerm = 0;
};

struct StateNumbers {
  double FeedRate = 0;
  double MachiningTime = 0;  // minutes
  LineValues values;
  double ArcEndFirst = 0, ArcEndSecond = 0;
  ArcTerms arc;
  double CuttingDistance = 0;  // mm
};

struct AxisRow {
  double StartPosition = 0;
  double CurrentPosition = 0;
  double BlockMove = 0;
  double MinPosition = 0;
  double MaxPosition = 0;
};
using AxisTable = std::array<AxisRow, 3>;

struct LineCounters {
  std::int32_t LineNumber = 0;
};

// Scalars of the line scan.
enum MoveKind : std::uint8_t { kMoveNone = 0, kMoveLinear = 1, kMoveArc = 2 };
struct ScanState {
  std::size_t LineLength = 0;
  MoveKind Move = kMoveNone;
  int Answer = 0;
};

struct AnalysisState {
  StateBytes bytes;
  StateTexts texts;
  StateNumbers numbers;
  AxisTable axes;
  LineCounters counters;
  ScanState scan;

  // Clears the per-line slots after a completed line.
  void ResetLine() {
    bytes.line = LineBytes{};
    for (AxisRow& a : axes) a.BlockMove = 0;
    texts.WordLetter = 0;
    texts.WordValueStart = texts.WordValueLength = 0;
    numbers.values = LineValues{};
    numbers.arc = ArcTerms{};
    scan.Move = kMoveNone;
  }
};

}  // namespace kerumo
