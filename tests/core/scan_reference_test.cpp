// SPDX-License-Identifier: MIT
// The fast line scan against the plain reference: the same boxes, words, values and
// carried state on lines written to reach each rule, and on random lines under random
// tables and settings.
#include "scan_reference.h"

#include <gtest/gtest.h>

#include <random>

namespace kerumo {
namespace {

using scanref::ScanInput;

Session StartedSession() {
  Session s;
  s.Initialise({"/tmp/", ""});
  return s;
}

void ExpectSame(const Session& s, const ScanInput& in) {
  const scanref::ScanOutcome reference = scanref::ScanWithReference(s, in);
  const scanref::ScanOutcome fast = scanref::ScanWithAnalyser(s, in);
  EXPECT_EQ(fast, reference) << "line '" << in.line << "'\nfast: " << scanref::Describe(fast)
                             << "\nreference: " << scanref::Describe(reference);
}

// Each line reaches one rule (or passes); the carried state is that after the program's
// head and its number, unless the line says otherwise.
struct RuleCase {
  const char* line;
  int headCount = 1, programSeen = 1;
  std::vector<bool> no{};
};
std::vector<RuleCase> RuleCases() {
  return {
      {"X10Y-2.5"},
      {"X-"},
      {"X+-1"},
      {"X1.2.3"},
      {"G1.5"},
      {"(ABC)(DEF)"},
      {"(AB(C)"},
      {"(ABC"},
      {"X1)"},
      {"(\x82\xa0)"},
      {"X1\t"},
      {"\x82"},
      {"%", 0, 0},
      {"O12", 1, 0},
      {"O", 1, 0},
      // The number missing, found where a plain word ends the line.
      {"OX1", 1, 0},
      {"OG1", 1, 0},
      {" O12", 1, 0},
      {"X1", 1, 0},
      {" %", 0, 0},
      {"X%", 0, 0},
      {"%", 2},
      {"  ", 2},
      {"X1", 2},
      {"O5", 1, 1},
      {"N10"},
      {"N10", 1, 1, {true}},
      {"N10", 1, 1, {false, true}},
      {"X 10"},
      {"G90G90"},
      {"G92X0Y0Z0"},
      {"G4G40G80"},
      {"G17G18"},
      {"F0"},
      {"F5"},
      {"F05"},
      {"F10F20"},
      {"X1000"},
      {"X.5Y2.I1000"},
      {"G00001X123456789012345678901234567890"},
      {"X1.23456789012345678901"},
      {"M3S1000P5"},
      {"1"},
      {"-"},
      {"."},
      {"x1"},
      {"#1"},
      {""},
      {"G"},
      {"G-1"},
      {"Y.K-.J+0"},
      {"G91G1X-10.F100"},
  };
}

ScanInput RuleInput(const RuleCase& c) {
  ScanInput in;
  in.line = c.line;
  in.number = 7;
  in.headCount = c.headCount;
  in.programSeen = c.programSeen;
  in.programText = std::string(c.programSeen ? "1" : "");
  in.noAnswers = c.no;
  return in;
}

TEST(ScanReferenceTest, EveryRuleAgreesWithThePlainScan) {
  const Session s = StartedSession();
  for (const RuleCase& c : RuleCases()) ExpectSame(s, RuleInput(c));
}

// A random line: mostly words of the program's alphabet, with now and then a character the
// rules stop at.
std::string RandomLine(std::mt19937& rng) {
  static const std::string kAlphabet = "GXYZIJKFMSNOP%()+-.0123456789   ";
  static const std::string kRare = "#;abx\t\x7f\x82\xa0\xe9";
  std::uniform_int_distribution<int> length(0, 40), pick(0, 99);
  std::string line;
  for (int n = length(rng); n > 0; --n) {
    const int p = pick(rng);
    if (p < 3)
      line += kRare[static_cast<std::size_t>(pick(rng)) % kRare.size()];
    else if (p < 60)
      line += kAlphabet[static_cast<std::size_t>(pick(rng)) % kAlphabet.size()];
    else
      line += static_cast<char>('0' + pick(rng) % 10);
  }
  return line;
}

// A random line of words as programs write them: a letter, a sign now and then, digits with
// a point now and then, a blank now and then.
std::string RandomWords(std::mt19937& rng) {
  std::uniform_int_distribution<int> count(0, 8), pick(0, 99);
  std::string line;
  for (int n = count(rng); n > 0; --n) {
    line += "GGXYZIJKFMS"[pick(rng) % 11];
    if (pick(rng) < 30) line += pick(rng) < 50 ? '-' : '+';
    for (int d = pick(rng) % 6; d > 0; --d) line += static_cast<char>('0' + pick(rng) % 10);
    if (pick(rng) < 40) {
      line += '.';
      for (int d = pick(rng) % 5; d > 0; --d) line += static_cast<char>('0' + pick(rng) % 10);
    }
    if (pick(rng) < 20) line += ' ';
    if (pick(rng) < 5) line += "(NOTE)";
  }
  return line;
}

// A few letters of the lines' alphabet made undecided or forbidden.
void ChangeSomeLetters(Tables& tables, std::mt19937& rng) {
  std::uniform_int_distribution<int> pick(0, 99);
  for (int k = pick(rng) % 4; k > 0; --k) {
    const char letter = "GXYZFMSNO%()"[pick(rng) % 12];
    tables.Class(pick(rng) % 4, static_cast<unsigned char>(letter)) =
        static_cast<std::uint8_t>(pick(rng) % 3);
  }
}

TEST(ScanReferenceTest, RandomLinesAgreeUnderRandomTablesAndSettings) {
  std::mt19937 rng(20261220);
  std::uniform_int_distribution<int> pick(0, 99);
  const Session started = StartedSession();
  int stopped = 0, passed = 0;
  for (int round = 0; round < 20000; ++round) {
    Session s;
    s.settings = started.settings;
    s.tables = started.tables;
    s.settings.HeadTailCharOption = pick(rng) < 80 ? 1 : 0;
    s.settings.ProgramNumberCharOption = pick(rng) < 80 ? 1 : 0;
    s.settings.DecimalPointPosition = pick(rng) % 7;
    s.tables.CodeTable[kCodeShortFeed] = pick(rng) < 50 ? 0 : 1;
    ChangeSomeLetters(s.tables, rng);
    ScanInput in;
    in.line = pick(rng) < 50 ? RandomLine(rng) : RandomWords(rng);
    in.number = 1 + pick(rng);
    in.headCount = pick(rng) < 70 ? 1 : pick(rng) % 3;
    in.programSeen = pick(rng) < 70 ? 1 : pick(rng) % 2;
    in.programText = in.programSeen && pick(rng) < 80 ? "12" : "";
    in.originText = pick(rng) < 30 ? "G92X0Y0Z0" : "";
    in.feedRate = pick(rng) < 50 ? 100 : 0;
    for (int q = 0; q < 4; ++q) in.noAnswers.push_back(pick(rng) < 20);
    const scanref::ScanOutcome reference = scanref::ScanWithReference(s, in);
    const scanref::ScanOutcome fast = scanref::ScanWithAnalyser(s, in);
    ASSERT_EQ(fast, reference) << "round " << round << " line '" << in.line
                               << "'\nfast: " << scanref::Describe(fast)
                               << "\nreference: " << scanref::Describe(reference);
    (reference.ok ? passed : stopped) += 1;
  }
  // Both outcomes must be common, or the comparison says little.
  EXPECT_GT(passed, 2000);
  EXPECT_GT(stopped, 2000);
}

// The line as a run reads it, where it lies in the input's buffer, the buffer's first read
// ending anywhere in it or just past it: the reference's outcome on the line, the line
// settled whole and the next line read after it. A line too long shows that fault alone,
// whatever the scan met first.
void ExpectSameInPlace(const Session& s, const ScanInput& in, std::size_t first) {
  const scanref::InPlaceOutcome got = scanref::ScanInPlace(s, in, first);
  const std::string where =
      "line '" + in.line + "' first read " + std::to_string(first) + "\nin place: ";
  if (in.line.size() > 254) {
    const std::vector<std::pair<int, std::string>> tooLong = {
        {kStyleFault, Fill(msg::kLineTooLong, "n"_h = std::to_string(in.number))}};
    EXPECT_FALSE(got.scan.ok) << where << scanref::Describe(got.scan);
    EXPECT_EQ(got.scan.boxes, tooLong) << where << scanref::Describe(got.scan);
    return;
  }
  const scanref::ScanOutcome reference = scanref::ScanWithReference(s, in);
  EXPECT_EQ(got.scan, reference) << where << scanref::Describe(got.scan)
                                 << "\nreference: " << scanref::Describe(reference);
  if (!got.scan.ok) return;
  EXPECT_EQ(got.line, in.line) << where;
  EXPECT_EQ(got.next, "X1") << where;
}

TEST(ScanReferenceTest, LinesReadInPlaceAgreeWhereverTheBufferEnds) {
  const Session s = StartedSession();
  std::vector<ScanInput> inputs;
  for (const RuleCase& c : RuleCases()) inputs.push_back(RuleInput(c));
  // Too long, with a fault, a question or a comment's open end before the length is known;
  // and at the limit.
  for (const std::string& line :
       {"X1.2.3" + std::string(250, ' '), "G1 $" + std::string(251, 'Y'),
        "(" + std::string(300, 'A'), "X1 (A" + std::string(250, '\x7f'),
        "G1X1" + std::string(251, '1'), "G1X1" + std::string(250, '1'),
        "G92X0Y0Z0" + std::string(245, ' '), std::string(127, '\x82') + std::string(127, '\xa0')}) {
    ScanInput in;
    in.line = line;
    in.number = 7;
    in.programText = "1";
    inputs.push_back(in);
  }
  for (const ScanInput& in : inputs)
    for (std::size_t first = 2; first <= in.line.size() + 3; ++first)
      ExpectSameInPlace(s, in, first);

  std::mt19937 rng(20261221);
  std::uniform_int_distribution<int> pick(0, 99);
  for (int round = 0; round < 3000; ++round) {
    // A few letters made undecided or forbidden, for the questions.
    Session changed;
    changed.settings = s.settings;
    changed.tables = s.tables;
    ChangeSomeLetters(changed.tables, rng);
    ScanInput in;
    in.line = pick(rng) < 50 ? RandomLine(rng) : RandomWords(rng);
    in.number = 1 + pick(rng);
    in.programText = "12";
    in.originText = pick(rng) < 30 ? "G92X0Y0Z0" : "";
    for (int q = 0; q < 4; ++q) in.noAnswers.push_back(pick(rng) < 20);
    ExpectSameInPlace(changed, in, 2 + static_cast<std::size_t>(pick(rng)) % (in.line.size() + 2));
  }
}

}  // namespace
}  // namespace kerumo
