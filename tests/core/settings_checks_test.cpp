// SPDX-License-Identifier: MIT
// The checks of the settings window's OK button, shared with kerumo-cli.
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "commands/commands.h"
#include "core/fake_windows.h"
#include "core/system_text.h"

namespace kerumo::test {
namespace {

// Box indices of SettingsRefusal.
enum { kCutDepthBox = 0, kRowLimitBox = 4, kDataExtBox = 5, kFileExtBox = 6, kEditorBox = 7 };

// Fixture for the settings checks: each test edits a loaded input, passes it on, then looks at the
// boxes recorded in window and at session.settings.
class SettingsChecksTest : public SessionFixture {
 protected:
  // Starts from what the session holds now, so a test changes only the boxes it is about and the
  // rest stay valid. A test that alters session.settings must do so before calling this, or the
  // input carries the old values.
  SettingsInput Input() {
    SettingsInput input = LoadSettingsInput(session.settings);
    input.checkEditor = true;
    return input;
  }
};

// One text typed into one box while the other boxes keep their loaded values, with the complete
// message expected. The comparison is exact, so the typed text after ⇒ must match too.
struct Case {
  const char* name;
  int box;  // which box gets the text (SettingsRefusal numbering)
  std::string text;
  std::string message;  // empty: accepted
};

// The closing line shared by refusals of a wrong value. An empty box ends with 入力して下さい。 instead,
// so those rows spell out their message without this helper.
std::string EnterAgain(const std::string& head) { return head + "\r\n入力し直して下さい。"; }

// Accepted and refused texts stand side by side at each limit: three characters pass and four
// fail, 16000 rows pass and 16001 fail. Length is judged before the kind of letter and counts
// characters, not bytes: "aあいう" is refused as four characters, while "ｎｃ" passes the length and
// fails as not lower case.
std::vector<Case> Cases() {
  const std::string data = "データ拡張子", file = "ファイル拡張子";
  const std::string cut = "切込量", rows = "アブソ表示の行数", rapid = "早送りの送り速度";
  // Used for text that is no number as a whole, such as "5mm", and for numbers outside the signed
  // 32-bit range: 2147483648 and -2147483649 are just past its two ends.
  const std::string notNumber = " の値が大き過ぎるか、数値ではありません。⇒";
  // Used for text that is a number but not an acceptable positive whole one: 0, -3, 2.5. It also
  // covers whole numbers that single precision cannot hold: 16777217 becomes 16777216 there, and
  // 2147483647 becomes 2147483648, so both are refused, while 2000000000 is exact and passes.
  const std::string notPositive = " にはゼロ超過の整数を入力して下さい。⇒";
  // Spelling does not matter as long as the value is whole: "3.0", " 7 " and "1e3" are accepted.
  return {
      {"extension nc", kDataExtBox, "nc", ""},
      {"extension abc", kDataExtBox, "abc", ""},
      {"extension a", kFileExtBox, "a", ""},
      {"extension empty", kDataExtBox, "", data + " が入力されていません。\r\n入力して下さい。"},
      {"extension of four letters", kDataExtBox, "abcd",
       EnterAgain(data + " が三文字以内ではありません。⇒abcd")},
      {"extension of four characters", kFileExtBox, "aあいう",
       EnterAgain(file + " が三文字以内ではありません。⇒aあいう")},
      {"extension upper case", kDataExtBox, "NC",
       EnterAgain(data + " に英字小文字以外の文字が含まれています。⇒NC")},
      {"extension with a blank", kFileExtBox, "t t",
       EnterAgain(file + " に英字小文字以外の文字が含まれています。⇒t t")},
      {"extension full-width", kDataExtBox, "ｎｃ",
       EnterAgain(data + " に英字小文字以外の文字が含まれています。⇒ｎｃ")},
      {"extension with a digit", kFileExtBox, "tx1",
       EnterAgain(file + " に英字小文字以外の文字が含まれています。⇒tx1")},
      {"extension with a brace", kFileExtBox, "tx{",
       EnterAgain(file + " に英字小文字以外の文字が含まれています。⇒tx{")},
      {"extension with a back quote", kFileExtBox, "`tx",
       EnterAgain(file + " に英字小文字以外の文字が含まれています。⇒`tx")},

      {"number 1", kCutDepthBox, "1", ""},
      {"number 3.0", kCutDepthBox, "3.0", ""},
      {"number with blanks", kCutDepthBox, " 7 ", ""},
      {"number with an exponent", kCutDepthBox, "1e3", ""},
      {"number 2^24", kCutDepthBox, "16777216", ""},
      {"no upper limit below 32 bits", 2, "2000000000", ""},
      {"number empty", kCutDepthBox, "", cut + " が入力されていません。\r\n入力して下さい。"},
      {"number 0", kCutDepthBox, "0", EnterAgain(cut + notPositive + "0")},
      {"number -3", kCutDepthBox, "-3", EnterAgain(cut + notPositive + "-3")},
      {"number 2.5", kCutDepthBox, "2.5", EnterAgain(cut + notPositive + "2.5")},
      {"number 0.5", kCutDepthBox, "0.5", EnterAgain(cut + notPositive + "0.5")},
      // Whole but not exact in single precision: the two conversions differ.
      {"number 2^24 + 1", kCutDepthBox, "16777217", EnterAgain(cut + notPositive + "16777217")},
      {"number 2^31 - 1", 2, "2147483647", EnterAgain(rapid + notPositive + "2147483647")},
      {"letters", kCutDepthBox, "abc", EnterAgain("入力した " + cut + notNumber + "abc")},
      {"number and letters", kCutDepthBox, "5mm",
       EnterAgain("入力した " + cut + notNumber + "5mm")},
      {"number 2^31", 2, "2147483648", EnterAgain("入力した " + rapid + notNumber + "2147483648")},
      {"number -2^31 - 1", 2, "-2147483649",
       EnterAgain("入力した " + rapid + notNumber + "-2147483649")},
      {"rows 16000", kRowLimitBox, "16000", ""},
      {"rows 16001", kRowLimitBox, "16001",
       EnterAgain(rows + " には16000以下の整数を入力して下さい。⇒16001")},
      {"rows 0", kRowLimitBox, "0", EnterAgain(rows + notPositive + "0")},
      {"plunge feed", 1, "x", EnterAgain("入力した 切込量送り速度" + notNumber + "x")},
      {"decimal point", 3, "-1", EnterAgain("小数点位置" + notPositive + "-1")},
  };
}

// Maps the SettingsRefusal box number to the input's field: 0 to 4 are the numbers, 5 and 6 the
// extensions, and anything above is the editor. kFileExtBox, 6, lands in extensions[1].
void SetBox(SettingsInput& input, int box, const std::string& text) {
  if (box < 5)
    input.numbers[box] = text;
  else if (box < 7)
    input.extensions[box - 5] = text;
  else
    input.editorPath = text;
}

TEST_F(SettingsChecksTest, EachBoxInTheTable) {
  // The settings right after Initialise as texts, indexed by box number. There is no entry for the
  // editor box, so a refused editor case must not be put in the table: it would read past the end.
  const std::string resets[7] = {"5", "30", "3000", "3", "15000", "nc", "txt"};
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    // Boxes pile up in window, so without this a refused case would also count those of the cases
    // before it.
    window.boxes.clear();
    // An accepted case stores its text, for example a cut depth of 1 from "number 1". Starting the
    // session afresh brings back the 5 that the later refusals expect as reset text.
    session.Initialise({dir.string() + "/", "/usr/bin/xdg-open"});
    SettingsInput input = Input();
    SetBox(input, c.box, c.text);
    SettingsRefusal refusal;
    const bool stored = CheckAndStoreSettings(session, input, &refusal);
    if (c.message.empty()) {
      EXPECT_TRUE(stored);
      EXPECT_TRUE(window.boxes.empty());
      // An accepted input leaves the box number at -1, which is how a caller can tell that no box
      // was refused.
      EXPECT_EQ(refusal.box, -1);
      continue;
    }
    EXPECT_FALSE(stored);
    // ASSERT rather than EXPECT, because the lines below index the first box and must not run on
    // an empty list.
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].title, "設定-ケルモ");
    EXPECT_EQ(window.boxes[0].style, 4112);
    EXPECT_EQ(window.boxes[0].text, c.message);
    EXPECT_EQ(refusal.box, c.box);
    // The reset text is the stored setting, not the text just refused.
    EXPECT_EQ(refusal.resetText, resets[c.box]);
    // Nothing is stored.
    EXPECT_EQ(session.settings.CutDepth, 5);
    EXPECT_EQ(session.settings.AbsoRowLimit, 15000);
    EXPECT_EQ(session.settings.DataExtension, "nc");
  }
}

