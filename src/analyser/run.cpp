// SPDX-License-Identifier: MIT
#include "analyser/run.h"

#include <cstring>

#include "analyser/messages.h"
#include "platform/files.h"

namespace kerumo {

void Run::PrepareTables() {
  const Tables& t = session.tables;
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
    codeTexts[static_cast<std::size_t>(k)] = Symbol(kSymCode) + Decimal(t.Code(k));
  }

  headChar = t.Symbol(kSymHeadTail);
  programChar = t.Symbol(kSymProgramNumber);
  commentStart = t.Symbol(kSymCommentStart);
  commentEnd = t.Symbol(kSymCommentEnd);
  headTailRule = session.settings.HeadTailCharOption != 0;
  programNumberRule = session.settings.ProgramNumberCharOption != 0;
  const std::uint8_t on[2] = {headTailRule ? std::uint8_t{0xFF} : std::uint8_t{0},
                              programNumberRule ? std::uint8_t{0xFF} : std::uint8_t{0}};
  std::memcpy(&rulesOn, on, sizeof rulesOn);
  for (int c = 0; c < 256; ++c) {
    std::uint8_t kind = kScanOther;
    if (c == '\r' || c == '\n')
      kind = kScanLineEnd;
    else if (c < 32 || c > 126)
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
  commentLetter = commentStart != 0 ? static_cast<unsigned char>(commentStart) : -1;
  programLetter = programNumberRule ? static_cast<unsigned char>(programChar) : -1;
  PreparePlainLetters();
}

void Run::PreparePlainLetters() {
  const Tables& t = session.tables;
  plainLetter.fill(kNotPlain);
  for (int c = 32; c <= 126; ++c) {
    const auto ch = static_cast<char>(c);
    if (scanChar[static_cast<std::size_t>(c)] != kScanOther || ch == commentStart ||
        ch == commentEnd || t.CharClass[kPropUsable][c - 32] != kClassAllowed)
      continue;
    std::uint8_t entry = kPlainLetter;
    if (t.CharClass[kPropSign][c - 32] == kClassAllowed) entry |= kPlainSign;
    if (t.CharClass[kPropDigits][c - 32] == kClassAllowed) entry |= kPlainDigits;
    if (t.CharClass[kPropPoint][c - 32] == kClassAllowed) entry |= kPlainPoint;
    plainLetter[static_cast<std::size_t>(c)] = ch == ' ' ? std::uint8_t{kPlainBlank} : entry;
  }
  plainStale = false;
}

std::string Run::Rule(RuleText head) const {
  // Slots of the code holes, by the code's usual value.
  static constexpr struct {
    std::string_view name;
    int slot;
  } kCodes[] = {{"G0", kCodeRapid},    {"G1", kCodeLinear},    {"G2", kCodeCwArc},
                {"G3", kCodeCcwArc},   {"G17", kCodeXyPlane},  {"G18", kCodeZxPlane},
                {"G19", kCodeYzPlane}, {"G90", kCodeAbsolute}, {"G91", kCodeIncremental},
                {"G92", kCodeOrigin}};
  static constexpr std::string_view kLetters = "FXYZIJK";
  static constexpr int kLetterSlots[] = {kSymFeed, kSymX, kSymY, kSymZ, kSymI, kSymJ, kSymK};
  const std::string_view text = head.text;
  const std::string number = LineNumberText();
  std::string out;
  std::size_t from = 0;
  for (std::size_t i = text.find('{'); i != std::string_view::npos; i = text.find('{', from)) {
    const std::size_t end = text.find('}', i);
    out.append(text, from, i - from);
    const std::string_view name = text.substr(i + 1, end - i - 1);
    if (name == "n") {
      out += number;
    } else if (name.size() == 1) {
      out += Symbol(kLetterSlots[kLetters.find(name[0])]);
    } else {
      for (const auto& code : kCodes)
        if (code.name == name) out += CodeText(code.slot);
    }
    from = end + 1;
  }
  out.append(text, from);
  return out;
}

bool Run::ReadFailure(const std::string& error) {
  session.Message(msg::InputReadFailure(session.boxes.Text1[0], error), kStyleFault);
  return false;
}

bool Run::LengthAllowed() {
  if (state.LineLength <= kLongestLine) return true;
  session.Message(Fill(msg::kLineTooLong, "n"_h = LineNumberText()), kStyleFault);
  return false;
}

bool Run::SettleLine() {
  unsettled = false;
  std::string error;
  if (!input->ReadLineInPlace(state.texts.LineText, state.LineLength, error))
    return ReadFailure(error);
  if (plainEnd == 0) {
    plainEnd = kPlainEnd;
    state.texts.OriginLineText.assign(state.texts.LineText);
  }
  return LengthAllowed();
}

bool Run::Fault(const std::string& head, const char* rule) {
  if (unsettled && !SettleLine()) return false;
  std::string text = head + kCrLf + LineShown();
  if (rule) {
    text += kCrLf;
    text += rule;
  }
  session.Message(text, kStyleFault);
  return false;
}

bool Run::Ask(const std::string& head, const std::string& question) {
  if (unsettled && !SettleLine()) return false;
  const std::string text = head + kCrLf + LineShown() + kCrLf + question;
  // A Yes makes a character usable or a letter allowed more.
  plainStale = true;
  if (session.Message(text, kStyleQuestion) == kAnswerNo) {
    session.Message(msg::kChangeFile, kStyleFault);
    return false;
  }
  return true;
}

}  // namespace kerumo
