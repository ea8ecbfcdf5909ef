// SPDX-License-Identifier: MIT
// A plain line scanner for comparison with the analyser's fast one: one character at a time,
// the rules in the order they are written, the word values converted by the C library.
// ScanWithReference and ScanWithAnalyser take the same session state and line and give the
// same outcome when the two agree; shared by the randomized test and the fuzz target.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "analyser/messages.h"
#include "analyser/run.h"
#include "platform/files.h"
#include "platform/text.h"
#include "settings/session.h"

namespace kerumo::scanref {

// What a line's scan leaves that anyone can see: the boxes shown (style and text), whether
// it went on, the line's words as stored and what carries over to the next line, and the
// character table after the answers.
struct ScanOutcome {
  std::vector<std::pair<int, std::string>> boxes;
  bool ok = false;
  std::array<std::uint64_t, 6> values{};  // X, Y, Z, I, J, K as bits
  unsigned words = 0, codes = 0;          // bit w for word w, bit k for CodeTable slot k
  bool feedInLine = false;
  std::uint64_t feedRate = 0;
  std::string feedText, originText, programText;
  int headCount = 0, programSeen = 0;
  std::array<std::array<std::uint8_t, 95>, 4> classes{};

  bool operator==(const ScanOutcome&) const = default;
};

// What a line starts from: what earlier lines left, the line number, and the answers to the
// questions in order (true is No; Yes once they run out).
struct ScanInput {
  std::string line;
  std::int32_t number = 1;
  int headCount = 0, programSeen = 0;
  std::string programText, originText, feedText;
  double feedRate = 0;
  std::vector<bool> noAnswers;
};

// Records the boxes and answers from the script.
class ScriptWindow : public MainWindow {
 public:
  explicit ScriptWindow(const std::vector<bool>& no) : no_(no) {}
  std::vector<std::pair<int, std::string>> boxes;
  int ShowMessageBox(const std::string& text, int style, const std::string&) override {
    boxes.emplace_back(style, text);
    if (style != kStyleQuestion) return kAnswerOk;
    const bool no = next_ < no_.size() && no_[next_];
    ++next_;
    return no ? kAnswerNo : kAnswerYes;
  }
  void SetBusyPointer(bool) override {}
  void RefreshMainWindow() override {}
  void FocusText2(int) override {}
  int LeftTwips() const override { return 0; }
  int TopTwips() const override { return 0; }
  int ScreenWidthTwips() const override { return 0; }
  int ScreenHeightTwips() const override { return 0; }

 private:
  const std::vector<bool>& no_;
  std::size_t next_ = 0;
};

class ReferenceScanner {
 public:
  ReferenceScanner(Session& s, const ScanInput& in) : s_(s), in_(in) {
    headCount_ = in.headCount;
    programSeen_ = in.programSeen;
    programText_ = in.programText;
    originText_ = in.originText;
    feedText_ = in.feedText;
    feedRate_ = in.feedRate;
  }

  ScanOutcome Scan() {
    ScanOutcome out;
    out.ok = ScanLine();
    out.values = {Bits(value_[0]), Bits(value_[1]), Bits(value_[2]),
                  Bits(value_[3]), Bits(value_[4]), Bits(value_[5])};
    for (int w = 0; w < 6; ++w) out.words |= given_[static_cast<std::size_t>(w)] << w;
    for (int k = 1; k <= 9; ++k) out.codes |= codeFlag_[static_cast<std::size_t>(k)] << k;
    out.feedInLine = feedInLine_;
    out.feedRate = Bits(feedRate_);
    out.feedText = feedText_;
    out.originText = originText_;
    out.programText = programText_;
    out.headCount = headCount_;
    out.programSeen = programSeen_;
    return out;
  }