// Three boxes are wrong at once, and only the data extension is reported: the check stops at its
// first fault, and the extensions come before the numbers although their box numbers are higher.
TEST_F(SettingsChecksTest, ExtensionsAreCheckedBeforeNumbers) {
  SettingsInput input = Input();
  input.extensions[0] = "NC";
  input.numbers[0] = "0";
  input.extensions[1] = "";
  SettingsRefusal refusal;
  EXPECT_FALSE(CheckAndStoreSettings(session, input, &refusal));
  // Comparing the whole list also proves that the other two faults showed no box of their own.
  EXPECT_EQ(window.Texts(),
            std::vector<std::string>{"データ拡張子 に英字小文字以外の文字が含まれています。⇒NC\r\n"
                                     "入力し直して下さい。"});
  EXPECT_EQ(refusal.box, kDataExtBox);

  // The number boxes in their order: the first faulty one is reported.
  window.boxes.clear();
  // A fresh input drops the two bad extensions, which would otherwise be reported again before any
  // number.
  input = Input();
  // The faults differ in kind, one no number and one not positive, so the result shows that box
  // order decides and not the kind of fault: box 1 is reported.
  input.numbers[2] = "abc";
  input.numbers[1] = "0";
  EXPECT_FALSE(CheckAndStoreSettings(session, input, &refusal));
  ASSERT_EQ(window.boxes.size(), 1u);
  EXPECT_EQ(refusal.box, 1);
  EXPECT_EQ(refusal.resetText, "30");
}

