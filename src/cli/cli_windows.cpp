// SPDX-License-Identifier: MIT
#include "cli/cli_windows.h"

#include <algorithm>
#include <cstring>

#include "analyser/accepted_line.h"
#include "commands/listing_row.h"

namespace kerumo::cli {

namespace {

// Boxes with the buttons Yes and No (style 4132, 4116).
bool IsQuestion(int style) { return (style & 7) == 4; }

std::string WithLineBreaks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out.push_back(text[i]);
  }
  return out;
}

// Reads one line from `in` without its line end; false at the end of the input.
bool ReadAnswerLine(std::FILE* in, std::string& line) {
  line.clear();
  int c;
  while ((c = std::fgetc(in)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return c != EOF || !line.empty();
}

}  // namespace

int Answers::Next(const std::string& title, const std::string& text) {
  const std::size_t k = asked_++;
  if (!given_.empty()) return k < given_.size() ? given_[k] : given_.back();
  if (interactive_) return AskTerminal(title, text);
  return kAnswerNo;
}

int Answers::AskTerminal(const std::string& title, const std::string& text) {
  std::fprintf(prompt_, "\n[%s]\n%s\n", title.c_str(), WithLineBreaks(text).c_str());
  std::string line;
  for (;;) {
    std::fputs("はい(y) / いいえ(n)? ", prompt_);
    std::fflush(prompt_);
    if (!ReadAnswerLine(in_, line)) {
      std::fputc('\n', prompt_);
      return kAnswerNo;
    }
    if (line == "y" || line == "Y" || line == "yes" || line == "はい") return kAnswerYes;
    if (line == "n" || line == "N" || line == "no" || line == "いいえ") return kAnswerNo;
  }
}

int CliMainWindow::ShowMessageBox(const std::string& text, int style, const std::string& title) {
  int answer = kAnswerOk;
  if (IsQuestion(style)) {
    if (answers_.AsksTerminal()) printer_.Flush();  // what came before is on show
    answer = answers_.Next(title, text);
  }
  printer_.Message(title, style, text, answer);
  return answer;
}

void CliListingWindow::SetRows(int rows) {
  if (rows < 0) rows = 0;
  // Rows that come back into the grid are empty; a block is made only when a row in it is
  // written, so that a run that lists nothing pays for no grid.
  const int kept = std::min(rows, Made());
  for (int r = rows_; r < kept; ++r) {
    Row& row = At(r);
    row.text.clear();
    row.ends.fill(0);
  }
  rows_ = rows;
}

CliListingWindow::Row& CliListingWindow::Make(int row) {
  if (row >= rows_) SetRows(row + 1);
  while (row >= Made()) blocks_.push_back(std::make_unique<std::array<Row, kBlockRows>>());
  return At(row);
}

void CliListingWindow::SetCell(int row, int column, const std::string& text) {
  if (row < 0 || column < 0 || column >= kColumns) return;
  Row& r = Written(row);
  const std::size_t c = static_cast<std::size_t>(column);
  const std::uint32_t begin = c == 0 ? 0 : r.ends[c - 1];
  const std::uint32_t end = r.ends[c];
  const auto size = static_cast<std::uint32_t>(text.size());
  if (begin == r.text.size()) {  // the cells after it are empty, as when a row is filled in order
    // Grown to the size needed, not doubled: a page holds many rows that are written once.
    if (r.text.capacity() < begin + size) r.text.reserve(((begin + size) | 15) + 16);
    r.text.append(text);
    for (std::size_t k = c; k < r.ends.size(); ++k) r.ends[k] = begin + size;
    return;
  }
  r.text.replace(begin, end - begin, text);
  for (std::size_t k = c; k < r.ends.size(); ++k) r.ends[k] = r.ends[k] - (end - begin) + size;
}

void CliListingWindow::SetRow(int row, const GridRow& cells) {
  if (row < 0) return;
  Row& r = Written(row);
  std::uint32_t end = 0;
  bool adjacent = true;  // the cells lie one after another, as the listing writes them
  for (std::size_t c = 0; c < cells.size(); ++c) {
    adjacent = adjacent && (c == 0 || cells[c].data() == cells[c - 1].data() + cells[c - 1].size());
    end += static_cast<std::uint32_t>(cells[c].size());
    r.ends[c] = end;
  }
  // Grown to the size needed with a little room, in a fresh string: reserve on the old one
  // would double it, and a page holds many rows that are written once.
  if (r.text.capacity() < end) {
    std::string room;
    room.reserve(end + 8);
    r.text.swap(room);
  }
  if (adjacent) {
    r.text.assign(cells[0].data(), end);
    return;
  }
  r.text.clear();
  for (const std::string_view cell : cells) r.text.append(cell);
}

void CliListingWindow::SetRowText(int row, std::string_view text, const CellEnds& ends) {
  if (row < 0) return;
  Row& r = Written(row);
  // Grown in a fresh string (as in SetRow), with room for the same line's row to come on
  // a later page with longer numbers.
  if (r.text.capacity() < text.size()) {
    std::string room;
    room.reserve(text.size() + 24);
    r.text.swap(room);
  }
  r.text.assign(text);
  r.ends = ends;
}

std::string CliListingWindow::Cell(int row, int column) const {
  if (row < 0 || row >= rows_ || column < 0 || column >= kColumns) return {};
  return std::string(RowCells(row)[static_cast<std::size_t>(column)]);
}

GridRow CliListingWindow::RowCells(int row) const {
  GridRow cells{};
  if (row < 0 || row >= rows_ || row >= Made()) return cells;
  const Row& r = At(row);
  std::uint32_t begin = 0;
  for (std::size_t c = 0; c < cells.size(); ++c) {
    cells[c] = std::string_view(r.text.data() + begin, r.ends[c] - begin);
    begin = r.ends[c];
  }
  return cells;
}

void CliObserver::OnRunStart(int mode) { lastMode_ = mode; }

void CliObserver::OnRowAdded(const AcceptedLine& line, int) {
  printer_.ListingRow(line, ListingShown(line.text, decoded_));
}

void CliObserver::OnAssumptions(const Assumptions& assumptions) {
  printer_.Assumptions(assumptions);
}

void CliObserver::OnRunEnd(bool success) {
  ++runsEnded_;
  lastSuccess_ = success;
}

}  // namespace kerumo::cli
