#include "analyser/run.h"

#include "analyser/messages.h"

namespace kerumo {

void Run::PrepareTables() {
  const Tables& t = s.tables;
  wordKind.fill(kWordOther);
  // Later assignments win, so the first matching slot decides as in a chain of tests.
  for (int slot = kSymK; slot >= kSymX; --slot)
    if (const char c = t.Symbol(slot))
      wordKind[static_cast<unsigned char>(c)] = static_cast<std::uint8_t>(kWordAxis + slot - kSymX);
  if (const char c = t.Symbol(kSymFeed)) wordKind[static_cast<unsigned char>(c)] = kWordFeed;
  if (const char c = t.Symbol(kSymCode)) wordKind[static_cast<unsigned char>(c)] = kWordCode;
  wordKind[0] = kWordOther;
  codeSlots.fill(0);
  for (int k = kCodeOrigin; k <= kCodeYzPlane; ++k) {
    codeSlots[t.Code(k)] |= static_cast<std::uint16_t>(1u << k);
    codeTexts[static_cast<std::size_t>(k)] = Sym(kSymCode) + Decimal(t.Code(k));
  }

  headChar = t.Symbol(kSymHeadTail);
  programChar = t.Symbol(kSymProgramNumber);
  commentStart = t.Symbol(kSymCommentStart);
  commentEnd = t.Symbol(kSymCommentEnd);
  for (int c = 0; c < 256; ++c) {
    std::uint8_t kind = kScanOther;
    if (c < 32 || c > 126)
      kind = kScanUnprintable;
    else if (c >= '0' && c <= '9')
      kind = kScanDigit;
    else if (c == '+' || c == '-')
      kind = kScanSign;
    else if (c == '.')
      kind = kScanPoint;
    else if (c == static_cast<unsigned char>(headChar) ||
             c == static_cast<unsigned char>(programChar))
      kind = kScanMarked;
    scanChar[static_cast<std::size_t>(c)] = kind;
  }
}

bool Run::Fault(const std::string& head, const char* rule) {
  std::string text = N() + head + kCrLf + LineShown();
  if (rule) {
    text += kCrLf;
    text += rule;
  }
  s.Message(text, kStyleFault);
  return false;
}

bool Run::Ask(const std::string& head, const std::string& question) {
  const std::string text = N() + head + kCrLf + LineShown() + kCrLf + msg::kThisChar + question;
  st.scan.Answer = s.Message(text, kStyleQuestion);
  if (st.scan.Answer == kAnswerNo) {
    s.Message(msg::kChangeFile, kStyleFault);
    return false;
  }
  return true;
}

}  // namespace kerumo
