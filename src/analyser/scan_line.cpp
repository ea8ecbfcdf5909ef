#include "analyser/messages.h"
#include "analyser/run.h"

namespace kerumo {

namespace {

std::string Ch(char c) { return std::string(1, c); }

// The character at `index` as shown in a message (a double-byte character whole).
std::string ShownChar(const std::string& line, std::size_t index) {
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
  return run.Fault(Fill(head, "n"_h = run.N(), "c"_h = Ch(c)), rule);
}
[[gnu::noinline, gnu::cold]] bool UnprintableFault(Run& run, std::size_t index) {
  return run.Fault(
      Fill(msg::kNotPrintable, "n"_h = run.N(), "c"_h = ShownChar(run.st.texts.LineText, index)));
}
[[gnu::noinline, gnu::cold]] bool LonePointFault(Run& run) {
  return run.Fault(Fill(msg::kLonePoint, "n"_h = run.N()), msg::kLonePointRule);
}
[[gnu::noinline, gnu::cold]] bool TwoPointsFault(Run& run) {
  return run.Fault(Fill(msg::kTwoPoints, "n"_h = run.N(), "letter"_h = Ch(run.st.texts.WordLetter)),
                   msg::kTwoPointsRule);
}
[[gnu::noinline, gnu::cold]] bool MidSignFault(Run& run, char c) {
  return run.Fault(
      Fill(msg::kMidSign, "n"_h = run.N(), "letter"_h = Ch(run.st.texts.WordLetter), "c"_h = Ch(c)),
      msg::kMidSignRule);
}

// Permission of the open word's letter for digits, a sign or a point, when it is not simply
// allowed: a fault when forbidden, the question when undecided.
// `forbidden` and `ask` are the heads, `question` the question.
using LetterHead = TemplateText<"n", "c">;
using LetterQuestion = TemplateText<"c">;
bool LetterMayAsk(Run& run, std::uint8_t& entry, LetterHead forbidden, const char* rule,
                  LetterHead ask, LetterQuestion question) {
  const std::string letter = Ch(run.st.texts.WordLetter);
  if (entry >= kClassForbidden)
    return run.Fault(Fill(forbidden, "n"_h = run.N(), "c"_h = letter), rule);
  if (!run.Ask(Fill(ask, "n"_h = run.N(), "c"_h = letter), Fill(question, "c"_h = letter)))
    return false;
  entry = kClassAllowed;
  return true;
}

inline bool LetterMay(Run& run, int property, LetterHead forbidden, const char* rule,
                      LetterHead ask, LetterQuestion question) {
  std::uint8_t& entry =
      run.t().Class(property, static_cast<unsigned char>(run.st.texts.WordLetter));
  return entry == kClassAllowed || LetterMayAsk(run, entry, forbidden, rule, ask, question);
}

// StartWord for a comment end or a character that is not simply usable.
bool StartWordAsk(Run& run, char ch, std::uint8_t& usable) {
  StateTexts& tx = run.st.texts;
  if (ch == run.commentEnd)
    return CharFault(run, msg::kNoCommentStart, run.commentStart, msg::kCommentPair);
  if (usable >= kClassForbidden) return CharFault(run, msg::kUnusable, ch, msg::kRebuild);
  if (usable == kClassUndecided) {
    if (!run.Ask(Fill(msg::kAskUse, "n"_h = run.N(), "c"_h = Ch(ch)),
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
  AnalysisState& st = run.st;
  const Settings& set = run.s.settings;
  const char head = run.headChar;
  const char program = run.programChar;

  if (set.HeadTailCharOption != 0) {
    std::uint8_t& count = st.bytes.HeadTailCharCount;
    if (ch == head && count == 0) {
      count = 1;
    } else if (ch == head && count == 1) {
      count = 2;
    } else if (ch != ' ') {
      if (count == 0)
        return run.Fault(
            Fill(msg::kBeforeHead, "n"_h = run.N(), "head"_h = Ch(head), "c"_h = Ch(ch)),
            msg::kHeadTailRule);
      if (count == 2)
        return run.Fault(
            Fill(msg::kAfterTail, "n"_h = run.N(), "head"_h = Ch(head), "c"_h = Ch(ch)),
            msg::kHeadTailRule);
    }
  }

  if (set.ProgramNumberCharOption != 0) {
    if (ch == program && st.bytes.ProgramNumberSeen == 0) {
      st.bytes.ProgramNumberSeen = 1;
      st.texts.WordLetter = program;
    } else if (ch == program) {
      return CharFault(run, msg::kSecondProgram, program, msg::kSecondProgramRule);
    } else if (ch != head && ch != ' ' && st.bytes.ProgramNumberSeen == 0) {
      return run.Fault(
          Fill(msg::kBeforeProgram, "n"_h = run.N(), "program"_h = Ch(program), "c"_h = Ch(ch)),
          msg::kBeforeProgramRule);
    } else if (st.texts.WordLetter == program) {
      st.texts.ProgramNumberText = st.texts.WordValueText();
    }
  }
  return true;
}

// Between the first head/tail character and the second, after the program-number character,
// a character that is neither of the two passes both rules: only the program-number word
// may end.
bool RulesQuiet(const Run& run) {
  const Settings& set = run.s.settings;
  return (set.HeadTailCharOption == 0 || run.st.bytes.HeadTailCharCount == 1) &&
         (set.ProgramNumberCharOption == 0 || run.st.bytes.ProgramNumberSeen == 1);
}

constexpr std::size_t kFaulted = static_cast<std::size_t>(-1);

// The printable-character and comment-pair rules inside a comment, from `i` on: the index of the
// comment's end character (WordLetter becomes that character), the line's length when it ends
// first, or kFaulted.
std::size_t CommentEnd(Run& run, std::size_t i) {
  AnalysisState& st = run.st;
  const std::string& line = st.texts.LineText;
  for (; i < line.size(); ++i) {
    const char ch = line[i];
    if (run.scanChar[static_cast<unsigned char>(ch)] == kScanUnprintable) {
      UnprintableFault(run, i);
      return kFaulted;
    }
    if (ch == run.commentStart) {
      CharFault(run, msg::kSecondCommentStart, run.commentStart, msg::kCommentPair);
      return kFaulted;
    }
    if (ch == run.commentEnd) {
      st.texts.WordLetter = run.commentEnd;
      return i;
    }
  }
  return i;
}

}  // namespace

bool ScanLine(Run& run) {
  AnalysisState& st = run.st;
  StateTexts& tx = st.texts;
  const std::size_t size = tx.LineText.size();
  // Digit runs are read eight bytes at a time: the text needs room for it.
  if (tx.LineText.capacity() < size + 8) tx.LineText.reserve(size + 8);
  const char* const text = tx.LineText.data();  // text[size] is the terminating NUL
  const std::uint8_t* const kinds = run.scanChar.data();
  const char commentStart = run.commentStart, commentEnd = run.commentEnd;
  // WordLetter inside a comment; never met when there is no comment-start symbol.
  const int commentLetter = commentStart != 0 ? static_cast<unsigned char>(commentStart) : -1;
  // The letter whose word is the program number, while that rule is on.
  const int programLetter = run.s.settings.ProgramNumberCharOption != 0
                                ? static_cast<unsigned char>(run.programChar)
                                : -1;
  bool quiet = RulesQuiet(run);

  // The open word's value text runs from `start` to the character being scanned.
  std::size_t start = 0;
  DecimalParts parts;
  std::uint8_t* const usableRow = run.t().CharClass[kPropUsable];
  const std::uint8_t* const digitsRow = run.t().CharClass[kPropDigits];
  const std::uint8_t* const signRow = run.t().CharClass[kPropSign];
  const std::uint8_t* const pointRow = run.t().CharClass[kPropPoint];

  std::size_t i = 0;
  if (static_cast<unsigned char>(tx.WordLetter) == commentLetter) {
    i = CommentEnd(run, 0);
    if (i == kFaulted) return false;
    start = i < size ? i + 1 : size;
  }
  for (; i < size; ++i) {
    const char ch = text[i];
    switch (kinds[static_cast<unsigned char>(ch)]) {
      case kScanUnprintable:  // printable one-byte characters only
        return UnprintableFault(run, i);
      case kScanDigit: {  // digits: after a letter that may have them
        if (tx.WordLetter == 0) {
          return CharFault(run, msg::kLoneDigit, ch, msg::kLoneDigitRule);
        }
        // Once a letter has passed, it is allowed digits for the rest of the run: the table
        // says so, where a flag of the word's would follow the words.
        if (digitsRow[static_cast<unsigned char>(tx.WordLetter) - 32] != kClassAllowed) {
          if (!LetterMay(run, kPropDigits, msg::kNoDigits, msg::kRebuild, msg::kAskDigits,
                         msg::kAskDigitsQ))
            return false;
        }
        // The digits that follow meet no rule but this one; the NUL ends them at the latest.
        i = static_cast<std::size_t>(ReadDigitRun(text + i, parts) - text) - 1;
        continue;
      }
      case kScanSign:  // a sign: first in a value, after a letter that may have one
        if (tx.WordLetter == 0) return CharFault(run, msg::kLoneSign, ch, msg::kLoneSignRule);
        if (i != start) return MidSignFault(run, ch);
        if (!LetterMay(run, kPropSign, msg::kNoSign, msg::kRebuild, msg::kAskSign, msg::kAskSignQ))
          return false;
        parts.negative = ch == '-';
        continue;
      case kScanPoint:  // a point: once in a value, after a letter that may have one
        if (tx.WordLetter == 0) return LonePointFault(run);
        if (parts.point) return TwoPointsFault(run);
        if (!LetterMay(run, kPropPoint, msg::kNoPoint, msg::kRebuild, msg::kAskPoint,
                       msg::kAskPointQ))
          return false;
        parts.point = true;
        continue;
      default: {  // any other character ends the open word and starts the next
        tx.WordValueStart = start;
        tx.WordValueLength = i - start;
        if (kinds[static_cast<unsigned char>(ch)] == kScanMarked || !quiet) {
          if (!HeadAndProgramRules(run, ch)) return false;
          quiet = RulesQuiet(run);
        } else if (static_cast<unsigned char>(tx.WordLetter) == programLetter) {
          tx.ProgramNumberText = tx.WordValueText();
        }
        if (!CompleteWord(run, parts)) return false;
        // StartWord.
        std::uint8_t& usable = usableRow[static_cast<unsigned char>(ch) - 32];
        if (ch == commentEnd || usable != kClassAllowed) {
          if (!StartWordAsk(run, ch, usable)) return false;
        } else {
          tx.WordLetter = ch == ' ' ? 0 : ch;
        }
        start = i + 1;
        parts = DecimalParts{};
        if (static_cast<unsigned char>(tx.WordLetter) == commentLetter) {
          i = CommentEnd(run, i + 1);
          if (i == kFaulted) return false;
          start = i < size ? i + 1 : size;
        } else if (tx.WordLetter != 0) {
          // The usual value, an optional sign, digits, an optional point and digits, read here
          // while its letter simply allows each part; anything else is left to the cases above.
          const unsigned letter = static_cast<unsigned char>(tx.WordLetter) - 32;
          const char* p = text + start;
          if (kinds[static_cast<unsigned char>(*p)] == kScanSign &&
              signRow[letter] == kClassAllowed)
            parts.negative = *p++ == '-';
          const bool digits = digitsRow[letter] == kClassAllowed;
          if (digits && kinds[static_cast<unsigned char>(*p)] == kScanDigit)
            p = ReadDigitRun(p, parts);
          if (kinds[static_cast<unsigned char>(*p)] == kScanPoint &&
              pointRow[letter] == kClassAllowed) {
            parts.point = true;
            ++p;
            if (digits && kinds[static_cast<unsigned char>(*p)] == kScanDigit)
              p = ReadDigitRun(p, parts);
          }
          i = static_cast<std::size_t>(p - text) - 1;
        }
      }
    }
  }

  // End of the line.
  tx.WordValueStart = start;
  tx.WordValueLength = size - start;
  const Settings& set = run.s.settings;
  const char program = run.programChar;
  if (set.ProgramNumberCharOption != 0 && program != 0 && tx.WordLetter == program)
    tx.ProgramNumberText = tx.WordValueText();
  if (st.bytes.ProgramNumberSeen == 1 && set.ProgramNumberCharOption != 0 &&
      tx.ProgramNumberText.empty()) {
    return CharFault(run, msg::kNoProgramNumber, program);
  }
  if (static_cast<unsigned char>(tx.WordLetter) == commentLetter)
    return CharFault(run, msg::kNoCommentEnd, commentEnd, msg::kCommentPair);
  return CompleteWord(run, parts);
}

}  // namespace kerumo
