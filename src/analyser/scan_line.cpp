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
  return Cp932ToUtf8(std::string_view(line).substr(index, static_cast<std::size_t>(Cp932CharBytes(c, next))));
}

// Permission of the open word's letter for digits, a sign or a point: asks when undecided.
// `forbidden` and `ask` are the heads, `question` the question's tail.
bool LetterMay(Run& run, int property, const char* forbidden, const char* rule, const char* ask,
               const char* question) {
  const char letter = run.st.texts.WordLetter;
  std::uint8_t& entry = run.t().Class(property, static_cast<unsigned char>(letter));
  if (entry >= kClassForbidden) return run.Fault(forbidden + Ch(letter), rule);
  if (entry == kClassUndecided) {
    if (!run.Ask(ask + Ch(letter), Ch(letter) + question)) return false;
    entry = kClassAllowed;
  }
  return true;
}

bool StartWord(Run& run, char ch) {
  StateTexts& tx = run.st.texts;
  Tables& t = run.t();
  if (ch == t.Symbol(kSymCommentEnd))
    return run.Fault(msg::kNoCommentStart1 + run.Sym(kSymCommentStart) + msg::kNoCommentStart2,
                     msg::kCommentPair);
  std::uint8_t& usable = t.Class(kPropUsable, static_cast<unsigned char>(ch));
  if (usable >= kClassForbidden) return run.Fault(msg::kUnusable + Ch(ch), msg::kRebuild);
  if (usable == kClassUndecided) {
    if (!run.Ask(msg::kAskUse + Ch(ch), Ch(ch) + msg::kAskUseQ)) return false;
    usable = kClassAllowed;
    tx.WordLetter = ch;
  } else {
    tx.WordLetter = ch == ' ' ? 0 : ch;
  }
  tx.WordValueText.clear();
  return true;
}

// Rule 6: any character that is not a digit, sign or point, outside a comment.
bool OtherChar(Run& run, char ch) {
  AnalysisState& st = run.st;
  const Settings& set = run.s.settings;
  const char head = run.t().Symbol(kSymHeadTail);
  const char program = run.t().Symbol(kSymProgramNumber);

  if (set.HeadTailCharOption != 0) {
    std::uint8_t& count = st.bytes.HeadTailCharCount;
    if (ch == head && count == 0) {
      count = 1;
    } else if (ch == head && count == 1) {
      count = 2;
    } else if (ch != ' ') {
      if (count == 0)
        return run.Fault(msg::kBeforeHead1 + Ch(head) + msg::kBeforeHead2 + Ch(ch),
                         msg::kHeadTailRule);
      if (count == 2)
        return run.Fault(msg::kAfterTail1 + Ch(head) + msg::kAfterTail2 + Ch(ch),
                         msg::kHeadTailRule);
    }
  }

  if (set.ProgramNumberCharOption != 0) {
    if (ch == program && st.bytes.ProgramNumberSeen == 0) {
      st.bytes.ProgramNumberSeen = 1;
      st.texts.WordLetter = program;
    } else if (ch == program) {
      return run.Fault(msg::kSecondProgram1 + Ch(program) + msg::kSecondProgram2,
                       msg::kSecondProgramRule);
    } else if (ch != head && ch != ' ' && st.bytes.ProgramNumberSeen == 0) {
      return run.Fault(msg::kBeforeProgram1 + Ch(program) + msg::kBeforeProgram2 + Ch(ch),
                       msg::kBeforeProgramRule);
    } else if (st.texts.WordLetter == program) {
      st.texts.ProgramNumberText = st.texts.WordValueText;
    }
  }

  st.scan.WordEndCause = 1;
  if (!CompleteWord(run)) return false;
  return StartWord(run, ch);
}

}  // namespace