 private:
  static std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }
  char Sym(int slot) const {
    const std::string& t = s_.tables.SymbolTable[static_cast<std::size_t>(slot)];
    return t.empty() ? '\0' : t[0];
  }
  std::string Number() const { return std::to_string(in_.number); }
  static std::string Ch(char c) { return std::string(1, c); }
  std::uint8_t& Class(int property, char c) {
    return s_.tables.CharClass[property][static_cast<unsigned char>(c) - 32];
  }
  bool Fault(const std::string& head, const char* rule = nullptr) {
    std::string text = head + "\r\n" + Cp932ToUtf8(in_.line);
    if (rule) text += std::string("\r\n") + rule;
    s_.Message(text, kStyleFault);
    return false;
  }
  bool Ask(const std::string& head, const std::string& question) {
    const std::string text = head + "\r\n" + Cp932ToUtf8(in_.line) + "\r\n" + question;
    if (s_.Message(text, kStyleQuestion) == kAnswerNo) {
      s_.Message(msg::kChangeFile, kStyleFault);
      return false;
    }
    return true;
  }

  // The permission of the open word's letter for one property, asked when undecided.
  bool LetterMay(int property, TemplateText<"n", "c"> forbidden, TemplateText<"n", "c"> ask,
                 TemplateText<"c"> question) {
    std::uint8_t& entry = Class(property, letter_);
    if (entry >= kClassForbidden)
      return Fault(Fill(forbidden, "n"_h = Number(), "c"_h = Ch(letter_)), msg::kRebuild);
    if (entry == kClassUndecided) {
      if (!Ask(Fill(ask, "n"_h = Number(), "c"_h = Ch(letter_)),
               Fill(question, "c"_h = Ch(letter_))))
        return false;
      entry = kClassAllowed;
    }
    return true;
  }

  bool ScanLine() {
    const std::string& line = in_.line;
    const char c1 = Sym(kSymCommentStart), c2 = Sym(kSymCommentEnd);
    for (std::size_t i = 0; i < line.size(); ++i) {
      const char ch = line[i];
      const auto code = static_cast<unsigned char>(ch);
      // Printable.
      if (code < 32 || code > 126) {
        const int next = i + 1 < line.size() ? static_cast<unsigned char>(line[i + 1]) : -1;
        const std::string shown =
            code < 0x80
                ? Ch(ch)
                : Cp932ToUtf8(line.substr(i, static_cast<std::size_t>(Cp932CharBytes(code, next))));
        return Fault(Fill(msg::kNotPrintable, "n"_h = Number(), "c"_h = shown));
      }
      // Comment.
      if (c1 != 0 && letter_ == c1) {
        if (ch == c1)
          return Fault(Fill(msg::kSecondCommentStart, "n"_h = Number(), "c"_h = Ch(c1)),
                       msg::kCommentPair);
        if (ch == c2) letter_ = c2;
        continue;
      }
      if (ch >= '0' && ch <= '9') {
        if (letter_ == 0)
          return Fault(Fill(msg::kLoneDigit, "n"_h = Number(), "c"_h = Ch(ch)),
                       msg::kLoneDigitRule);
        if (!LetterMay(kPropDigits, msg::kNoDigits, msg::kAskDigits, msg::kAskDigitsQ))
          return false;
        value_text_ += ch;
        continue;
      }
      if (ch == '+' || ch == '-') {
        if (letter_ == 0)
          return Fault(Fill(msg::kLoneSign, "n"_h = Number(), "c"_h = Ch(ch)), msg::kLoneSignRule);
        if (!value_text_.empty())
          return Fault(
              Fill(msg::kMidSign, "n"_h = Number(), "letter"_h = Ch(letter_), "c"_h = Ch(ch)),
              msg::kMidSignRule);
        if (!LetterMay(kPropSign, msg::kNoSign, msg::kAskSign, msg::kAskSignQ)) return false;
        value_text_ += ch;
        continue;
      }
      if (ch == '.') {
        if (letter_ == 0)
          return Fault(Fill(msg::kLonePoint, "n"_h = Number()), msg::kLonePointRule);
        if (value_text_.find('.') != std::string::npos)
          return Fault(Fill(msg::kTwoPoints, "n"_h = Number(), "letter"_h = Ch(letter_)),
                       msg::kTwoPointsRule);
        if (!LetterMay(kPropPoint, msg::kNoPoint, msg::kAskPoint, msg::kAskPointQ)) return false;
        value_text_ += ch;
        continue;
      }
      if (!OtherCharacter(ch, c1, c2)) return false;
    }
    return EndOfLine(c1, c2);
  }