// Settings that differ from the initial ones tell the two possible sources apart: the reset text
// must be 12 and "doc", not the initial 5 and "txt".
TEST_F(SettingsChecksTest, ResetTextIsTheStoredSetting) {
  session.settings.CutDepth = 12;
  session.settings.FileExtension = "doc";
  SettingsInput input = Input();
  input.numbers[0] = "-1";
  SettingsRefusal refusal;
  EXPECT_FALSE(CheckAndStoreSettings(session, input, &refusal));
  EXPECT_EQ(refusal.resetText, "12");
  input = Input();
  input.extensions[1] = "";
  EXPECT_FALSE(CheckAndStoreSettings(session, input, &refusal));
  EXPECT_EQ(refusal.box, kFileExtBox);
  EXPECT_EQ(refusal.resetText, "doc");
}

// The steps build on each other: the path accepted last is the one that later refusals offer as
// reset text, so their order matters.
TEST_F(SettingsChecksTest, EditorMustBeAnExistingOrdinaryFileUnlessEmpty) {
  const std::string notFound =
      "エディタ名 で指定したファイルが見つかりません。\r\n入力し直して下さい。";
  session.settings.EditorPath = "/usr/bin/xdg-open";
  SettingsInput input = Input();
  SettingsRefusal refusal;

  // An empty path is a valid choice and replaces the stored editor; it does not mean "leave as it
  // is".
  input.editorPath = "";
  EXPECT_TRUE(CheckAndStoreSettings(session, input, &refusal));
  EXPECT_EQ(session.settings.EditorPath, "");

  input.editorPath = WriteFile("editor", "#!/bin/sh\n");
  EXPECT_TRUE(CheckAndStoreSettings(session, input, &refusal));
  EXPECT_EQ(session.settings.EditorPath, input.editorPath);
  EXPECT_TRUE(window.boxes.empty());

  // Taken before the refused attempts, so the comparison below shows which path is offered back.
  const std::string stored = session.settings.EditorPath;
  input.editorPath = (dir / "missing-editor").string();
  EXPECT_FALSE(CheckAndStoreSettings(session, input, &refusal));
  ASSERT_EQ(window.boxes.size(), 1u);
  EXPECT_EQ(window.boxes[0].style, 4096);
  EXPECT_EQ(window.boxes[0].text, notFound);
  EXPECT_EQ(refusal.box, kEditorBox);
  EXPECT_EQ(refusal.resetText, stored);

  // The path exists, so a test for existence alone would accept it; only an ordinary file counts.
  input.editorPath = dir.string();  // a folder
  EXPECT_FALSE(CheckAndStoreSettings(session, input, &refusal));
  // The boxes are not cleared between these refusals, so the newest one is read from the back.
  EXPECT_EQ(window.boxes.back().style, 4096);

  // A file name of 300 bytes is longer than the system allows, so the lookup itself fails instead
  // of finding nothing. The system's error text then goes in front of the usual message, and the
  // box has another style.
  input.editorPath = (dir / std::string(300, 'e')).string();
  EXPECT_FALSE(CheckAndStoreSettings(session, input, &refusal));
  EXPECT_EQ(window.boxes.back().style, 4112);
  EXPECT_EQ(window.boxes.back().text, std::string(SystemText(ENAMETOOLONG)) + "\r\n" + notFound);

  // Without the editor box (the command line) the path is not looked at.
  window.boxes.clear();
  input.editorPath = (dir / "missing-editor").string();
  // The same missing path that was refused above now passes, so the switch alone makes the
  // difference.
  input.checkEditor = false;
  EXPECT_TRUE(CheckAndStoreSettings(session, input, &refusal));
  EXPECT_TRUE(window.boxes.empty());
}

