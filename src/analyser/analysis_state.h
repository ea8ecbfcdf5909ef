// SPDX-License-Identifier: MIT
// The working record of one analysis run.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "analyser/modes.h"
#include "platform/numbers.h"

namespace kerumo {

struct StateBytes {
  std::uint8_t InputFileNumber = 0;
  std::uint8_t HeadTailCharCount = 0;
  std::uint8_t ProgramNumberSeen = 0;
  std::uint8_t OriginSet = 0;
  std::uint8_t DistanceMode = kDistanceNone;
  std::uint8_t StartDistanceMode = kDistanceNone;
  std::uint8_t MotionMode = kMotionNone;
  std::uint8_t Plane = kPlaneNone;
};

struct StateTexts {
  // The line as read (bytes), where the reader holds it until the next line; the scan may read
  // TextInput::kReadAhead bytes past its end.
  std::string_view LineText;
  std::string ProgramNumberText;
  std::string OriginLineText;
  // Value text of the last F word: its whole part is written back exactly, at any size.
  std::string FeedText;
};

struct StateNumbers {
  double FeedRate = 0;
  double MachiningTime = 0;  // minutes
  double ArcEndFirst = 0, ArcEndSecond = 0;
  double CuttingDistance = 0;  // mm
};

struct AxisRow {
  double StartPosition = 0;
  double CurrentPosition = 0;
  double MinPosition = 0;
  double MaxPosition = 0;
};
using AxisTable = std::array<AxisRow, 3>;

// The decoded values of one line.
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

// Angles and terms of the current arc.
struct ArcTerms {
  double ArcSweepRatio = 0;
  double ArcHelixTerm = 0;
};

// Everything of one line, cleared by one assignment after every line.
struct LineRecord {
  // Bit k for the G code in CodeTable slot k (1 to 9); bit w for the word w (0 to 5: X, Y,
  // Z, I, J, K).
  std::uint16_t CodeBits = 0;
  std::uint8_t WordBits = 0;
  bool FeedInLine = false;
  std::uint8_t ArcFirstAxis = 0, ArcSecondAxis = 0, ArcNormalAxis = 0;
  MoveKind Move = kMoveNone;
  // Letter of the open word: 0 none, '(' inside a comment, ')' just after one.
  char WordLetter = 0;
  // Value text of the open word: the sign, digits and point right after its letter, kept as
  // where it lies in the line.
  std::size_t WordValueStart = 0, WordValueLength = 0;
  LineValues values;
  ArcTerms arc;
  // The move of each axis (X, Y, Z) in the line.
  std::array<double, 3> BlockMove{};

  bool HasWord(int word) const { return WordBits >> word & 1; }
  bool HasCentre(int axis) const { return HasWord(axis + 3); }
};
static_assert(std::is_trivially_copyable_v<LineRecord>);

struct AnalysisState {
  StateBytes bytes;
  StateTexts texts;
  StateNumbers numbers;
  AxisTable axes;
  // The line being checked: the number of lines read so far.
  std::int32_t LineNumber = 0;
  // Bytes of the line as read, its terminator excluded.
  std::size_t LineLength = 0;
  LineRecord line;

  // A copy of an empty record, which GCC makes a few vector stores: it made the assignment
  // of LineRecord{} a string instruction (rep stos), slow to start on every line.
  void ResetLine() {
    static constexpr LineRecord kEmpty{};
    std::memcpy(&line, &kEmpty, sizeof line);
  }
  std::string_view WordValueText() const {
    return std::string_view(texts.LineText.data() + line.WordValueStart, line.WordValueLength);
  }
};

}  // namespace kerumo