  bool OtherCharacter(char ch, char c1, char c2) {
    const char h = Sym(kSymHeadTail), p = Sym(kSymProgramNumber);
    if (s_.settings.HeadTailCharOption != 0) {
      if (ch == h && headCount_ == 0) {
        headCount_ = 1;
      } else if (ch == h && headCount_ == 1) {
        headCount_ = 2;
      } else if (ch != ' ' && headCount_ == 0) {
        return Fault(Fill(msg::kBeforeHead, "n"_h = Number(), "head"_h = Ch(h), "c"_h = Ch(ch)),
                     msg::kHeadTailRule);
      } else if (ch != ' ' && headCount_ == 2) {
        return Fault(Fill(msg::kAfterTail, "n"_h = Number(), "head"_h = Ch(h), "c"_h = Ch(ch)),
                     msg::kHeadTailRule);
      }
    }
    if (s_.settings.ProgramNumberCharOption != 0) {
      if (ch == p && programSeen_ == 0) {
        programSeen_ = 1;
        letter_ = p;
      } else if (ch == p) {
        return Fault(Fill(msg::kSecondProgram, "n"_h = Number(), "c"_h = Ch(p)),
                     msg::kSecondProgramRule);
      } else if (ch != h && ch != ' ' && programSeen_ == 0) {
        return Fault(
            Fill(msg::kBeforeProgram, "n"_h = Number(), "program"_h = Ch(p), "c"_h = Ch(ch)),
            msg::kBeforeProgramRule);
      } else if (letter_ == p) {
        programText_ = value_text_;
      }
    }
    if (!CompleteWord()) return false;
    // StartWord.
    if (ch == c2)
      return Fault(Fill(msg::kNoCommentStart, "n"_h = Number(), "c"_h = Ch(c1)), msg::kCommentPair);
    std::uint8_t& usable = Class(kPropUsable, ch);
    if (usable >= kClassForbidden)
      return Fault(Fill(msg::kUnusable, "n"_h = Number(), "c"_h = Ch(ch)), msg::kRebuild);
    if (usable == kClassAllowed) {
      letter_ = ch == ' ' ? 0 : ch;
    } else {
      if (!Ask(Fill(msg::kAskUse, "n"_h = Number(), "c"_h = Ch(ch)),
               Fill(msg::kAskUseQ, "c"_h = Ch(ch))))
        return false;
      usable = kClassAllowed;
      letter_ = ch;
    }
    value_text_.clear();
    return true;
  }

  bool EndOfLine(char c1, char c2) {
    const char p = Sym(kSymProgramNumber);
    const bool programRule = s_.settings.ProgramNumberCharOption != 0;
    if (programRule && p != 0 && letter_ == p) programText_ = value_text_;
    if (programSeen_ == 1 && programRule && programText_.empty())
      return Fault(Fill(msg::kNoProgramNumber, "n"_h = Number(), "c"_h = Ch(p)));
    if (c1 != 0 && letter_ == c1)
      return Fault(Fill(msg::kNoCommentEnd, "n"_h = Number(), "c"_h = Ch(c2)), msg::kCommentPair);
    return CompleteWord();
  }

  bool WordFault(const std::string& code, TemplateText<"n", "code"> head, const char* rule) {
    return Fault(Fill(head, "n"_h = Number(), "code"_h = code), rule);
  }
  bool HasDigits() const { return value_text_.find_first_of("0123456789") != std::string::npos; }

  bool CompleteWord() {
    if (letter_ == 0) return true;
    if (letter_ == Sym(kSymCode)) return CodeWord();
    if (letter_ == Sym(kSymFeed)) return FeedWord();
    for (int w = 0; w < 6; ++w)
      if (letter_ == Sym(kSymX + w)) return AxisWord(w);
    return true;
  }

  std::string CodeName(int slot) const {
    return s_.tables.SymbolTable[kSymCode] + std::to_string(s_.tables.Code(slot));
  }