// The two tick boxes are not stored as plain 0 and 1. A changed box stores a pending mark, 2 for 1
// unticked and 3 for 0 ticked, while an unchanged box keeps its value.
TEST_F(SettingsChecksTest, WriteBackStoresEverythingAndMarksChangedOptions) {
  SettingsInput input = Input();
  EXPECT_TRUE(input.headTail);
  EXPECT_TRUE(input.programNumber);
  EXPECT_EQ(input.numbers[4], "15000");
  input.headTail = false;  // untick: 1 becomes 2
  input.numbers[0] = "7";
  input.numbers[1] = "45";
  input.numbers[2] = "5000";
  input.numbers[3] = "4";
  input.numbers[4] = "200";
  input.extensions[0] = "tap";
  input.extensions[1] = "h";
  // The refusal argument may be left out when the caller does not need the box or its reset text.
  ASSERT_TRUE(CheckAndStoreSettings(session, input));
  // A reference, not a copy: the checks further down read the settings as later stores leave them.
  const Settings& s = session.settings;
  EXPECT_EQ(s.HeadTailCharOption, 2);
  EXPECT_EQ(s.ProgramNumberCharOption, 1);  // untouched: stays
  EXPECT_EQ(s.CutDepth, 7);
  EXPECT_EQ(s.PlungeFeed, 45);
  EXPECT_EQ(s.RapidFeed, 5000);
  EXPECT_EQ(s.DecimalPointPosition, 4);
  EXPECT_EQ(s.AbsoRowLimit, 200);
  EXPECT_EQ(s.DataExtension, "tap");
  EXPECT_EQ(s.FileExtension, "h");

  // A pending mark reads as the state it leads to.
  EXPECT_FALSE(LoadSettingsInput(s).headTail);
  // Set directly to 0 to replace the pending 2 and reach the opposite change, from unticked to
  // ticked.
  session.settings.HeadTailCharOption = 0;
  session.settings.ProgramNumberCharOption = 0;
  input = Input();
  input.headTail = true;  // tick: 0 becomes 3
  ASSERT_TRUE(CheckAndStoreSettings(session, input));
  EXPECT_EQ(s.HeadTailCharOption, 3);
  EXPECT_EQ(s.ProgramNumberCharOption, 0);
  EXPECT_TRUE(LoadSettingsInput(s).headTail);
  // Numbers are stored as rounded whole numbers.
  input = Input();
  // Blanks and an exponent are accepted, and the value 10 is stored rather than the text.
  input.numbers[0] = " 1e1 ";
  ASSERT_TRUE(CheckAndStoreSettings(session, input));
  EXPECT_EQ(s.CutDepth, 10);
}

