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

}  // namespace

void RunListingCommand(Session& s) {
  if (!CheckNcFile(s, kClosingListing)) return;
  ApplyCharOptions(s.settings, s.tables);
  s.tables.SetAnalysisMode(kModeListing);

  ListingWindow& w = *s.listing;
  w.Show();
  w.SetCaption("アブソ-ケルモ　" + s.boxes.Text1[0]);
  w.SetBounds(s.window->LeftTwips(), s.window->TopTwips(), kListingWidth, kListingHeight);

  if (w.Rows() < kDesignedRows) w.SetRows(kDesignedRows);
  for (int c = 0; c < kColumns; ++c) w.CentreFixedCells(c);
  for (int c = 0; c < kColumns; ++c)
    w.SetColumnWidth(c, kColumnWidths[static_cast<std::size_t>(c)]);
  w.SetCell(0, 0, "行");
  w.SetCell(0, 1, "データ");
  w.SetCell(0, 2, s.tables.SymbolTable[kSymX]);
  w.SetCell(0, 3, s.tables.SymbolTable[kSymY]);
  w.SetCell(0, 4, s.tables.SymbolTable[kSymZ]);
  w.SetCell(0, 5, "半径");
  w.SetCell(1, 0, "開始位置");

  AnalyseNcProgram(s);
  if (s.boxes.Text2[10].empty()) s.Message("アブソ座標の表示は中断されました。", kStyleFault);
  s.tables.SetAnalysisMode(kModeTime);
}

void AddAbsoRow(Run& run) {
  Session& s = run.s;
  const AnalysisState& st = run.st;
  ListingWindow& w = *s.listing;

  if (!st.texts.OriginLineText.empty()) w.SetCell(1, 1, Cp932ToUtf8(st.texts.OriginLineText));
  for (int a = kAxisX; a <= kAxisZ; ++a)
    w.SetCell(1, 2 + a, Format000(st.axes[static_cast<std::size_t>(a)].StartPosition));

  const std::int32_t limit = s.settings.AbsoRowLimit;
  const int r = RowOfLine(st.counters.LineNumber, limit);
  w.SetRows(r + 1);

  // Row r may still hold a line of the previous page (or of an earlier listing): every
  // cell is written, the ones this line has no value for as empty.
  std::array<std::string, kColumns> cells;
  cells[0] = Decimal(st.counters.LineNumber);
  cells[1] = Cp932ToUtf8(st.texts.LineText);
  const std::uint8_t motion = st.bytes.MotionMode;
  if (motion < kMotionNone) {
    for (int a = kAxisX; a <= kAxisZ; ++a)
      cells[static_cast<std::size_t>(2 + a)] =
          Format000(st.axes[static_cast<std::size_t>(a)].CurrentPosition);
  }
  if (motion == kMotionCw || motion == kMotionCcw)
    cells[5] = Format000(st.numbers.values.ArcRadius);
  for (int c = 0; c < kColumns; ++c) w.SetCell(r, c, cells[static_cast<std::size_t>(c)]);

  if (r == limit + 1) {
    const int answer = s.Message("次の" + Decimal(limit) + "行を表示しますか。？", kStyleQuestion);
    if (answer == kAnswerNo) s.boxes.Text2[10].clear();
  }

  if (s.observer) s.observer->OnRowAdded(st, r);
}

}  // namespace kerumo