  bool CodeWord() {
    if (!HasDigits()) return WordFault(Ch(letter_), msg::kNoValue, msg::kNoValueRule);
    const float v = std::strtof(value_text_.c_str(), nullptr);
    auto is = [&](int slot) { return v == static_cast<float>(s_.tables.Code(slot)); };
    if (!originText_.empty() && is(kCodeOrigin))
      return WordFault(CodeName(kCodeOrigin), msg::kDuplicate, msg::kOriginOnceRule);
    for (int k = kCodeAbsolute; k <= kCodeYzPlane; ++k)
      if (codeFlag_[static_cast<std::size_t>(k)] && is(k))
        return WordFault(CodeName(k), msg::kDuplicate, msg::kOncePerLineRule);
    if (is(kCodeOrigin)) originText_ = in_.line;
    for (int k = kCodeAbsolute; k <= kCodeYzPlane; ++k)
      if (is(k)) codeFlag_[static_cast<std::size_t>(k)] = 1;
    return true;
  }

  bool FeedWord() {
    if (!HasDigits()) return WordFault(Ch(letter_), msg::kNoValue, msg::kNoValueRule);
    const double v = std::strtod(value_text_.c_str(), nullptr);
    if (v <= 0) return WordFault(Ch(letter_), msg::kFeedZero, msg::kFeedZeroRule);
    if (s_.tables.Code(kCodeShortFeed) == 0 && v < 10)
      return Fault(Fill(msg::kFeedOneDigit, "n"_h = Number(), "code"_h = Ch(letter_),
                        "value"_h = value_text_),
                   msg::kRebuild);
    if (feedInLine_) return WordFault(Ch(letter_), msg::kDuplicate, msg::kOncePerLineRule);
    feedRate_ = v;
    feedText_ = value_text_;
    feedInLine_ = true;
    return true;
  }

  bool AxisWord(int w) {
    if (!HasDigits()) return WordFault(Ch(letter_), msg::kNoValue, msg::kNoValueRule);
    if (given_[static_cast<std::size_t>(w)])
      return WordFault(Ch(letter_), msg::kDuplicate, msg::kOncePerLineRule);
    double v = std::strtod(value_text_.c_str(), nullptr);
    if (value_text_.find('.') == std::string::npos)
      v /= std::pow(10.0, static_cast<double>(s_.settings.DecimalPointPosition));
    value_[static_cast<std::size_t>(w)] = w >= 3 ? -v : v;
    given_[static_cast<std::size_t>(w)] = 1;
    return true;
  }

  Session& s_;
  const ScanInput& in_;
  char letter_ = 0;
  std::string value_text_;
  int headCount_, programSeen_;
  std::string programText_, originText_, feedText_;
  double feedRate_;
  std::array<double, 6> value_{};
  std::array<unsigned, 6> given_{};
  std::array<unsigned, 10> codeFlag_{};
  bool feedInLine_ = false;
};

inline void CopyClasses(const Session& s, ScanOutcome& out) {
  for (int p = 0; p < 4; ++p)
    for (int c = 0; c < 95; ++c)
      out.classes[static_cast<std::size_t>(p)][static_cast<std::size_t>(c)] =
          s.tables.CharClass[p][c];
}

// The reference on a copy of the session's settings and tables.
inline ScanOutcome ScanWithReference(const Session& start, const ScanInput& in) {
  Session s;
  s.settings = start.settings;
  s.tables = start.tables;
  ScriptWindow window(in.noAnswers);
  s.window = &window;
  ScanOutcome out = ReferenceScanner(s, in).Scan();
  out.boxes = window.boxes;
  CopyClasses(s, out);
  return out;
}

