#include <bit>
#include <cmath>

#include "analyser/messages.h"
#include "analyser/run.h"

namespace kerumo {

namespace {

std::string Ch(char c) { return std::string(1, c); }

// A fault that names the word's letter; kept out of line, away from the checks that pass.
[[gnu::noinline, gnu::cold]] bool WordFault(Run& run, char letter, const char* head,
                                            const char* rule) {
  return run.Fault(msg::kCode + Ch(letter) + head, rule);
}

// A value text without digits (a sign or a point alone) cannot be converted: it counts as
// no value.
[[gnu::noinline]] bool CodeWord(Run& run, char letter, const DecimalParts& parts) {
  AnalysisState& st = run.st;
  if (parts.digits == 0) return WordFault(run, letter, msg::kNoValue, msg::kNoValueRule);
  // Single precision, as the codes are compared; too large a value becomes infinity and
  // matches no code.
  const float v = DecimalValueSingle(st.texts.WordValueText(), parts);
  // CodeTable slots that hold v; a value that is no whole byte holds none.
  const std::uint16_t slots = v >= 0 && v <= 255 && v == static_cast<float>(static_cast<int>(v))
                                  ? run.codeSlots[static_cast<std::size_t>(v)]
                                  : 0;
  const std::uint16_t originBit = 1u << kCodeOrigin;

  if (!st.texts.OriginLineText.empty() && (slots & originBit))
    return run.Fault(msg::kCode + run.G(kCodeOrigin) + msg::kDuplicate, msg::kOriginOnceRule);
  // Slots 1 to 9; a fault names the lowest that is already in the line.
  LineBytes& l = st.bytes.line;
  const unsigned lineCodes = slots & ~static_cast<unsigned>(originBit);
  if (const unsigned again = lineCodes & l.CodeBits)
    return run.Fault(msg::kCode + run.G(std::countr_zero(again)) + msg::kDuplicate,
                     msg::kOncePerLineRule);

  if (slots & originBit) st.texts.OriginLineText = st.texts.LineText;
  l.CodeBits = static_cast<std::uint16_t>(l.CodeBits | lineCodes);
  for (unsigned bits = lineCodes; bits != 0; bits &= bits - 1)
    l.CodeFlag(std::countr_zero(bits)) = 1;
  return true;
}

[[gnu::noinline]] bool FeedWord(Run& run, char letter, const DecimalParts& parts) {
  AnalysisState& st = run.st;
  const std::string_view text = st.texts.WordValueText();
  if (parts.digits == 0) return WordFault(run, letter, msg::kNoValue, msg::kNoValueRule);
  const double v = DecimalValue(text, parts);
  if (v <= 0) return run.Fault(msg::kCode + Ch(letter) + msg::kFeedZero, msg::kFeedZeroRule);
  if (run.s.tables.Code(kCodeShortFeed) == 0 && v < 10)
    return run.Fault(msg::kCode + Ch(letter) + msg::kFeedOneDigit + std::string(text),
                     msg::kRebuild);
  if (st.bytes.line.FeedInLine == 1)
    return run.Fault(msg::kCode + Ch(letter) + msg::kDuplicate, msg::kOncePerLineRule);
  st.numbers.FeedRate = v;
  st.bytes.line.FeedInLine = 1;
  return true;
}

// Word 0 to 5: X, Y, Z, I, J, K.
bool AxisWord(Run& run, char letter, int word, const DecimalParts& parts) {
  AnalysisState& st = run.st;
  if (parts.digits == 0) return WordFault(run, letter, msg::kNoValue, msg::kNoValueRule);
  std::uint8_t& flag = st.bytes.line.WordFlag(word);
  if (flag == 1) return WordFault(run, letter, msg::kDuplicate, msg::kOncePerLineRule);
  // Without a point the value is in units of the last implied decimal place.
  const double v = ScaledDecimalValue(st.texts.WordValueText(), parts, run.impliedScale);
  st.numbers.values.WordValue(word) = NegatedIf(v, word >= 3);
  flag = 1;
  st.bytes.line.WordBits = static_cast<std::uint8_t>(st.bytes.line.WordBits | 1u << word);
  return true;
}

}  // namespace

bool CompleteValueWord(Run& run, std::uint8_t kind, const DecimalParts& parts) {
  const char letter = run.st.texts.WordLetter;
  switch (kind) {
    case kWordOther:
      return true;
    case kWordCode:
      return CodeWord(run, letter, parts);
    case kWordFeed:
      return FeedWord(run, letter, parts);
    default:
      return AxisWord(run, letter, kind - kWordAxis, parts);
  }
}

}  // namespace kerumo
