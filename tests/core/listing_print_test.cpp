// SPDX-License-Identifier: MIT
// kerumo-cli prints each listed row straight from its line: the printed rows, plain and JSON,
// against the plain reference (the cells by Format000, joined by tabs or dumped by
// nlohmann-json), and the grid's form of the same row against the same cells.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "cli/output.h"
#include "commands/listing_row.h"
#include "platform/numbers.h"
#include "random_values.h"

namespace kerumo::test {
namespace {

using Cells = std::vector<std::string>;

// The cells a row of the line holds: the values only where the line has them.
Cells ReferenceCells(const AcceptedLine& line, const std::string& shown) {
  Cells cells{std::to_string(line.number), shown};
  for (std::size_t a = 0; a < 3; ++a)
    cells.push_back(line.motion < kMotionNone && line.known[a] ? Format000(line.end[a]) : "");
  const bool arc = line.motion == kMotionCw || line.motion == kMotionCcw;
  cells.push_back(arc ? Format000(line.radius) : "");
  return cells;
}

std::string PlainReference(const Cells& cells) {
  std::string row;
  for (std::size_t c = 0; c < cells.size(); ++c) row += (c > 0 ? "\t" : "") + cells[c];
  return row + "\n";
}

std::string JsonReference(const AcceptedLine& line, const Cells& cells) {
  nlohmann::ordered_json event;
  event["event"] = "row";
  event["line"] = line.number;
  event["cells"] = cells;
  return event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

// Texts a line may be shown as: escapes of every kind, a tab, long lines, decoded Japanese,
// and bytes that are no UTF-8 (replaced in JSON).
const std::vector<std::string> kTexts = {
    "",
    "%",
    "G02X1.5Y-2.Z0.I1.",
    "(\"quoted\" \\ back)",
    "a\tb\r\x01\x1f\x7f",
    "(日本語のコメント)ｶﾙﾓ",
    "\xff\xc3(",
    std::string(70, 'X'),
    std::string(3000, 'Y') + "\"",
};

struct Printed {
  std::string plain, json;
};

// Prints `count` random lines both ways; `rows` gets them, `expected` their references.
void PrintRandomLines(std::uint64_t seed, int count, Printed& rows, Printed& expected,
                      std::string* gridMismatch) {
  std::mt19937_64 rng(seed);
  std::uniform_int_distribution<int> motion(0, kMotionNone + 1), bit(0, 1);
  std::uniform_int_distribution<std::size_t> text(0, kTexts.size() - 1);
  std::uniform_int_distribution<std::int32_t> number(1, 2'147'483'647), small(1, 99'999);
  cli::Printer plain(rows.plain, false), json(rows.json, true);
  std::vector<char> grid;
  for (int i = 0; i < count; ++i) {
    AcceptedLine line;
    line.number = bit(rng) ? small(rng) : number(rng);
    line.motion = static_cast<std::uint8_t>(motion(rng));
    for (std::size_t a = 0; a < 3; ++a) {
      line.end[a] = RandomNumberValue(rng);
      line.known[a] = bit(rng) || bit(rng);
    }
    line.radius = RandomNumberValue(rng);
    const std::string& shown = kTexts[text(rng)];
    plain.ListingRow(line, shown);
    json.ListingRow(line, shown);
    const Cells cells = ReferenceCells(line, shown);
    expected.plain += PlainReference(cells);
    expected.json += JsonReference(line, cells);

    grid.resize(ListingRowRoom(shown));
    CellEnds ends{};
    const char* const end = WriteListingRow(grid.data(), line, shown, ends);
    Cells written;
    for (std::size_t c = 0, begin = 0; c < ends.size(); begin = ends[c++])
      written.emplace_back(grid.data() + begin, grid.data() + ends[c]);
    if (gridMismatch && gridMismatch->empty() &&
        (written != cells || ends[5] != static_cast<std::size_t>(end - grid.data())))
      *gridMismatch = PlainReference(written) + " instead of " + PlainReference(cells);
  }
  plain.Flush();
  json.Flush();
}

// The first line where two outputs differ, with the line before it.
std::string FirstDifference(const std::string& got, const std::string& expected) {
  std::size_t at = 0;
  while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
  if (at == got.size() && at == expected.size()) return "";
  const std::size_t from = expected.rfind('\n', at == 0 ? 0 : at - 1);
  const std::size_t begin = from == std::string::npos ? 0 : from + 1;
  return "got " + got.substr(begin, 200) + "\nexpected " + expected.substr(begin, 200);
}

// Past the output's flushing size many times, so rows also land across the buffer's growth.
TEST(ListingPrint, RowsAreThoseOfThePlainReference) {
  for (const std::uint64_t seed : {1u, 2u, 3u}) {
    Printed rows, expected;
    std::string gridMismatch;
    PrintRandomLines(seed, 60'000, rows, expected, &gridMismatch);
    EXPECT_EQ(FirstDifference(rows.plain, expected.plain), "") << "seed " << seed;
    EXPECT_EQ(FirstDifference(rows.json, expected.json), "") << "seed " << seed;
    EXPECT_EQ(gridMismatch, "") << "seed " << seed;
  }
}

}  // namespace
}  // namespace kerumo::test
