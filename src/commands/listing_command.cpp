#include <array>

#include "analyser/analyser.h"
#include "analyser/observer.h"
#include "analyser/run.h"
#include "commands/commands.h"

namespace kerumo {

namespace {

constexpr int kColumns = 6;
constexpr std::array<int, kColumns> kColumnWidths = {1000, 2500, 1000, 1000, 1000, 1000};
constexpr int kListingWidth = 8000;
constexpr int kListingHeight = 2900;
// A freshly loaded grid has the two fixed rows and one row for data.
constexpr int kDesignedRows = 3;

// Grid row of a line: pages of `limit` lines in rows 2 to limit + 1.
int RowOfLine(std::int32_t lineNumber, std::int32_t limit) {
  const std::int32_t remainder = lineNumber % limit;
  return remainder == 0 ? limit + 1 : remainder + 1;
}

// Writes line text into a cell; pure ASCII goes in as read, without a decoded copy.
void SetLineCell(ListingWindow& w, int row, int column, const std::string& bytes) {
  for (const char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      w.SetCell(row, column, Cp932ToUtf8(bytes));
      return;
    }
  }
  w.SetCell(row, column, bytes);
}

void ListingCommand(Session& s) {
  if (!CheckNcFile(s, kClosingListing)) return;
  ApplyCharOptions(s.settings, s.tables);
  s.tables.SetAnalysisMode(kModeListing);

  ListingWindow& w = *s.listing;
  w.Show();
  w.SetCaption(Fill(command_msg::kListingCaption, "file"_h = s.boxes.Text1[0]));
  w.SetBounds(s.window->LeftTwips(), s.window->TopTwips(), kListingWidth, kListingHeight);

  if (w.Rows() < kDesignedRows) w.SetRows(kDesignedRows);
  for (int c = 0; c < kColumns; ++c) w.CentreFixedCells(c);
  for (int c = 0; c < kColumns; ++c)
    w.SetColumnWidth(c, kColumnWidths[static_cast<std::size_t>(c)]);
  w.SetCell(0, 0, command_msg::kListingLineHeading);
  w.SetCell(0, 1, command_msg::kListingDataHeading);
  w.SetCell(0, 2, s.tables.SymbolTable[kSymX]);
  w.SetCell(0, 3, s.tables.SymbolTable[kSymY]);
  w.SetCell(0, 4, s.tables.SymbolTable[kSymZ]);
  w.SetCell(0, 5, command_msg::kListingRadiusHeading);
  w.SetCell(1, 0, command_msg::kListingStartRow);

  AnalyseNcProgram(s);
  if (s.boxes.Text2[10].empty()) s.Message(command_msg::kListingStopped, kStyleFault);
  s.tables.SetAnalysisMode(kModeTime);
}

}  // namespace

void RunListingCommand(Session& s) {
  RunGuarded(s, kClosingListing, [&s] { ListingCommand(s); });
}

void AddAbsoRow(Run& run) {
  Session& s = run.s;
  const AnalysisState& st = run.st;
  ListingWindow& w = *s.listing;

  // Row 1 changes only at the origin-setting line: after the first line of the run it is
  // rewritten only where it differs. The first line writes it whatever it holds, so no
  // origin line of an earlier listing stays in it.
  Run::ListedStartRow& last = run.listedStartRow;
  const bool unchangedSince = last.valid;
  last.valid = true;
  const std::string& origin = st.texts.OriginLineText;
  if (!(unchangedSince && last.origin == origin)) {
    SetLineCell(w, 1, 1, origin);
    last.origin = origin;
  }
  for (int a = kAxisX; a <= kAxisZ; ++a) {
    const double start = st.axes[static_cast<std::size_t>(a)].StartPosition;
    double& written = last.start[static_cast<std::size_t>(a)];
    if (unchangedSince && written == start) continue;
    w.SetCell(1, 2 + a, Format000(start));
    written = start;
  }

  const std::int32_t limit = s.settings.AbsoRowLimit;
  const int r = RowOfLine(st.counters.LineNumber, limit);
  w.SetRows(r + 1);

  // Row r may still hold a line of the previous page (or of an earlier listing): every
  // cell is written, the ones this line has no value for as empty.
  w.SetCell(r, 0, Decimal(st.counters.LineNumber));
  SetLineCell(w, r, 1, st.texts.LineText);
  const std::uint8_t motion = st.bytes.MotionMode;
  const std::string empty;
  for (int a = kAxisX; a <= kAxisZ; ++a) {
    if (motion < kMotionNone)
      w.SetCell(r, 2 + a, Format000(st.axes[static_cast<std::size_t>(a)].CurrentPosition));
    else
      w.SetCell(r, 2 + a, empty);
  }
  if (motion == kMotionCw || motion == kMotionCcw)
    w.SetCell(r, 5, Format000(st.numbers.values.ArcRadius));
  else
    w.SetCell(r, 5, empty);

  if (r == limit + 1) {
    const int answer =
        s.Message(Fill(command_msg::kListingNextRows, "rows"_h = Decimal(limit)), kStyleQuestion);
    if (answer == kAnswerNo) s.boxes.Text2[10].clear();
  }

  if (s.observer) s.observer->OnRowAdded(st, r);
}

}  // namespace kerumo