bool ScanLine(Run& run) {
  AnalysisState& st = run.st;
  StateTexts& tx = st.texts;
  const std::string& line = tx.LineText;
  const char commentStart = run.t().Symbol(kSymCommentStart);
  const char commentEnd = run.t().Symbol(kSymCommentEnd);

  for (std::size_t i = 0; i < line.size(); ++i) {
    st.scan.CharIndex = i + 1;
    const char ch = line[i];
    const auto code = static_cast<unsigned char>(ch);

    // Rule 1: printable one-byte characters only, comments included.
    if (code < 32 || code > 126) {
      run.s.Message(run.N() + msg::kNotPrintable + ShownChar(line, i) + kCrLf + run.LineShown(),
                    kStyleFault);
      return false;
    }
    // Rule 2: inside a comment.
    if (commentStart != 0 && tx.WordLetter == commentStart) {
      if (ch == commentStart)
        return run.Fault(msg::kSecondCommentStart1 + Ch(commentStart) + msg::kSecondCommentStart2,
                         msg::kCommentPair);
      if (ch == commentEnd) tx.WordLetter = commentEnd;
      continue;
    }
    // Rule 3: digit.
    if (ch >= '0' && ch <= '9') {
      if (tx.WordLetter == 0) return run.Fault(msg::kLoneDigit + Ch(ch), msg::kLoneDigitRule);
      // After the first digit of a word its letter is known to carry digits.
      const char last = tx.WordValueText.empty() ? 0 : tx.WordValueText.back();
      if (!(last >= '0' && last <= '9') &&
          !LetterMay(run, kPropDigits, msg::kNoDigits, msg::kRebuild, msg::kAskDigits,
                     msg::kAskDigitsQ))
        return false;
      tx.WordValueText.push_back(ch);
      continue;
    }
    // Rule 4: sign.
    if (ch == '+' || ch == '-') {
      if (tx.WordLetter == 0) return run.Fault(msg::kLoneSign + Ch(ch), msg::kLoneSignRule);
      if (!tx.WordValueText.empty())
        return run.Fault(msg::kMidSign1 + Ch(tx.WordLetter) + msg::kMidSign2 + Ch(ch),
                         msg::kMidSignRule);
      if (!LetterMay(run, kPropSign, msg::kNoSign, msg::kRebuild, msg::kAskSign,
                     msg::kAskSignQ))
        return false;
      tx.WordValueText.push_back(ch);
      continue;
    }
    // Rule 5: point.
    if (ch == '.') {
      if (tx.WordLetter == 0) return run.Fault(msg::kLonePoint, msg::kLonePointRule);
      if (tx.WordValueText.find('.') != std::string::npos)
        return run.Fault(msg::kTwoPoints1 + Ch(tx.WordLetter) + msg::kTwoPoints2,
                         msg::kTwoPointsRule);
      if (!LetterMay(run, kPropPoint, msg::kNoPoint, msg::kRebuild, msg::kAskPoint,
                     msg::kAskPointQ))
        return false;
      tx.WordValueText.push_back(ch);
      continue;
    }
    // Rule 6.
    if (!OtherChar(run, ch)) return false;
  }

  // End of the line.
  const Settings& set = run.s.settings;
  const char program = run.t().Symbol(kSymProgramNumber);
  if (set.ProgramNumberCharOption != 0 && program != 0 && tx.WordLetter == program)
    tx.ProgramNumberText = tx.WordValueText;
  if (st.bytes.ProgramNumberSeen == 1 && set.ProgramNumberCharOption != 0 &&
      tx.ProgramNumberText.empty()) {
    run.s.Message(run.N() + msg::kNoProgramNumber1 + Ch(program) + msg::kNoProgramNumber2 +
                      kCrLf + run.LineShown(),
                  kStyleFault);
    return false;
  }
  if (commentStart != 0 && tx.WordLetter == commentStart)
    return run.Fault(msg::kNoCommentEnd1 + Ch(commentEnd) + msg::kNoCommentEnd2,
                     msg::kCommentPair);
  st.scan.WordEndCause = 2;
  return CompleteWord(run);
}

}  // namespace kerumo
