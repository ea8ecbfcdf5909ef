// SPDX-License-Identifier: MIT
#include <cstddef>
#include <cstring>

#include "analyser/messages.h"
#include "analyser/run.h"
#include "platform/files.h"

namespace kerumo {

namespace {

std::string Ch(char c) { return std::string(1, c); }

// The character at `index` as shown in a message (a double-byte character whole).
std::string ShownChar(std::string_view line, std::size_t index) {
  const auto c = static_cast<unsigned char>(line[index]);
  if (c < 0x80) return Ch(line[index]);
  const int next = index + 1 < line.size() ? static_cast<unsigned char>(line[index + 1]) : -1;
  return Cp932ToUtf8(
      std::string_view(line).substr(index, static_cast<std::size_t>(Cp932CharBytes(c, next))));
}

// The scan's faults, out of line and away from the loop that passes: one about character
// `c`, the unprintable character at `index`, and those about the open word's letter.
[[gnu::noinline, gnu::cold]] bool CharFault(Run& run, TemplateText<"n", "c"> head, char c,
                                            const char* rule = nullptr) {
  return run.Fault(Fill(head, "n"_h = run.LineNumberText(), "c"_h = Ch(c)), rule);
}
[[gnu::noinline, gnu::cold]] bool UnprintableFault(Run& run, std::size_t index) {
  return run.Fault(Fill(msg::kNotPrintable, "n"_h = run.LineNumberText(),
                        "c"_h = ShownChar(run.state.texts.LineText, index)));
}
[[gnu::noinline, gnu::cold]] bool LonePointFault(Run& run) {
  return run.Fault(Fill(msg::kLonePoint, "n"_h = run.LineNumberText()), msg::kLonePointRule);
}
[[gnu::noinline, gnu::cold]] bool TwoPointsFault(Run& run) {
  return run.Fault(Fill(msg::kTwoPoints, "n"_h = run.LineNumberText(),
                        "letter"_h = Ch(run.state.line.WordLetter)),
                   msg::kTwoPointsRule);
}
[[gnu::noinline, gnu::cold]] bool MidSignFault(Run& run, char c) {
  return run.Fault(Fill(msg::kMidSign, "n"_h = run.LineNumberText(),
                        "letter"_h = Ch(run.state.line.WordLetter), "c"_h = Ch(c)),
                   msg::kMidSignRule);
}

// Permission of the open word's letter for digits, a sign or a point, when it is not simply
// allowed: a fault when forbidden, the question when undecided.
// `forbidden` and `ask` are the heads, `question` the question.
using LetterHead = TemplateText<"n", "c">;
using LetterQuestion = TemplateText<"c">;
bool LetterMayAsk(Run& run, std::uint8_t& entry, LetterHead forbidden, const char* rule,
                  LetterHead ask, LetterQuestion question) {
  const std::string letter = Ch(run.state.line.WordLetter);
  if (entry >= kClassForbidden)
    return run.Fault(Fill(forbidden, "n"_h = run.LineNumberText(), "c"_h = letter), rule);
  if (!run.Ask(Fill(ask, "n"_h = run.LineNumberText(), "c"_h = letter),
               Fill(question, "c"_h = letter)))
    return false;
  entry = kClassAllowed;
  return true;
}

// StartWord for a comment end or a character that is not simply usable.
bool StartWordAsk(Run& run, char ch, std::uint8_t& usable) {
  LineRecord& tx = run.state.line;
  if (ch == run.commentEnd)
    return CharFault(run, msg::kNoCommentStart, run.commentStart, msg::kCommentPair);
  if (usable >= kClassForbidden) return CharFault(run, msg::kUnusable, ch, msg::kRebuild);
  if (usable == kClassUndecided) {
    if (!run.Ask(Fill(msg::kAskUse, "n"_h = run.LineNumberText(), "c"_h = Ch(ch)),
                 Fill(msg::kAskUseQ, "c"_h = Ch(ch))))
      return false;
    usable = kClassAllowed;
    tx.WordLetter = ch;
  } else {
    tx.WordLetter = ch == ' ' ? 0 : ch;
  }
  return true;
}

// A word's end: the head/tail and program-number rules; WordValueText holds the open word's
// value.
bool HeadAndProgramRules(Run& run, char ch) {
  AnalysisState& st = run.state;
  const char head = run.headChar;
  const char program = run.programChar;

  if (run.headTailRule) {
    std::uint8_t& count = st.bytes.HeadTailCharCount;
    if (ch == head && count == 0) {
      count = 1;
    } else if (ch == head && count == 1) {
      count = 2;
    } else if (ch != ' ') {
      if (count == 0)
        return run.Fault(Fill(msg::kBeforeHead, "n"_h = run.LineNumberText(), "head"_h = Ch(head),
                              "c"_h = Ch(ch)),
                         msg::kHeadTailRule);
      if (count == 2)
        return run.Fault(Fill(msg::kAfterTail, "n"_h = run.LineNumberText(), "head"_h = Ch(head),
                              "c"_h = Ch(ch)),
                         msg::kHeadTailRule);
    }
  }

  if (run.programNumberRule) {
    if (ch == program && st.bytes.ProgramNumberSeen == 0) {
      st.bytes.ProgramNumberSeen = 1;
      st.line.WordLetter = program;
    } else if (ch == program) {
      return CharFault(run, msg::kSecondProgram, program, msg::kSecondProgramRule);
    } else if (ch != head && ch != ' ' && st.bytes.ProgramNumberSeen == 0) {
      return run.Fault(Fill(msg::kBeforeProgram, "n"_h = run.LineNumberText(),
                            "program"_h = Ch(program), "c"_h = Ch(ch)),
                       msg::kBeforeProgramRule);
    } else if (st.line.WordLetter == program) {
      st.texts.ProgramNumberText = st.WordValueText();
    }
  }
  return true;
}

// Between the first head/tail character and the second, after the program-number character,
// a character that is neither of the two passes both rules: only the program-number word
// may end.
bool RulesQuiet(const Run& run) {
  static_assert(offsetof(StateBytes, ProgramNumberSeen) ==
                offsetof(StateBytes, HeadTailCharCount) + 1);
  // Both counts at once: each is 1 or its rule is off.
  std::uint16_t counts;
  std::memcpy(&counts, &run.state.bytes.HeadTailCharCount, sizeof counts);
  return ((counts ^ 0x0101u) & run.rulesOn) == 0;
}

constexpr std::size_t kFaulted = static_cast<std::size_t>(-1);

// The printable-character and comment-pair rules inside a comment, the `size` bytes at `text`,
// from `i` on: the index of the comment's end character (WordLetter becomes that character),
// of an unprintable byte while the run is unsettled, `size` when the line ends first, or
// kFaulted.
std::size_t CommentEnd(Run& run, const char* text, std::size_t size, std::size_t i) {
  for (; i < size; ++i) {
    const char ch = text[i];
    if (run.scanChar[static_cast<unsigned char>(ch)] <= kScanLineEnd) {
      if (run.unsettled) return i;
      UnprintableFault(run, i);
      return kFaulted;
    }
    if (ch == run.commentStart) {
      CharFault(run, msg::kSecondCommentStart, run.commentStart, msg::kCommentPair);
      return kFaulted;
    }
    if (ch == run.commentEnd) {
      run.state.line.WordLetter = run.commentEnd;
      return i;
    }
  }
  return i;
}

// The scan of one line: the open word's value text runs from `start` to the character at
// `i`; `parts` is what has been read of it.
struct LineScan {
  Run& run;
  AnalysisState& st;
  LineRecord& line;
  // text[size] ends the line; while the run is unsettled, size takes in the NUL after the
  // input's buffer, so that the scan meets it.
  const char* text;
  std::size_t size;
  const std::uint8_t* kinds;
  bool quiet;
  std::size_t i = 0, start = 0;
  DecimalParts parts{};
  // The line's last word has been completed where the line was settled.
  bool ended = false;

