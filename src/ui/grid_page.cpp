// SPDX-License-Identifier: MIT
#include "ui/grid_page.h"

#include <algorithm>

namespace kerumo::ui {

void GridPage::Resize(int rows) {
  rows = std::max(rows, 0);
  if (rows == rows_) return;
  if (rows < rows_) {
    for (int r = rows; r < rows_; ++r) live_ -= RowBytes(r);
    rows_ = rows;
    Compact();
    return;
  }
  // New rows are empty, at the end of the text. The room of rows cut off before is used
  // again, and grows by doubling.
  const auto at = static_cast<std::uint32_t>(text_.size());
  const auto columns = static_cast<std::size_t>(columns_);
  if (starts_.size() < static_cast<std::size_t>(rows)) {
    starts_.resize(std::max(static_cast<std::size_t>(rows), 2 * starts_.size()));
    ends_.resize(starts_.size() * columns);
  }
  std::fill(starts_.begin() + rows_, starts_.begin() + rows, at);
  std::fill(ends_.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(rows_) * columns),
            ends_.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(rows) * columns),
            0);
  rows_ = rows;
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

void GridPage::WriteRow(int row, std::span<const std::string_view> cells) {
  const std::size_t n = std::min(cells.size(), static_cast<std::size_t>(columns_));
  std::size_t size = 0;
  for (std::size_t c = 0; c < n; ++c) size += cells[c].size();
  Begin(row, size);
  std::uint32_t* const ends = &ends_[Index(row, 0)];
  std::uint32_t end = 0;
  for (std::size_t c = 0; c < static_cast<std::size_t>(columns_); ++c) {
    if (c < n) {
      text_.append(cells[c]);
      end += static_cast<std::uint32_t>(cells[c].size());
    }
    ends[c] = end;
  }
}

void GridPage::WriteRow(int row, std::string_view text, std::span<const std::uint32_t> ends) {
  if (columns_ == 0) return;
  const std::size_t size = ends[static_cast<std::size_t>(columns_ - 1)];
  Begin(row, size);
  text_.append(text.data(), size);
  std::copy_n(ends.data(), columns_, &ends_[Index(row, 0)]);
}

void GridPage::SetCell(int row, int column, std::string_view text) {
  std::vector<std::string> cells;
  std::vector<std::string_view> views;
  for (int c = 0; c < columns_; ++c) cells.emplace_back(c == column ? text : Cell(row, c));
  for (const std::string& cell : cells) views.emplace_back(cell);
  WriteRow(row, views);
}

void GridPage::Repack() {
  std::string text;
  // Room for all the text that can come before the next repack, and at least as much as
  // before: a listing repacks at each new page, which then grows as long as the last one.
  // The buffer is never moved in between.
  text.reserve(std::max<std::size_t>(2 * live_ + (1u << 16) + 1024, text_.capacity()));
  for (int r = 0; r < rows_; ++r) {
    const std::uint32_t start = starts_[static_cast<std::size_t>(r)];
    const auto moved = static_cast<std::uint32_t>(text.size());
    text.append(text_, start, RowBytes(r));
    starts_[static_cast<std::size_t>(r)] = moved;
  }
  text_.swap(text);
}

}  // namespace kerumo::ui
