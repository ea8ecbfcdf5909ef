// SPDX-License-Identifier: MIT
// The text of a grid's cells, flat: one buffer holds a page of rows, each row's cells one
// after another. The listing grid stores its cells here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kerumo::ui {

class GridPage {
 public:
  int Rows() const { return rows_; }
  int Columns() const { return columns_; }
  // Rows beyond the new count are removed; new rows are empty.
  void SetRows(int rows) {
    // A listing adds one row a line, mostly into the room of rows cut off before.
    if (rows == rows_ + 1 && static_cast<std::size_t>(rows) <= starts_.size()) {
      starts_[static_cast<std::size_t>(rows_)] = static_cast<std::uint32_t>(text_.size());
      std::uint32_t* const ends = &ends_[Index(rows_, 0)];
      for (int c = 0; c < columns_; ++c) ends[c] = 0;
      rows_ = rows;
      return;
    }
    Resize(rows);
  }
  // The cells that both counts have keep their text.
  void SetColumns(int columns);
  // A cell of a row and column in range.
  std::string_view Cell(int row, int column) const {
    const std::size_t at = Index(row, column);
    const std::uint32_t begin = column == 0 ? 0 : ends_[at - 1];
    return std::string_view(text_.data() + starts_[static_cast<std::size_t>(row)] + begin,
                            ends_[at] - begin);
  }
  // A row's cells one after another, and where cell `column` ends in it.
  std::string_view RowText(int row) const;
  std::uint32_t CellEnd(int row, int column) const { return ends_[Index(row, column)]; }
  // Writes a row in range: its cells, or its cells' text one after another with where each
  // ends (at least Columns() of them). The views must not point into the page.
  void WriteRow(int row, std::span<const std::string_view> cells);
  void WriteRow(int row, std::string_view text, std::span<const std::uint32_t> ends);
  // One cell of a row in range; the row's other cells keep their text.
  void SetCell(int row, int column, std::string_view text);

 private:
  void Resize(int rows);
  std::size_t Index(int row, int column) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
           static_cast<std::size_t>(column);
  }
  std::size_t RowBytes(int row) const {
    return columns_ == 0 ? 0 : ends_[Index(row, columns_ - 1)];
  }
  // Once old text is most of the buffer, the rows in use are copied into a fresh one, which
  // keeps it about a page long.
  void Compact() {
    if (text_.size() >= 2 * live_ + (1u << 16)) Repack();
  }
  // Row `row` to be written anew with `size` bytes, appended to the text next.
  void Begin(int row, std::size_t size) {
    live_ -= RowBytes(row);
    Compact();
    starts_[static_cast<std::size_t>(row)] = static_cast<std::uint32_t>(text_.size());
    live_ += size;
  }
  void Repack();

  int rows_ = 0;
  int columns_ = 0;
  // Row r's cells lie in text_ from starts_[r] on, each ending at its ends_ (row by row)
  // counted from the row's start. A rewritten row leaves its old text behind until Compact. Past
  // Rows(), starts_ and ends_ keep room for rows to come.
  std::string text_;
  std::vector<std::uint32_t> starts_;
  std::vector<std::uint32_t> ends_;
  std::size_t live_ = 0;  // bytes of text_ that the rows hold
};

}  // namespace kerumo::ui