// One text for one field of the general profile. The member pointer lets a single loop fill
// different fields; the rapid rates are an array and cannot be named that way, hence the null
// case.
struct GeneralCase {
  const char* name;
  std::optional<std::string> SettingsInput::*field;  // nullptr: a rapid rate, X
  std::string text;
  std::string message;  // empty: accepted
};

TEST_F(SettingsChecksTest, TheGeneralProfilesValuesRefuseWhatNoMachineHas) {
  // Zero is excluded here but 100 is allowed. "1e400" is too large for a double and gets this same
  // message.
  const std::string range = " には0超過100以下の数値を入力して下さい。⇒";
  // Zero is allowed here, unlike for the peck values; "nan" is refused as lying outside the range.
  const std::string seconds = " には0以上3600以下の数値を入力して下さい。⇒";
  // Either all three numbers or an empty box: a gap as in "1,,3" is refused and not taken as one
  // unknown axis.
  const std::string position = " は X,Y,Z の三つの数値で入力して下さい(空欄は不明)。⇒";
  const std::vector<GeneralCase> cases = {
      {"rapid rate", nullptr, "6000", ""},
      {"rapid rate empty takes RapidFeed", nullptr, "", ""},
      {"rapid rate zero", nullptr, "0",
       EnterAgain("X軸早送り速度 にはゼロ超過の整数を入力して下さい。⇒0")},
      {"rapid rate fraction", nullptr, "1.5",
       EnterAgain("X軸早送り速度 にはゼロ超過の整数を入力して下さい。⇒1.5")},
      {"peck return", &SettingsInput::peckReturn, "0.3", ""},
      {"peck return zero", &SettingsInput::peckReturn, "0", EnterAgain("戻り量" + range + "0")},
      {"peck return huge", &SettingsInput::peckReturn, "1e400",
       EnterAgain("戻り量" + range + "1e400")},
      {"clearance text", &SettingsInput::peckClearance, "abc",
       EnterAgain("逃げ量" + range + "abc")},
      {"tool change zero", &SettingsInput::toolChangeSeconds, "0", ""},
      {"tool change negative", &SettingsInput::toolChangeSeconds, "-1",
       EnterAgain("工具交換時間(秒)" + seconds + "-1")},
      {"spindle start nan", &SettingsInput::spindleStartSeconds, "nan",
       EnterAgain("主軸起動時間(秒)" + seconds + "nan")},
      {"start position", &SettingsInput::startPosition, "1,-2.5,300", ""},
      {"start position unknown", &SettingsInput::startPosition, "", ""},
      {"two numbers", &SettingsInput::startPosition, "1,2",
       EnterAgain("開始位置" + position + "1,2")},
      {"four numbers", &SettingsInput::startPosition, "1,2,3,4",
       EnterAgain("開始位置" + position + "1,2,3,4")},
      {"an empty one", &SettingsInput::referencePosition, "1,,3",
       EnterAgain("原点位置" + position + "1,,3")},
      {"beyond any machine", &SettingsInput::referencePosition, "1e9,0,0",
       EnterAgain("原点位置" + position + "1e9,0,0")},
  };
  for (const GeneralCase& c : cases) {
    SCOPED_TRACE(c.name);
    window.boxes.clear();
    session.Initialise({dir.string() + "/", "/usr/bin/xdg-open"});
    // Sets the record to its defaults explicitly, a peck return of 0.6 and no known start, because
    // the checks after a refusal compare with exactly these.
    session.settings.General = GeneralSettings{};
    SettingsInput input = Input();
    if (c.field)
      input.*c.field = c.text;
    else
      input.rapidRates[0] = c.text;
    // The general values go through the same call as the ordinary boxes, so one refused value
    // keeps the whole input from being stored.
    const bool stored = CheckAndStoreSettings(session, input);
    if (c.message.empty()) {
      EXPECT_TRUE(stored);
      EXPECT_TRUE(window.boxes.empty());
      continue;
    }
    EXPECT_FALSE(stored);
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].title, "設定-ケルモ");
    EXPECT_EQ(window.boxes[0].text, c.message);
    // Nothing is stored.
    EXPECT_EQ(session.settings.General.PeckReturn, 0.6);
    EXPECT_FALSE(session.settings.General.StartKnown);
  }
}

