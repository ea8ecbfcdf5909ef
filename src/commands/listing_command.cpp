// SPDX-License-Identifier: MIT
#include <array>
#include <string>
#include <string_view>

#include "analyser/analyser.h"
#include "analyser/observer.h"
#include "commands/commands.h"
#include "commands/listing_row.h"
#include "platform/numbers.h"
#include "platform/text.h"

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

// The rows of the listing: one for every accepted line, in pages of AbsoRowLimit rows, and
// row 1 for the start position.
class ListingRows : public LineConsumer {
 public:
  ListingRows(Session& s, AnalysisObserver* observer)
      : s_(s), observer_(observer), rowsWanted_(s.listing->WantsListedRows()) {}

  bool OnLine(const AcceptedLine& line) override {
    Session& s = s_;
    ListingWindow& w = *s.listing;
    WriteStartRow(w, line);

    const std::int32_t limit = s.settings.AbsoRowLimit;
    const int r = RowOfLine(line.number, limit);

    // Row r may still hold a line of the previous page (or of an earlier listing): the whole
    // row is written, the cells this line has no value for as empty. The cells are written
    // one after another into one reused buffer and handed over in one call.
    if (rowsWanted_) {
      w.SetRows(r + 1);
      const std::string_view shown = ListingShown(line.text, decoded_);
      const std::size_t room = ListingRowRoom(shown);
      if (row_.size() < room) row_.resize(room);
      char* const base = row_.data();
      CellEnds ends{};
      const char* const end = WriteListingRow(base, line, shown, ends);
      w.SetRowText(r, std::string_view(base, static_cast<std::size_t>(end - base)), ends);
    }

    bool more = true;
    if (r == limit + 1) {
      const int answer =
          s.Message(Fill(command_msg::kListingNextRows, "rows"_h = Decimal(limit)), kStyleQuestion);
      if (answer == kAnswerNo) {
        s.MarkAborted();
        more = false;
      }
    }

    if (observer_) observer_->OnRowAdded(line, r);
    return more;
  }

 private:
  // Row 1 changes only at the origin-setting line: after the first line of the run it is
  // rewritten only where it differs. The first line writes it whatever it holds, so no
  // origin line of an earlier listing stays in it.
  void WriteStartRow(ListingWindow& w, const AcceptedLine& line) {
    const bool unchangedSince = written_;
    written_ = true;
    if (!(unchangedSince && SameBytes(origin_, line.originText))) {
      SetLineCell(w, 1, 1, line.originText);
      origin_ = line.originText;
    }
    for (int a = kAxisX; a <= kAxisZ; ++a) {
      const double start = line.startPosition[static_cast<std::size_t>(a)];
      double& written = start_[static_cast<std::size_t>(a)];
      if (unchangedSince && written == start) continue;
      // An unknown start is an empty cell, never 0.
      w.SetCell(1, 2 + a,
                line.startKnown[static_cast<std::size_t>(a)] ? Format000(start) : std::string());
      written = start;
    }
  }

  // Writes line text into a cell; pure ASCII goes in as read, without a decoded copy.
  void SetLineCell(ListingWindow& w, int row, int column, std::string_view bytes) {
    if (IsAscii(bytes))
      cell_.assign(bytes);
    else
      cell_ = Cp932ToUtf8(bytes);
    w.SetCell(row, column, cell_);
  }

  Session& s_;
  AnalysisObserver* observer_;
  const bool rowsWanted_;
  // Reused, so that a row costs no allocation of its own.
  std::string cell_;
  std::string decoded_;
  std::string row_;  // the row's cells, one after another
  // What the listing last wrote into row 1 during this run.
  bool written_ = false;
  std::string origin_;
  std::array<double, 3> start_{};
};

void ListingCommand(Session& s) {
  if (!CheckNcFile(s, kClosingListing)) return;
  ApplyCharOptions(s.settings, s.tables);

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

  ListingRows rows(s, s.observer);
  AnalyseNcProgram(s, kModeListing, &rows);
  if (s.boxes.Text2[10].empty()) s.Message(command_msg::kListingStopped, kStyleFault);
}

}  // namespace

void RunListingCommand(Session& s) {
  RunGuarded(s, kClosingListing, [&s] { ListingCommand(s); });
}

}  // namespace kerumo
