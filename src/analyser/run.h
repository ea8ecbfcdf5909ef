// SPDX-License-Identifier: MIT
// What the stages of a run share: the session, the state and the message helpers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "analyser/accepted_line.h"
#include "analyser/analysis_state.h"
#include "platform/numbers.h"
#include "platform/text.h"
#include "settings/session.h"

namespace kerumo {

class AnalysisObserver;
class TextInput;

// The hole names a rule text may use besides its own: {n} the line number, a code hole
// named after the code's usual value ({G2} the clockwise arc's code, whatever the tables make
// it) and a letter hole after the letter's usual symbol ({F}, {X}, {I}).
constexpr bool IsRuleHole(std::string_view name) {
  for (const std::string_view known : {"n", "G0", "G1", "G2", "G3", "G17", "G18", "G19", "G90",
                                       "G91", "G92", "F", "X", "Y", "Z", "I", "J", "K"})
    if (name == known) return true;
  return false;
}
constexpr bool RuleHolesKnown(std::string_view text) {
  for (std::size_t i = text.find('{'); i != std::string_view::npos; i = text.find('{', i)) {
    const std::size_t end = text.find('}', i);
    if (end == std::string_view::npos || !IsRuleHole(text.substr(i + 1, end - i - 1))) return false;
    i = end + 1;
  }
  return true;
}
// A rule's head whose holes the run fills from the line number and the tables alone.
struct RuleText {
  const char* text;
  consteval RuleText(const char* t) : text(t) {
    if (!RuleHolesKnown(t)) throw "a hole of the rule text is no code, letter or line number";
  }
};

struct Run {
  Session& session;
  AnalysisState& state;
  // What the run does besides checking and timing (kModeTime to kModeSplit).
  std::uint8_t mode = kModeTime;
  // 10 to the power DecimalPointPosition, for values written without a point.
  double impliedScale = 1;
  // What each letter's word does (WordKind), and for each code value the CodeTable slots
  // 0 to 9 that hold it (bit k for slot k); the tables stay as they are during a run.
  std::array<std::uint8_t, 256> wordKind{};
  std::array<std::uint16_t, 256> codeSlots{};
  // What each byte is to the line scan (ScanChar), and the symbols it tests.
  std::array<std::uint8_t, 256> scanChar{};
  char headChar = 0, programChar = 0, commentStart = 0, commentEnd = 0;
  // The head/tail and program-number rules are on.
  bool headTailRule = false, programNumberRule = false;
  // All ones over the bytes of the counts (HeadTailCharCount, ProgramNumberSeen) whose rule is on.
  std::uint16_t rulesOn = 0;
  // The open word's letter inside a comment, and the letter whose word is the program
  // number while that rule is on; -1 when never met.
  int commentLetter = -1, programLetter = -1;
  // What each byte is as the letter of a plain word (PlainLetter), from the character table;
  // stale after an answer to a question changed the table, until the next line.
  std::array<std::uint8_t, 256> plainLetter{};
  bool plainStale = false;
  void PreparePlainLetters();
  std::array<std::string, 10> codeTexts{};

  void PrepareTables();

  // The program's input. While `unsettled`, the scan reads the line where it lies in the
  // input's buffer and LineText holds the buffer's rest: the scan settles the line at its
  // end, and a message first settles it (a line too long shows that fault alone).
  TextInput* input = nullptr;
  bool unsettled = false;
  // The scan settles a line shorter than this itself; 0 when the origin line's copy waits
  // for the line read whole.
  static constexpr std::size_t kLongestLine = 254;
  static constexpr std::size_t kPlainEnd = kLongestLine + 1;
  std::size_t plainEnd = kPlainEnd;
  // The line read whole by the input; false after the read's failure or the length fault.
  [[gnu::noinline, gnu::cold]] bool SettleLine();
  // The rule on LineLength; false after its fault.
  bool LengthAllowed();
  // The input could not be read; always false.
  bool ReadFailure(const std::string& error);

  // Given by the command: who gets each accepted line, and who watches.
  LineConsumer* consumer = nullptr;
  AnalysisObserver* observer = nullptr;
  // Someone reads the accepted-line record.
  bool recordLines = false;
  // The last accepted line as the consumers saw it.
  AcceptedLine accepted{};

