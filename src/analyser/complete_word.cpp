// SPDX-License-Identifier: MIT
#include <bit>
#include <cmath>

#include "analyser/messages.h"
#include "analyser/run.h"

namespace kerumo {

namespace {

std::string Ch(char c) { return std::string(1, c); }

// A fault that names the word (its letter or its code); kept out of line, away from the
// checks that pass.
[[gnu::noinline, gnu::cold]] bool WordFault(Run& run, const std::string& code,
                                            TemplateText<"n", "code"> head, const char* rule) {
  return run.Fault(Fill(head, "n"_h = run.LineNumberText(), "code"_h = code), rule);
}
bool WordFault(Run& run, char letter, TemplateText<"n", "code"> head, const char* rule) {
  return WordFault(run, Ch(letter), head, rule);
}

// A value text without digits (a sign or a point alone) cannot be converted: it counts as
// no value.
[[gnu::noinline]] bool CodeWord(Run& run, char letter, const DecimalParts& parts) {
  AnalysisState& st = run.state;
  if (parts.digits == 0) return WordFault(run, letter, msg::kNoValue, msg::kNoValueRule);
  // Single precision, as the codes are compared; too large a value becomes infinity and
  // matches no code.
  const float v = DecimalValueSingle(st.WordValueText(), parts);
  // CodeTable slots that hold v; a value that is no whole byte holds none.
  const std::uint16_t slots = v >= 0 && v <= 255 && v == static_cast<float>(static_cast<int>(v))
                                  ? run.codeSlots[static_cast<std::size_t>(v)]
                                  : 0;
  const std::uint16_t originBit = 1u << kCodeOrigin;

  if (!st.texts.OriginLineText.empty() && (slots & originBit))
    return WordFault(run, run.CodeText(kCodeOrigin), msg::kDuplicate, msg::kOriginOnceRule);
  // The codes but the origin setting; a fault names the lowest that is already in the line.
  LineRecord& l = st.line;
  const unsigned lineCodes = slots & ~static_cast<unsigned>(originBit);
  if (const unsigned again = lineCodes & l.CodeBits)
    return WordFault(run, run.CodeText(std::countr_zero(again)), msg::kDuplicate,
                     msg::kOncePerLineRule);

  if (slots & originBit) {
    st.texts.OriginLineText.assign(st.texts.LineText);
    // Unsettled, that was the input's buffer: the line is copied again once it is read whole.
    if (run.unsettled) run.plainEnd = 0;
  }
  l.CodeBits = static_cast<std::uint16_t>(l.CodeBits | lineCodes);
  return true;
}

[[gnu::noinline]] bool FeedWord(Run& run, char letter, const DecimalParts& parts) {
  AnalysisState& st = run.state;
  const std::string_view text = st.WordValueText();
  if (parts.digits == 0) return WordFault(run, letter, msg::kNoValue, msg::kNoValueRule);
  const double v = DecimalValue(text, parts);
  if (v <= 0) return WordFault(run, letter, msg::kFeedZero, msg::kFeedZeroRule);
  if (run.session.tables.Code(kCodeShortFeed) == 0 && v < 10)
    return run.Fault(Fill(msg::kFeedOneDigit, "n"_h = run.LineNumberText(), "code"_h = Ch(letter),
                          "value"_h = text),
                     msg::kRebuild);
  if (st.line.FeedInLine) return WordFault(run, letter, msg::kDuplicate, msg::kOncePerLineRule);
  st.numbers.FeedRate = v;
  st.texts.FeedText.assign(text);
  st.line.FeedInLine = true;
  return true;
}

}  // namespace

bool AxisWordFault(Run& run, bool duplicate) {
  const char letter = run.state.line.WordLetter;
  return duplicate ? WordFault(run, letter, msg::kDuplicate, msg::kOncePerLineRule)
                   : WordFault(run, letter, msg::kNoValue, msg::kNoValueRule);
}

bool CompleteValueWord(Run& run, std::uint8_t kind, const DecimalParts& parts) {
  const char letter = run.state.line.WordLetter;
  switch (kind) {
    case kWordOther:
      return true;
    case kWordCode:
      return CodeWord(run, letter, parts);
    case kWordFeed:
      return FeedWord(run, letter, parts);
    default:
      return AxisWord(run, kind - kWordAxis, parts, run.state.WordValueText());
  }
}

}  // namespace kerumo
