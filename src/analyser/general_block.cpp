// SPDX-License-Identifier: MIT
// The general profile's block reader: ";" ends the block, blanks and tabs carry no
// meaning, "%", N and comments are dropped, "/" marks a block that may be skipped.
#include <cmath>
#include <cstring>

#include "analyser/general.h"
#include "analyser/general_messages.h"
#include "platform/numbers.h"
#include "platform/template.h"
#include "platform/text.h"

namespace kerumo::general {

namespace {

namespace m = msg::general;

bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool IsValueChar(char c) { return (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-'; }

// The words of Macro B; a letter followed by a letter is one of them or no word at all.
bool IsMacroWord(std::string_view w) {
  for (const char* k :
       {"IF", "WHILE", "GOTO", "DO", "END", "THEN",  "EQ",    "NE",    "GT",    "LT",
        "GE", "LE",    "AND",  "OR", "XOR", "POPEN", "PCLOS", "DPRNT", "BPRNT", "SETVN"})
    if (w == k) return true;
  return false;
}

// A control takes at most eight digits in the least increment for a length.
bool FitsEightDigits(const GeneralRun& run, const Word& w) {
  double increments = std::fabs(w.number);
  // K without a point may be a cycle's repeat count, whose digits are as written.
  const bool count = w.letter == 'K' && !w.point;
  if (w.point || (run.session.settings.General.CalculatorInput && !count))
    increments *= std::pow(10.0, static_cast<double>(run.session.settings.DecimalPointPosition));
  return increments < 99999999.5;
}

bool Refuse(GeneralRun& run, const std::string& head, const char* advice = nullptr) {
  return run.Fault(head, advice);
}

}  // namespace

bool ReadBlock(GeneralRun& run, std::string_view text, Block& block) {
  const std::string n = Decimal(run.lineNumber);
  std::size_t i = 0;
  const std::size_t size = text.size();
  bool first = true;
  std::uint32_t seen = 0;  // letters given once
  for (; i < size; ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '%') continue;
    if (c == '(') {
      const std::size_t close = text.find(')', i);
      if (close == std::string_view::npos) {
        // The control reads the comment to the end of the block.
        if (!run.warnedOpenComment) {
          run.warnedOpenComment = true;
          run.Warn(Fill(m::kNoCommentEnd, "n"_h = n));
        }
        break;
      }
      i = close;
      continue;
    }
    if (c == ';') {
      for (std::size_t j = i + 1; j < size; ++j)
        if (text[j] != ' ' && text[j] != '\t' && text[j] != ';' && text[j] != '%') {
          if (!run.warnedAfterSemicolon) {
            run.warnedAfterSemicolon = true;
            run.Warn(Fill(m::kAfterSemicolon, "n"_h = n));
          }
          break;
        }
      break;
    }
    const bool wasFirst = first;
    first = false;
    if (c == '/' && wasFirst) {
      block.skip = true;
      // "/1" to "/9" name a skip switch; all are taken as the one switch.
      if (i + 1 < size && text[i + 1] >= '1' && text[i + 1] <= '9') ++i;
      continue;
    }
    if (c == '#' || c == '[' || c == ']')
      return Refuse(run, Fill(m::kMacro, "n"_h = n, "what"_h = std::string(1, c)), m::kMacroAdvice);
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u >= 127)
      return Refuse(run, Fill(m::kNotPrintable, "n"_h = n,
                              "c"_h = Cp932ToUtf8(text.substr(i, u >= 0x80 ? 2 : 1))));
    if (c == ':') {
      block.programLine = true;
    } else if (!IsLetter(c)) {
      return Refuse(run, Fill(m::kUnknownLetter, "n"_h = n, "c"_h = std::string(1, c)));
    }
    if (i + 1 < size && IsLetter(text[i + 1])) {
      std::size_t end = i + 1;
      while (end < size && IsLetter(text[end])) ++end;
      const std::string_view word = text.substr(i, end - i);
      if (IsMacroWord(word))
        return Refuse(run, Fill(m::kMacro, "n"_h = n, "what"_h = std::string(word)),
                      m::kMacroAdvice);
      return Refuse(run, Fill(m::kNoValue, "n"_h = n, "c"_h = std::string(1, c)));
    }
    if (c == 'A' || c == 'B' || c == 'C')
      return Refuse(run, Fill(m::kRotary, "n"_h = n, "letter"_h = std::string(1, c)),
                    m::kRotaryAdvice);
    if (!std::strchr(":GMFSTHDXYZIJKRPQLNO", c))
      return Refuse(run, Fill(m::kUnknownLetter, "n"_h = n, "c"_h = std::string(1, c)));
    std::size_t end = i + 1;
    while (end < size && IsValueChar(text[end])) ++end;
    const std::string_view value = text.substr(i + 1, end - i - 1);
    Word w;
    w.letter = c == ':' ? 'O' : c;
    w.text = value;
    // One sign at the front, digits, at most one point.
    std::size_t points = 0, digits = 0, signs = 0;
    for (std::size_t k = 0; k < value.size(); ++k) {
      if (value[k] == '.')
        ++points;
      else if (value[k] == '+' || value[k] == '-')
        signs += k == 0 ? 1 : 2;
      else
        ++digits;
    }
    if (value.empty()) return Refuse(run, Fill(m::kNoValue, "n"_h = n, "c"_h = std::string(1, c)));
    w.number = ParseDecimal(value);
    if (points > 1 || signs > 1 || digits == 0 || !std::isfinite(w.number))
      return Refuse(run, Fill(m::kBadValue, "n"_h = n, "c"_h = std::string(1, c),
                              "value"_h = std::string(value)));
    w.point = points == 1;
    if (std::strchr("XYZIJKRQ", c) && !FitsEightDigits(run, w))
      return Refuse(run,
                    Fill(m::kOutOfRange, "n"_h = n, "c"_h = std::string(1, c),
                         "value"_h = std::string(value)),
                    m::kOutOfRangeAdvice);
    i = end - 1;
    // A macro call's arguments use every letter: the call is named before any of them.
    if (w.letter == 'G' && (w.number == 65 || w.number == 66 || w.number == 66.1)) {
      std::string what(1, 'G');
      what.append(value);
      return Refuse(run, Fill(m::kMacro, "n"_h = n, "what"_h = what), m::kMacroAdvice);
    }
    if (w.letter == 'N') continue;
    if (w.letter == 'O') {
      block.programLine = true;
      block.programNumber =
          static_cast<std::int32_t>(w.number < 0 || w.number > 99999999 ? -1 : w.number);
      if (run.programNumberText.empty()) run.programNumberText = std::string(value);
      continue;
    }
    if (w.letter != 'G' && w.letter != 'M') {
      const std::uint32_t bit = 1u << (w.letter - 'A');
      if (seen & bit) return Refuse(run, Fill(m::kTwice, "n"_h = n, "c"_h = std::string(1, c)));
      seen |= bit;
    }
    block.words.push_back(w);
  }
  block.empty = block.words.empty();
  return true;
}

}  // namespace kerumo::general