// Only some of the general fields are filled in; those left alone must keep their values in the
// record.
TEST_F(SettingsChecksTest, TheGeneralProfilesValuesAreStoredAsGiven) {
  SettingsInput input = Input();
  input.profile = kProfileGeneral;
  input.rapidRates[2] = "1000";
  input.peckReturn = "0.3";
  input.startPosition = "1,-2.5,300";
  input.calculatorInput = true;
  input.restartRetract = kRetractG53;
  ASSERT_TRUE(CheckAndStoreSettings(session, input));
  const GeneralSettings& g = session.settings.General;
  EXPECT_EQ(session.settings.ReadingProfile, kProfileGeneral);
  // Only the Z rate was entered; the other two stay at 0, the value that stands for no rate of
  // their own.
  EXPECT_EQ(g.RapidRate, (std::array<std::int32_t, 3>{0, 0, 1000}));
  EXPECT_EQ(g.PeckReturn, 0.3);
  EXPECT_EQ(g.PeckClearance, 0.25);  // untouched
  EXPECT_TRUE(g.StartKnown);
  EXPECT_EQ(g.StartPosition, (std::array<double, 3>{1, -2.5, 300}));
  EXPECT_FALSE(g.ReferenceKnown);
  EXPECT_TRUE(g.CalculatorInput);
  EXPECT_EQ(g.RestartRetract, kRetractG53);
  // Read back as the window shows it.
  const SettingsInput shown = LoadSettingsInput(session.settings);
  EXPECT_EQ(shown.profile, kProfileGeneral);
}

// The window shows the record's values as texts and stores them again with its OK: every
// value comes back as it was, also one that "0.000" would round.
TEST_F(SettingsChecksTest, TheGeneralValuesShownReadBackToTheSameRecord) {
  // Values picked to break a short text form: 1.0 / 3 has no finite decimal, 1e-7 would read as
  // 0.000, and -400.0005 needs a fourth decimal. The Y rate of 0 has to survive as an empty text.
  GeneralSettings odd;
  odd.CalculatorInput = true;
  odd.BlockSkip = true;
  odd.RapidRate = {12000, 0, 7};
  odd.PeckReturn = 0.6125;
  odd.PeckClearance = 1.0 / 3;
  odd.ToolChangeSeconds = 6.5;
  odd.SpindleStartSeconds = 1e-7;
  odd.StartKnown = true;
  odd.StartPosition = {-400.0005, 0, 99999.9999};
  odd.RestartRetract = kRetractG53;
  // The default record takes part as well, since its unknown positions are shown as empty texts
  // and must come back as unknown.
  for (const GeneralSettings& g : {GeneralSettings{}, odd}) {
    session.settings.General = g;
    // Two loads are needed: Input fills the ordinary boxes, and LoadGeneralInput then adds the
    // texts of the general profile.
    SettingsInput input = Input();
    LoadGeneralInput(session.settings, input);
    // Wiped between load and store, so that equal values below can only have come through the
    // texts.
    session.settings.General = GeneralSettings{};
    session.settings.General.ReferenceKnown = true;  // overwritten: the input names all
    ASSERT_TRUE(CheckAndStoreSettings(session, input));
    const GeneralSettings& back = session.settings.General;
    EXPECT_EQ(back.CalculatorInput, g.CalculatorInput);
    EXPECT_EQ(back.BlockSkip, g.BlockSkip);
    EXPECT_EQ(back.RapidRate, g.RapidRate);
    // Compared exactly, without a tolerance: the text must carry enough digits to give back the
    // same double.
    EXPECT_EQ(back.PeckReturn, g.PeckReturn);
    EXPECT_EQ(back.PeckClearance, g.PeckClearance);
    EXPECT_EQ(back.ToolChangeSeconds, g.ToolChangeSeconds);
    EXPECT_EQ(back.SpindleStartSeconds, g.SpindleStartSeconds);
    EXPECT_EQ(back.StartKnown, g.StartKnown);
    EXPECT_EQ(back.StartPosition, g.StartPosition);
    EXPECT_EQ(back.ReferenceKnown, g.ReferenceKnown);
    EXPECT_EQ(back.RestartRetract, g.RestartRetract);
  }
  // The defaults as a user reads them.
  session.settings.General = GeneralSettings{};
  SettingsInput shown;
  LoadGeneralInput(session.settings, shown);
  // A rate of 0 is shown as an empty box, since a typed "0" would be refused.
  EXPECT_EQ(shown.rapidRates[0], "");
  // Three decimals are the usual form; more digits appear only where these would lose part of the
  // value, as with the odd record above.
  EXPECT_EQ(shown.peckReturn, "0.600");
  EXPECT_EQ(shown.peckClearance, "0.250");
  EXPECT_EQ(shown.toolChangeSeconds, "0.000");
  EXPECT_EQ(shown.startPosition, "");
}

