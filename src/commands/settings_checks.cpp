// SPDX-License-Identifier: MIT
// The OK button of the settings window: every box checked in the window's order, then
// the record written back at once. The command line runs the same checks.
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "commands/commands.h"
#include "platform/numbers.h"
#include "platform/text.h"

namespace kerumo {

namespace {

// Names of the boxes in messages, in the order of SettingsInput::numbers and ::extensions.
constexpr const char* kNumberNames[5] = {"切込量", "切込量送り速度", "早送りの送り速度",
                                         "小数点位置", "アブソ表示の行数"};
constexpr const char* kExtensionNames[2] = {"データ拡張子", "ファイル拡張子"};

// The refusals: {label} is the box's name, {text} what it holds. The number boxes share two
// with the split command.
constexpr const char* kNotEntered = "{label} が入力されていません。";
constexpr const char* kEnterIt = "入力して下さい。";
constexpr const char* kEnterAgain = "入力し直して下さい。";
constexpr const char* kNotThreeChars = "{label} が三文字以内ではありません。⇒{text}";
constexpr const char* kNotLowerCase = "{label} に英字小文字以外の文字が含まれています。⇒{text}";
using command_msg::kNotNumber;
using command_msg::kNotPositiveWhole;
constexpr const char* kOverRowLimit = "{label} には16000以下の整数を入力して下さい。⇒{text}";
constexpr const char* kEditorNotFound = "エディタ名 で指定したファイルが見つかりません。";
// {low} brings its own bound word and {high} only the figure, because the template supplies the
// closing 以下: "0超過" and "100" give "0超過100以下".
constexpr const char* kNotInRange = "{label} には{low}{high}以下の数値を入力して下さい。⇒{text}";
constexpr const char* kNotPosition =
    "{label} は X,Y,Z の三つの数値で入力して下さい(空欄は不明)。⇒{text}";

// The general profile's values, after the designed boxes.
constexpr const char* kRapidNames[3] = {"X軸早送り速度", "Y軸早送り速度", "Z軸早送り速度"};
constexpr int kFirstGeneralBox = kBoxRapidX;
// Longer than any machine's travel, short enough to stay exact in "0.000".
constexpr double kMostPosition = 100000;

constexpr int kRowLimitBox = 4;
// kOverRowLimit spells this figure out in its text, so the two have to change together.
constexpr long long kRowLimitMax = 16000;
// SettingsRefusal::box of the extension boxes and the editor box.
constexpr int kFirstExtensionBox = 5;
// Box numbers run 0 to 4 for the number boxes, 5 and 6 for the extensions and 7 here; the general
// profile's boxes count on from kFirstGeneralBox.
constexpr int kEditorBox = 7;

// Points into the record passed in, so the same index serves for reading the old value and for
// storing the new one. `box` has to be 0 to 4, and the order has to match kNumberNames and
// SettingsInput::numbers, since a box is known by its index alone.
std::int32_t* NumberSetting(Settings& s, int box) {
  std::int32_t* const fields[5] = {&s.CutDepth, &s.PlungeFeed, &s.RapidFeed,
                                   &s.DecimalPointPosition, &s.AbsoRowLimit};
  return fields[box];
}

std::string* ExtensionSetting(Settings& s, int box) {
  return box == 0 ? &s.DataExtension : &s.FileExtension;
}

// Shows the refusal of one box and reports which box it was and what it goes back to.
bool Refuse(Session& session, const std::string& text, int style, int box,
            const std::string& resetText, SettingsRefusal* refusal) {
  session.window->ShowMessageBox(text, style, kSettingsTitle);
  if (refusal) {
    refusal->box = box;
    refusal->resetText = resetText;
  }
  // The constant false lets a check show its message and fail in one return statement.
  return false;
}

// Only the bytes "a" to "z": a multi-byte character is outside by its first byte.
bool AllLowerCase(const std::string& text) {
  for (unsigned char c : text)
    if (c < 'a' || c > 'z') return false;
  return true;
}

// Tests run from empty to length to letters, and the first failure is the one shown. Nothing is
// stored here; `reset` is the extension still in force, handed back so that the box can return to
// it.
bool CheckExtension(Session& session, int index, const std::string& text,
                    SettingsRefusal* refusal) {
  const char* name = kExtensionNames[index];
  const std::string reset = *ExtensionSetting(session.settings, index);
  const int box = kFirstExtensionBox + index;
  if (text.empty())
    return Refuse(session, Fill(kNotEntered, "label"_h = name) + kCrLf + kEnterIt, kStyleFault, box,
                  reset, refusal);
  // Counts characters where AllLowerCase looks at bytes: a single kana passes this test although
  // it takes three bytes, and is then refused as not being a lower-case letter.
  if (Utf8Length(text) > 3)
    return Refuse(session,
                  Fill(kNotThreeChars, "label"_h = name, "text"_h = text) + kCrLf + kEnterAgain,
                  kStyleFault, box, reset, refusal);
  if (!AllLowerCase(text))
    return Refuse(session,
                  Fill(kNotLowerCase, "label"_h = name, "text"_h = text) + kCrLf + kEnterAgain,
                  kStyleFault, box, reset, refusal);
  return true;
}

// On success leaves the whole number in `value`.
bool CheckNumber(Session& session, int index, const std::string& text, std::int32_t& value,
                 SettingsRefusal* refusal) {
  const char* name = kNumberNames[index];
  const std::string reset = Decimal(*NumberSetting(session.settings, index));
  if (text.empty())
    return Refuse(session, Fill(kNotEntered, "label"_h = name) + kCrLf + kEnterIt, kStyleFault,
                  index, reset, refusal);
  const std::optional<double> number = ParseNumberText(text);
  std::optional<long long> whole;
  if (number)
    whole = RoundHalfEvenInRange(*number, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max());
  // Within the 32-bit range the single-precision conversion cannot fail either.
  if (!whole)
    return Refuse(session,
                  Fill(kNotNumber, "label"_h = name, "text"_h = text) + kCrLf + kEnterAgain,
                  kStyleFault, index, reset, refusal);
  // The whole number is compared with the single-precision value of the text, not with the double.
  // "2.5" stays 2.5 and matches no whole number, so it is refused; "3.00000001" becomes exactly 3
  // as a float and is accepted as 3.
  const double single = static_cast<double>(static_cast<float>(*number));
  if (static_cast<double>(*whole) != single || *whole < 1)
    return Refuse(session,
                  Fill(kNotPositiveWhole, "label"_h = name, "text"_h = text) + kCrLf + kEnterAgain,
                  kStyleFault, index, reset, refusal);
  // Applies to the row-count box alone: 16000 passes, 16001 is refused. The other four are bounded
  // only by the 32-bit range above.
  if (index == kRowLimitBox && *whole > kRowLimitMax)
    return Refuse(session,
                  Fill(kOverRowLimit, "label"_h = name, "text"_h = text) + kCrLf + kEnterAgain,
                  kStyleFault, index, reset, refusal);
  value = static_cast<std::int32_t>(*whole);
  return true;
}

// A lookup that fails and a file that is absent are both refused, but differently: the failure
// puts its error text in front and uses the fault style, plain absence uses the plain style.
bool CheckEditor(Session& session, const std::string& path, SettingsRefusal* refusal) {
  const std::string reset = session.settings.EditorPath;
  const std::string notFound = std::string(kEditorNotFound) + kCrLf + kEnterAgain;
  std::string error;
  switch (session.fs->FileExists(path, error)) {
    case Lookup::Found:
      return true;
    case Lookup::Error:
      return Refuse(session, error + kCrLf + notFound, kStyleFault, kEditorBox, reset, refusal);
    case Lookup::NotFound:
      break;
  }
  return Refuse(session, notFound, kStylePlain, kEditorBox, reset, refusal);
}

// A changed check box is stored as its new value + 2: applied by the next command.
void WriteBackOption(std::uint8_t& option, bool ticked) {
  const std::uint8_t value = ticked ? 1 : 0;
  // The low bit is the wanted state and 2 marks it as pending. From 0, ticking stores 3; from 1,
  // unticking stores 2. A pending 3 that is still ticked differs from 1 and is written as 3 again,
  // so saving twice does not lose the pending change.
  if (option != value) option = static_cast<std::uint8_t>(value + 2);
}

// A decimal value in [low, high] (the low end excluded when `lowOpen`).
bool CheckDecimal(Session& session, const char* name, const std::string& text, double low,
                  bool lowOpen, double high, const char* lowText, const char* highText,
                  double& value, int box, const std::string& reset, SettingsRefusal* refusal) {
  const std::optional<double> number = ParseNumberText(text);
  // The finite test is needed because NaN compares false with both bounds and would otherwise
  // pass. With `lowOpen` a typed 0 is refused, as for the peck distances; without it 0 is
  // accepted, as for the times.
  if (!number || !std::isfinite(*number) || *number < low || (lowOpen && *number == low) ||
      *number > high)
    return Refuse(session,
                  Fill(kNotInRange, "label"_h = name, "low"_h = lowText, "high"_h = highText,
                       "text"_h = text) +
                      kCrLf + kEnterAgain,
                  kStyleFault, box, reset, refusal);
  value = *number;
  return true;
}

std::string PositionText(bool known, const std::array<double, 3>& p) {
  if (!known) return {};
  return Format000(p[0]) + "," + Format000(p[1]) + "," + Format000(p[2]);
}

// "X,Y,Z" in millimetres, or empty for unknown.
bool CheckPosition(Session& session, const char* name, const std::string& text, bool& known,
                   std::array<double, 3>& p, int box, const std::string& reset,
                   SettingsRefusal* refusal) {
  // Empty text only clears `known` and leaves the coordinates in `p` as they were, so `p` has
  // meaning only while `known` is true. A refusal further down can leave `known` set and `p`
  // partly filled; the caller has to discard its copy then.
  known = !text.empty();
  if (!known) return true;
  std::size_t begin = 0;
  for (int a = 0; a < 3; ++a) {
    const std::size_t comma = text.find(',', begin);
    // The first two numbers must be followed by a comma and the third must not. "1,2" stops at the
    // second number for want of a comma, "1,2,3,4" at the third because one is found. For the last
    // number `comma` is npos, and substr cuts the oversized length to the end of the text.
    if ((a < 2) == (comma == std::string::npos)) break;
    const std::optional<double> v =
        ParseNumberText(std::string_view(text).substr(begin, comma - begin));
    if (!v || !std::isfinite(*v) || std::fabs(*v) > kMostPosition) break;
    p[static_cast<std::size_t>(a)] = *v;
    if (a == 2) return true;
    begin = comma + 1;
  }
  return Refuse(session,
                Fill(kNotPosition, "label"_h = name, "text"_h = text) + kCrLf + kEnterAgain,
                kStyleFault, box, reset, refusal);
}

// Format000 where that reads back to the same value, else the shortest text that does.
std::string ExactText(double value) {
  std::string text = Format000(value);
  // For 0.1234 the fixed format gives "0.123", which reads back as a different value, so the
  // shortest exact form "0.1234" is used instead. A text that does not parse also compares unequal
  // here.
  if (ParseNumberText(text) == value) return text;
  char buffer[32];
  const std::to_chars_result end = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars writes no terminating zero, so the end pointer sets the length. The shortest form of
  // a double takes at most 24 characters, which fits the buffer.
  return std::string(buffer, end.ptr);
}

std::string ExactPositionText(bool known, const std::array<double, 3>& p) {
  if (!known) return {};
  return ExactText(p[0]) + "," + ExactText(p[1]) + "," + ExactText(p[2]);
}

// Starts from the stored values and overwrites only what the input supplies: an absent optional
// keeps the old value, while an empty text is an entry of its own. Results go to `g` alone, so
// after a refusal the session is unchanged and `g` may be half filled and must be dropped.
bool CheckGeneral(Session& session, const SettingsInput& input, GeneralSettings& g,
                  SettingsRefusal* refusal) {
  const GeneralSettings& old = session.settings.General;
  g = old;
  int box = kFirstGeneralBox;
  // `box` advances even for a rate that is skipped, so that a refusal names the same box whichever
  // fields were supplied.
  for (std::size_t a = 0; a < 3; ++a, ++box) {
    if (!input.rapidRates[a]) continue;
    const std::string& text = *input.rapidRates[a];
    const std::string reset = old.RapidRate[a] == 0 ? std::string() : Decimal(old.RapidRate[a]);
    // Zero stands for a rate that is not set. An empty box leaves it at that, whereas a typed "0"
    // lies below the lower limit of 1 and is refused.
    g.RapidRate[a] = 0;
    if (text.empty()) continue;
    const std::optional<double> number = ParseNumberText(text);
    std::optional<long long> whole;
    if (number) whole = RoundHalfEvenInRange(*number, 1, std::numeric_limits<std::int32_t>::max());
    if (!whole || static_cast<double>(*whole) != *number)
      return Refuse(session,
                    Fill(kNotPositiveWhole, "label"_h = kRapidNames[a], "text"_h = text) + kCrLf +
                        kEnterAgain,
                    kStyleFault, box, reset, refusal);
    g.RapidRate[a] = static_cast<std::int32_t>(*whole);
  }
  // Inside this function the struct hides the Decimal() formatting function from here on, which is
  // why the rates' reset texts are formed above it. `field` is a member pointer, so one row reads
  // the old value and writes the new one.
  struct Decimal {
    const std::optional<std::string>& text;
    const char* name;
    bool lowOpen;
    double high;
    const char* lowText;
    const char* highText;
    double GeneralSettings::*field;
  };
  const Decimal decimals[] = {
      {input.peckReturn, "戻り量", true, 100, "0超過", "100", &GeneralSettings::PeckReturn},
      {input.peckClearance, "逃げ量", true, 100, "0超過", "100", &GeneralSettings::PeckClearance},
      {input.toolChangeSeconds, "工具交換時間(秒)", false, 3600, "0以上", "3600",
       &GeneralSettings::ToolChangeSeconds},
      {input.spindleStartSeconds, "主軸起動時間(秒)", false, 3600, "0以上", "3600",
       &GeneralSettings::SpindleStartSeconds},
  };
  for (const Decimal& d : decimals) {
    const int at = box++;
    if (d.text && !CheckDecimal(session, d.name, *d.text, 0, d.lowOpen, d.high, d.lowText,
                                d.highText, g.*d.field, at, Format000(old.*d.field), refusal))
      return false;
  }
  if (input.startPosition &&
      !CheckPosition(session, "開始位置", *input.startPosition, g.StartKnown, g.StartPosition, box,
                     PositionText(old.StartKnown, old.StartPosition), refusal))
    return false;
  // Moves on whether or not a start position was given, which keeps the reference position on its
  // own box number.
  ++box;
  if (input.referencePosition &&
      !CheckPosition(session, "原点位置", *input.referencePosition, g.ReferenceKnown,
                     g.ReferencePosition, box,
                     PositionText(old.ReferenceKnown, old.ReferencePosition), refusal))
    return false;
  if (input.calculatorInput) g.CalculatorInput = *input.calculatorInput;
  if (input.blockSkip) g.BlockSkip = *input.blockSkip;
  // Any value other than kRetractG53 is stored as kRetractG28, so no third value can reach the
  // record from the input.
  if (input.restartRetract)
    g.RestartRetract = *input.restartRetract == kRetractG53 ? kRetractG53 : kRetractG28;
  return true;
}

}  // namespace

// Fills the designed boxes only. The general profile's optionals stay absent until
// LoadGeneralInput is called, and CheckGeneral then keeps the stored values for them.
SettingsInput LoadSettingsInput(const Settings& settings) {
  SettingsInput input;
  // 2 and 3 are a pending change to off and on.
  input.headTail = (settings.HeadTailCharOption & 1) != 0;
  input.programNumber = (settings.ProgramNumberCharOption & 1) != 0;
  input.numbers[0] = Decimal(settings.CutDepth);
  input.numbers[1] = Decimal(settings.PlungeFeed);
  input.numbers[2] = Decimal(settings.RapidFeed);
  input.numbers[3] = Decimal(settings.DecimalPointPosition);
  input.numbers[4] = Decimal(settings.AbsoRowLimit);
  input.extensions[0] = settings.DataExtension;
  input.extensions[1] = settings.FileExtension;
  input.editorPath = settings.EditorPath;
  input.profile = settings.ReadingProfile;
  return input;
}

// Produces texts that CheckGeneral reads back to the same values: a zero rate and an unknown
// position become empty, and decimals go through ExactText, so that pressing OK without a change
// does not round a stored 0.1234 to 0.123.
void LoadGeneralInput(const Settings& settings, SettingsInput& input) {
  const GeneralSettings& g = settings.General;
  input.calculatorInput = g.CalculatorInput;
  input.blockSkip = g.BlockSkip;
  for (std::size_t a = 0; a < 3; ++a)
    input.rapidRates[a] = g.RapidRate[a] == 0 ? std::string() : Decimal(g.RapidRate[a]);
  input.peckReturn = ExactText(g.PeckReturn);
  input.peckClearance = ExactText(g.PeckClearance);
  input.toolChangeSeconds = ExactText(g.ToolChangeSeconds);
  input.spindleStartSeconds = ExactText(g.SpindleStartSeconds);
  input.startPosition = ExactPositionText(g.StartKnown, g.StartPosition);
  input.referencePosition = ExactPositionText(g.ReferenceKnown, g.ReferencePosition);
  input.restartRetract = g.RestartRetract;
}

// Runs the general profile's checks, messages included, into a scratch record; the session's
// settings are not changed even on success.
bool CheckGeneralInput(Session& session, const SettingsInput& input, SettingsRefusal* refusal) {
  GeneralSettings ignored;
  return CheckGeneral(session, input, ignored, refusal);
}

// All checks come before the first write, so a refusal of any box leaves the whole record as it
// was. The first refusal ends the run, and later boxes are not looked at.
bool CheckAndStoreSettings(Session& session, const SettingsInput& input, SettingsRefusal* refusal) {
  for (int i = 0; i < 2; ++i)
    if (!CheckExtension(session, i, input.extensions[i], refusal)) return false;

  std::int32_t values[5] = {};
  for (int i = 0; i < 5; ++i)
    if (!CheckNumber(session, i, input.numbers[i], values[i], refusal)) return false;

  // An empty path skips the lookup and is stored as it is; the caller can also switch the lookup
  // off with `checkEditor`.
  if (input.checkEditor && !input.editorPath.empty() &&
      !CheckEditor(session, input.editorPath, refusal))
    return false;

  GeneralSettings general;
  if (!CheckGeneral(session, input, general, refusal)) return false;

  Settings& s = session.settings;
  if (input.profile)
    s.ReadingProfile = *input.profile == kProfileGeneral ? kProfileGeneral : kProfileStandard;
  // Replaces the whole general record. That loses nothing, because CheckGeneral began with a copy
  // of the stored one.
  s.General = general;
  WriteBackOption(s.HeadTailCharOption, input.headTail);
  WriteBackOption(s.ProgramNumberCharOption, input.programNumber);
  s.DataExtension = input.extensions[0];
  s.FileExtension = input.extensions[1];
  s.EditorPath = input.editorPath;
  for (int i = 0; i < 5; ++i) *NumberSetting(s, i) = values[i];
  return true;
}

}  // namespace kerumo