  const std::uint8_t* Row(int property) const { return run.tables().CharClass[property]; }
  unsigned Letter() const { return static_cast<unsigned char>(line.WordLetter); }
  bool InComment() const { return static_cast<int>(Letter()) == run.commentLetter; }

  // After a question, which may have settled the line elsewhere.
  void Reload() {
    text = st.texts.LineText.data();
    size = st.texts.LineText.size() + run.unsettled;
  }
  bool May(int property, LetterHead forbidden, LetterHead ask, LetterQuestion question) {
    std::uint8_t& entry = run.tables().Class(property, static_cast<unsigned char>(Letter()));
    if (entry == kClassAllowed) return true;
    if (!LetterMayAsk(run, entry, forbidden, msg::kRebuild, ask, question)) return false;
    Reload();
    return true;
  }
  // The line ends at `end`, a plain CR or LF with a byte after it, while the run is unsettled.
  void TakeLine(std::size_t end) {
    run.unsettled = false;
    run.input->TakeLine(end);
    st.texts.LineText = std::string_view(text, end);
    st.LineLength = end;
    size = end;
  }
  // The line's end with the program-number character seen and no program number.
  bool ProgramNumberMissing() const {
    return st.bytes.ProgramNumberSeen == 1 && run.programNumberRule &&
           st.texts.ProgramNumberText.empty();
  }
  bool ProgramNumberFault() { return CharFault(run, msg::kNoProgramNumber, run.programChar); }
  bool Settle(bool lineEnd);
  bool Digits(char ch);
  bool Sign(char ch);
  bool Point();
  bool EndWord(char ch);
  bool StartWord(char ch);
  bool SkipComment();
  bool PlainWords();
  bool EndLine();
};

// Digits: after a letter that may have them.
inline bool LineScan::Digits(char ch) {
  if (line.WordLetter == 0) return CharFault(run, msg::kLoneDigit, ch, msg::kLoneDigitRule);
  // Once a letter has passed, it is allowed digits for the rest of the run: the table says
  // so, where a flag of the word's would follow the words.
  if (Row(kPropDigits)[Letter() - 32] != kClassAllowed &&
      !May(kPropDigits, msg::kNoDigits, msg::kAskDigits, msg::kAskDigitsQ))
    return false;
  // The digits that follow meet no rule but this one; the NUL ends them at the latest.
  i = static_cast<std::size_t>(ReadDigitRun(text + i, parts) - text) - 1;
  return true;
}

// A sign: first in a value, after a letter that may have one.
inline bool LineScan::Sign(char ch) {
  if (line.WordLetter == 0) return CharFault(run, msg::kLoneSign, ch, msg::kLoneSignRule);
  if (i != start) return MidSignFault(run, ch);
  if (!May(kPropSign, msg::kNoSign, msg::kAskSign, msg::kAskSignQ)) return false;
  parts.negative = ch == '-';
  return true;
}

// A point: once in a value, after a letter that may have one.
inline bool LineScan::Point() {
  if (line.WordLetter == 0) return LonePointFault(run);
  if (parts.point) return TwoPointsFault(run);
  if (!May(kPropPoint, msg::kNoPoint, msg::kAskPoint, msg::kAskPointQ)) return false;
  parts.point = true;
  return true;
}

// The unprintable byte at `i` while the run is unsettled: where it is a plain line end, the
// line ends there; otherwise the input reads the line whole. False after a fault.
inline bool LineScan::Settle(bool lineEnd) {
  // A CR needs the byte after it in the buffer (size counts the NUL after the buffer).
  if (lineEnd && i + 3 <= size && i < run.plainEnd) {
    TakeLine(i);
    return true;
  }
  if (!run.SettleLine()) return false;
  Reload();
  return true;
}

// Inside a comment from `i` on, past its end, or false after a fault.
inline bool LineScan::SkipComment() {
  for (;;) {
    i = CommentEnd(run, text, size, i);
    if (i == kFaulted) return false;
    if (i >= size) break;
    const std::uint8_t kind = kinds[static_cast<unsigned char>(text[i])];
    if (kind > kScanLineEnd) break;
    if (!Settle(kind == kScanLineEnd)) return false;  // from `i` on again, on the line then
  }
  start = i < size ? i + 1 : size;
  return true;
}

// Plain words from `i` on, where no word is open and the rules are quiet: each letter with
// its value (an optional sign, digits, an optional point and digits, each part only while the
// letter simply allows it) read in one go and completed at the character after it. Stops
// where the character-by-character steps must go on: at a character that is no plain
// letter (with no word open), or inside a word whose value goes on with something its
// letter does not simply allow, or that ends at a head/tail or program-number character, an
// unprintable one or the line's end (the word then open as those steps leave it).
// Inline in the scan, so that what it reads stays in registers.
[[gnu::always_inline]] inline bool LineScan::PlainWords() {
  const std::uint8_t* const plain = run.plainLetter.data();
  const char* p = text + i;
  for (;;) {
    const std::uint8_t entry = plain[static_cast<unsigned char>(*p)];
    if (entry == kPlainBlank) {
      ++p;
      continue;
    }
    if (entry == kNotPlain) break;
    // The value's parts in locals, the digits before and after the point in one number.
    const char* v = p + 1;
    bool point = false;
    std::uint64_t mantissa = 0;
    // Without a branch: whether a value starts with a sign is close to random.
    const char first = *v;
    const bool sign =
        ((entry & kPlainSign) != 0) & (kinds[static_cast<unsigned char>(first)] == kScanSign);
    const bool negative = sign & (first == '-');
    v += sign;
    const char* const whole = v;
    if (entry & kPlainDigits) v = ReadDigitRun(v, mantissa);
    int decimals = 0;
    if ((entry & kPlainPoint) && *v == '.') {
      point = true;
      const char* const fraction = ++v;
      if (entry & kPlainDigits) v = ReadDigitRun(v, mantissa);
      decimals = static_cast<int>(v - fraction);
    }
    const int digits = static_cast<int>(v - whole) - point;
    line.WordLetter = *p;
    // Each use builds the parts from the registers: a copy of one record in memory would
    // load it whole just after its fields were stored, which the processor cannot forward.
    const std::uint8_t stop = kinds[static_cast<unsigned char>(*v)];
    if (stop != kScanOther) {
      // Most lines end with a plain word: the line settled and the word completed here, as
      // the steps after would, so that the word's value stays in registers.
      const auto end = static_cast<std::size_t>(v - text);
      if (stop == kScanLineEnd && run.unsettled && end + 3 <= size && end < run.plainEnd) {
        TakeLine(end);
        line.WordValueStart = static_cast<std::size_t>(p + 1 - text);
        line.WordValueLength = static_cast<std::size_t>(v - p - 1);
        if (ProgramNumberMissing()) return ProgramNumberFault();
        const std::uint8_t kind = run.wordKind[static_cast<unsigned char>(*p)];
        const std::string_view valueText(p + 1, static_cast<std::size_t>(v - p - 1));
        if (kind >= kWordAxis) {
          if (!AxisWord(run, kind - kWordAxis, {mantissa, digits, decimals, negative, point},
                        valueText))
            return false;
        } else if (kind != kWordOther) {
          parts = DecimalParts{mantissa, digits, decimals, negative, point};
          if (!CompleteValueWord(run, kind, parts)) return false;
        }
        ended = true;
        i = end;
        return true;
      }
      start = static_cast<std::size_t>(p + 1 - text);
      parts = DecimalParts{mantissa, digits, decimals, negative, point};
      i = static_cast<std::size_t>(v - text);
      return true;
    }
    const std::string_view valueText(p + 1, static_cast<std::size_t>(v - p - 1));
    const std::uint8_t kind = run.wordKind[static_cast<unsigned char>(*p)];
    if (kind >= kWordAxis) {
      if (!AxisWord(run, kind - kWordAxis, {mantissa, digits, decimals, negative, point},
                    valueText))
        return false;
    } else if (kind != kWordOther) {
      line.WordValueStart = static_cast<std::size_t>(p + 1 - text);
      line.WordValueLength = valueText.size();
      parts = DecimalParts{mantissa, digits, decimals, negative, point};
      if (!CompleteValueWord(run, kind, parts)) return false;
    }
    p = v;
  }
  line.WordLetter = 0;
  i = static_cast<std::size_t>(p - text);
  start = i;
  parts = DecimalParts{};
  return true;
}

// The character `ch` at `i` opens the next word.
inline bool LineScan::StartWord(char ch) {
  std::uint8_t& usable = run.tables().CharClass[kPropUsable][static_cast<unsigned char>(ch) - 32];
  if (ch == run.commentEnd || usable != kClassAllowed) {
    if (!StartWordAsk(run, ch, usable)) return false;
    Reload();
  } else {
    line.WordLetter = ch == ' ' ? 0 : ch;
  }
  start = i + 1;
  parts = DecimalParts{};
  if (InComment()) {
    ++i;
    return SkipComment();
  }
  return true;
}

// Any character but a digit, a sign or a point ends the open word and starts the next.
inline bool LineScan::EndWord(char ch) {
  line.WordValueStart = start;
  line.WordValueLength = i - start;
  if (kinds[static_cast<unsigned char>(ch)] == kScanMarked || !quiet) {
    if (!HeadAndProgramRules(run, ch)) return false;
    quiet = RulesQuiet(run);
  } else if (static_cast<int>(Letter()) == run.programLetter) {
    st.texts.ProgramNumberText = st.WordValueText();
  }
  if (!CompleteWord(run, parts)) return false;
  if (quiet && run.plainLetter[static_cast<unsigned char>(ch)] != kNotPlain) {
    // The next step looks at the character PlainWords stops at.
    line.WordLetter = 0;
    if (!PlainWords()) return false;
    --i;
    return true;
  }
  return StartWord(ch);
}

// The end of the line closes its last word.
inline bool LineScan::EndLine() {
  line.WordValueStart = start;
  line.WordValueLength = size - start;
  const char program = run.programChar;
  if (run.programNumberRule && program != 0 && line.WordLetter == program)
    st.texts.ProgramNumberText = st.WordValueText();
  if (ProgramNumberMissing()) return ProgramNumberFault();
  if (InComment()) return CharFault(run, msg::kNoCommentEnd, run.commentEnd, msg::kCommentPair);
  return CompleteWord(run, parts);
}

}  // namespace

bool ScanLine(Run& run) {
  AnalysisState& st = run.state;
  // Digit runs are read eight bytes at a time, past the line's end at the most: the reader
  // leaves room for it.
  const std::string_view lineText = st.texts.LineText;
  if (run.plainStale) run.PreparePlainLetters();
  LineScan scan{run,
                st,
                st.line,
                lineText.data(),
                lineText.size() + run.unsettled,
                run.scanChar.data(),
                RulesQuiet(run)};
  if (scan.quiet && !scan.PlainWords()) return false;
  for (; scan.i < scan.size; ++scan.i) {
    const char ch = scan.text[scan.i];
    bool ok;
    switch (scan.kinds[static_cast<unsigned char>(ch)]) {
      case kScanLineEnd:
        if (run.unsettled) {
          if (!scan.Settle(true)) return false;
          --scan.i;  // the line's end, or what a refill put there: looked at again
          continue;
        }
        return UnprintableFault(run, scan.i);
      case kScanUnprintable:  // printable one-byte characters only
        if (run.unsettled) {
          if (!scan.Settle(false)) return false;
          --scan.i;
          continue;
        }
        return UnprintableFault(run, scan.i);
      case kScanDigit:
        ok = scan.Digits(ch);
        break;
      case kScanSign:
        ok = scan.Sign(ch);
        break;
      case kScanPoint:
        ok = scan.Point();
        break;
      default:
        ok = scan.EndWord(ch);
        break;
    }
    if (!ok) return false;
  }
  return scan.ended || scan.EndLine();
}

}  // namespace kerumo
