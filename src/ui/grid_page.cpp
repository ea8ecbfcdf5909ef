// SPDX-License-Identifier: MIT
#include "ui/grid_page.h"

#include <algorithm>
#include <cstring>

namespace kerumo::ui {

void GridPage::SetRows(int rows) {
  rows = std::max(rows, 0);
  if (rows == rows_) return;
  for (int r = rows; r < rows_; ++r) live_ -= RowBytes(r);
  // New rows are empty: they start and end where the text ends now.
  const auto at = static_cast<std::uint32_t>(text_.size());
  starts_.resize(static_cast<std::size_t>(rows), at);
  ends_.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns_), at);
  rows_ = rows;
  Compact();
}

void GridPage::SetColumns(int columns) {
  columns = std::max(columns, 0);
  if (columns == columns_) return;
  std::vector<std::string> cells;
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < columns; ++c) cells.emplace_back(c < columns_ ? Cell(r, c) : "");
  columns_ = columns;
  text_.clear();
  live_ = 0;
  ends_.assign(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_), 0);
  starts_.assign(static_cast<std::size_t>(rows_), 0);
  std::vector<std::string_view> row(static_cast<std::size_t>(columns_));
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < columns_; ++c) row[static_cast<std::size_t>(c)] = cells[Index(r, c)];
    WriteRow(r, row);
  }
}

std::string_view GridPage::RowText(int row) const {
  return std::string_view(text_.data() + starts_[static_cast<std::size_t>(row)], RowBytes(row));
}

std::size_t GridPage::RowBytes(int row) const {
  if (columns_ == 0) return 0;
  return ends_[Index(row, columns_ - 1)] - starts_[static_cast<std::size_t>(row)];
}

std::size_t GridPage::Begin(int row, std::size_t size) {
  live_ -= RowBytes(row);
  Compact();
  const std::size_t start = text_.size();
  text_.resize(start + size);
  starts_[static_cast<std::size_t>(row)] = static_cast<std::uint32_t>(start);
  live_ += size;
  return start;
}

void GridPage::WriteRow(int row, std::span<const std::string_view> cells) {
  const std::size_t n = std::min(cells.size(), static_cast<std::size_t>(columns_));
  std::size_t size = 0;
  for (std::size_t c = 0; c < n; ++c) size += cells[c].size();
  std::size_t end = Begin(row, size);
  char* const base = text_.data();
  std::uint32_t* const ends = &ends_[Index(row, 0)];
  for (std::size_t c = 0; c < static_cast<std::size_t>(columns_); ++c) {
    if (c < n) {
      std::memcpy(base + end, cells[c].data(), cells[c].size());
      end += cells[c].size();
    }
    ends[c] = static_cast<std::uint32_t>(end);
  }
}

void GridPage::WriteRow(int row, std::string_view text, std::span<const std::uint32_t> ends) {
  if (columns_ == 0) return;
  const std::size_t size = ends[static_cast<std::size_t>(columns_ - 1)];
  const std::size_t start = Begin(row, size);
  std::memcpy(text_.data() + start, text.data(), size);
  std::uint32_t* const rowEnds = &ends_[Index(row, 0)];
  for (std::size_t c = 0; c < static_cast<std::size_t>(columns_); ++c)
    rowEnds[c] = static_cast<std::uint32_t>(start + ends[c]);
}

void GridPage::SetCell(int row, int column, std::string_view text) {
  std::vector<std::string> cells;
  std::vector<std::string_view> views;
  for (int c = 0; c < columns_; ++c) cells.emplace_back(c == column ? text : Cell(row, c));
  for (const std::string& cell : cells) views.emplace_back(cell);
  WriteRow(row, views);
}

void GridPage::Compact() {
  // Once old text is most of the buffer, the rows in use are copied into a fresh one, which
  // keeps it about a page long.
  if (text_.size() < 2 * live_ + (1u << 16)) return;
  std::string text;
  text.reserve(2 * live_ + 1024);
  for (int r = 0; r < rows_; ++r) {
    const std::uint32_t start = starts_[static_cast<std::size_t>(r)];
    const auto moved = static_cast<std::uint32_t>(text.size());
    text.append(text_, start, RowBytes(r));
    starts_[static_cast<std::size_t>(r)] = moved;
    for (int c = 0; c < columns_; ++c) {
      std::uint32_t& end = ends_[Index(r, c)];
      end = end - start + moved;
    }
  }
  text_.swap(text);
}

}  // namespace kerumo::ui