// The analyser's own scan of the line, on another copy.
// With `input`, the scan reads the line where it lies in the input's buffer, as a run does,
// and `settled` receives the line as the scan leaves it.
inline ScanOutcome ScanWithAnalyser(const Session& start, const ScanInput& in,
                                    TextInput* input = nullptr, std::string* settled = nullptr) {
  Session s;
  s.settings = start.settings;
  s.tables = start.tables;
  ScriptWindow window(in.noAnswers);
  s.window = &window;
  AnalysisState st;
  Run run{s, st, kModeTime, std::pow(10.0, static_cast<double>(s.settings.DecimalPointPosition))};
  run.PrepareTables();
  // As the reader leaves a line: room to read ahead past its end, a NUL first.
  std::string held = in.line;
  held.reserve(held.size() + TextInput::kReadAhead);
  st.texts.LineText = held;
  if (input) {
    st.texts.LineText = input->Ahead();
    run.input = input;
    run.unsettled = true;
  }
  st.LineNumber = in.number;
  st.bytes.HeadTailCharCount = static_cast<std::uint8_t>(in.headCount);
  st.bytes.ProgramNumberSeen = static_cast<std::uint8_t>(in.programSeen);
  st.texts.ProgramNumberText = in.programText;
  st.texts.OriginLineText = in.originText;
  st.texts.FeedText = in.feedText;
  st.numbers.FeedRate = in.feedRate;

  ScanOutcome out;
  out.ok = ScanLine(run);
  if (settled) *settled = st.texts.LineText;
  const LineRecord& l = st.line;
  for (int w = 0; w < 6; ++w)
    out.values[static_cast<std::size_t>(w)] =
        std::bit_cast<std::uint64_t>(const_cast<LineValues&>(l.values).WordValue(w));
  out.words = l.WordBits;
  out.codes = l.CodeBits;
  out.feedInLine = l.FeedInLine;
  out.feedRate = std::bit_cast<std::uint64_t>(st.numbers.FeedRate);
  out.feedText = st.texts.FeedText;
  out.originText = st.texts.OriginLineText;
  out.programText = st.texts.ProgramNumberText;
  out.headCount = st.bytes.HeadTailCharCount;
  out.programSeen = st.bytes.ProgramNumberSeen;
  out.boxes = window.boxes;
  CopyClasses(s, out);
  return out;
}

// A program's bytes in two reads, the first of `first` bytes: a line there straddles the
// input's refill.
class TwoReads : public ByteSource {
 public:
  TwoReads(std::string bytes, std::size_t first) : bytes_(std::move(bytes)), first_(first) {}
  long Read(char* buffer, std::size_t size, std::string&) override {
    std::size_t n = std::min(size, bytes_.size() - at_);
    if (reads_++ == 0) n = std::min(n, first_);
    std::memcpy(buffer, bytes_.data() + at_, n);
    at_ += n;
    return static_cast<long>(n);
  }
  bool Close(std::string&) override { return true; }

 private:
  std::string bytes_;
  std::size_t first_, at_ = 0;
  int reads_ = 0;
};

// The line scanned where a run reads it: first in a program, CR LF after it and a line "X1"
// after that, the input's first read ending `first` bytes in. Then the line as the scan
// settled it and, when it went on, the line the input reads next.
struct InPlaceOutcome {
  ScanOutcome scan;
  std::string line, next;
};
inline InPlaceOutcome ScanInPlace(const Session& start, const ScanInput& in, std::size_t first) {
  TextInput input(std::make_unique<TwoReads>(in.line + "\r\nX1\r\n", first));
  std::string error;
  input.AtEnd(error);  // the first read
  InPlaceOutcome out;
  out.scan = ScanWithAnalyser(start, in, &input, &out.line);
  std::size_t length = 0;
  if (out.scan.ok) input.ReadLine(out.next, length, error);
  return out;
}

// A readable account of an outcome, for a failure's message.
inline std::string Describe(const ScanOutcome& o) {
  std::string d = o.ok ? "ok" : "stopped";
  for (const auto& [style, text] : o.boxes) d += "\n  box " + std::to_string(style) + ": " + text;
  d += "\n  words " + std::to_string(o.words) + " codes " + std::to_string(o.codes);
  for (std::uint64_t v : o.values) d += " " + std::to_string(std::bit_cast<double>(v));
  d += "\n  feed " + std::to_string(std::bit_cast<double>(o.feedRate)) + " '" + o.feedText +
       "' in line " + std::to_string(o.feedInLine);
  d += "\n  origin '" + o.originText + "' program '" + o.programText + "' seen " +
       std::to_string(o.programSeen) + " head " + std::to_string(o.headCount);
  return d;
}

}  // namespace kerumo::scanref