// The dialog's own check names the box it refuses, in GeneralBox numbering, and stores
// nothing.
TEST_F(SettingsChecksTest, TheGeneralCheckAloneNamesTheBoxAndStoresNothing) {
  using Field = std::optional<std::string> SettingsInput::*;
  // One bad text for each box of the general profile. An empty spindle start time is refused,
  // whereas an empty rapid rate or position is accepted.
  const struct {
    int box;
    Field field;  // nullptr: the rapid rate of axis box - kBoxRapidX
    const char* text;
  } cases[] = {
      {kBoxRapidX, nullptr, "0"},
      {kBoxRapidY, nullptr, "1.5"},
      {kBoxRapidZ, nullptr, "z"},
      {kBoxPeckReturn, &SettingsInput::peckReturn, "0"},
      {kBoxPeckClearance, &SettingsInput::peckClearance, "101"},
      {kBoxToolChangeSeconds, &SettingsInput::toolChangeSeconds, "-1"},
      {kBoxSpindleStartSeconds, &SettingsInput::spindleStartSeconds, ""},
      {kBoxStartPosition, &SettingsInput::startPosition, "1,2"},
      {kBoxReferencePosition, &SettingsInput::referencePosition, "1,2,x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    window.boxes.clear();
    SettingsInput input;
    // The general texts alone are enough here, as this check does not look at the ordinary boxes.
    LoadGeneralInput(session.settings, input);
    input.startPosition = "5,5,5";  // a good value before the bad one: not stored either
    if (c.field)
      input.*c.field = c.text;
    else
      input.rapidRates[c.box - kBoxRapidX] = c.text;
    // Made anew for each case, so a box number left by the case before cannot pass for this one's.
    SettingsRefusal refusal;
    EXPECT_FALSE(CheckGeneralInput(session, input, &refusal));
    EXPECT_EQ(refusal.box, c.box);
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].title, "設定-ケルモ");
    EXPECT_FALSE(session.settings.General.StartKnown);
  }
  // Even an input that passes is only checked: StartKnown stays false, and storing is left to
  // CheckAndStoreSettings.
  SettingsInput good;
  LoadGeneralInput(session.settings, good);
  good.startPosition = "5,5,5";
  EXPECT_TRUE(CheckGeneralInput(session, good));
  EXPECT_FALSE(session.settings.General.StartKnown);
}

}  // namespace
}  // namespace kerumo::test