  Tables& tables() { return session.tables; }
  std::string LineNumberText() const { return Decimal(state.LineNumber); }
  std::string Symbol(int slot) const {
    return session.tables.SymbolTable[static_cast<std::size_t>(slot)];
  }
  // "G" + the code of a code slot (kCodeOrigin to kCodeYzPlane), made once per run.
  const std::string& CodeText(int slot) const { return codeTexts[static_cast<std::size_t>(slot)]; }
  std::string LineShown() const { return Cp932ToUtf8(state.texts.LineText); }
  // The rule's head with its line number, codes and letters filled in.
  std::string Rule(RuleText head) const;

  // The standard fault: head (with the line number), the line, the rule (when there is one).
  // Always false.
  bool Fault(const std::string& head, const char* rule = nullptr);
  // A rule's fault: its head filled by Rule, the line, the advice. Always false.
  [[gnu::noinline, gnu::cold]] bool RuleFault(RuleText head, const char* advice) {
    return Fault(Rule(head), advice);
  }
  // The standard question: head, the line, the question. True to go on; false after No,
  // which has been reported.
  bool Ask(const std::string& head, const std::string& question);
  bool AbortWith(const std::string& text) { return session.AbortWith(text); }
  bool Aborted() const { return session.Aborted(); }
};

enum WordKind : std::uint8_t {
  kWordOther = 0,
  kWordCode,
  kWordFeed,
  kWordAxis,  // kWordAxis + 0 to 5: X, Y, Z, I, J, K
};

// The rule of the line scan that a byte falls under; the head/tail and the program-number
// characters are marked because their rules depend on where in the file they stand.
enum ScanChar : std::uint8_t {
  kScanUnprintable = 0,
  kScanLineEnd,  // CR and LF: unprintable, and where an unsettled line may end
  kScanDigit,
  kScanSign,
  kScanPoint,
  kScanOther,
  kScanMarked,
};

// A plain word's letter: one the scan may read with its value at once, because it is usable
// and neither a comment nor a head/tail or program-number character; the bits say which
// parts of a value it simply allows. A blank that is simply usable is kPlainBlank.
enum PlainLetter : std::uint8_t {
  kPlainSign = 1,
  kPlainDigits = 2,
  kPlainPoint = 4,
  kPlainLetter = 8,
  kPlainBlank = 16,
  kNotPlain = 0,
};

// The stages of one line, in the order they run. Each returns false after it has shown a
// fault (or a No), and the run then takes its abort path.
bool ScanLine(Run& run);
// The open word's checks and value; only G, F and the axis letters have any.
// `parts` is WordValueText as the scan read it, so that the word needs no second pass over it.
bool CompleteValueWord(Run& run, std::uint8_t kind, const DecimalParts& parts);
// The fault of an axis word without a value or given twice; always false.
[[gnu::cold]] bool AxisWordFault(Run& run, bool duplicate);
// Word 0 to 5: X, Y, Z, I, J, K. Inline in the scan: most words of a program are these.
// `text` is the word's value text.
inline bool AxisWord(Run& run, int word, const DecimalParts& parts, std::string_view text) {
  LineRecord& line = run.state.line;
  if (parts.digits == 0) return AxisWordFault(run, false);
  if (line.HasWord(word)) return AxisWordFault(run, true);
  // Without a point the value is in units of the last implied decimal place.
  const double v = ScaledDecimalValue(text, parts, run.impliedScale);
  line.values.WordValue(word) = NegatedIf(v, word >= 3);
  line.WordBits = static_cast<std::uint8_t>(line.WordBits | 1u << word);
  return true;
}
inline bool CompleteWord(Run& run, const DecimalParts& parts) {
  const std::uint8_t kind = run.wordKind[static_cast<unsigned char>(run.state.line.WordLetter)];
  if (kind >= kWordAxis) return AxisWord(run, kind - kWordAxis, parts, run.state.WordValueText());
  return kind == kWordOther || CompleteValueWord(run, kind, parts);
}
bool CheckBlock(Run& run, bool& originBlock);
bool AccountMotion(Run& run);
inline void UpdateExtents(AnalysisState& st) {
  // The smallest never exceeds the largest, so both tests may be made every time.
  for (AxisRow& row : st.axes) {
    const double p = row.CurrentPosition;
    row.MinPosition = p < row.MinPosition ? p : row.MinPosition;
    row.MaxPosition = p > row.MaxPosition ? p : row.MaxPosition;
  }
}
bool ProcessArc(Run& run);
// The arc's start and end radii, in units of the last implied digit, agree: the start radius
// formatted "0" equals the end radius - 2 ... + 2, each formatted "0".
bool RadiiAgree(double start, double end);
// The end of the file: the consumer's last line, the whole-file checks, the report, the time.
void RunEndStep(Run& run);

}  // namespace kerumo
