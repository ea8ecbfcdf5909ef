// SPDX-License-Identifier: MIT
#include "commands/listing_row.h"

#include <cstring>

namespace kerumo {

namespace {

// The cells one after another, with where each ends.
struct GridCells {
  char* out;
  CellEnds& ends;
  static char* Text(char* p, std::string_view shown) {
    std::memcpy(p, shown.data(), shown.size());
    return p + shown.size();
  }
  char* End(std::size_t cell, char* p) {
    ends[cell] = static_cast<std::uint32_t>(p - out);
    return p;
  }
};

}  // namespace

char* WriteListingRow(char* out, const AcceptedLine& line, std::string_view shown, CellEnds& ends) {
  GridCells cells{out, ends};
  return WriteListingCells(out, line, shown, cells);
}

}  // namespace kerumo
