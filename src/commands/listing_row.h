// SPDX-License-Identifier: MIT
// One row of the listing, formatted once where it is to stay: the line number, the line as
// shown, X, Y, Z in "0.000" and the radius of an arc.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "analyser/accepted_line.h"
#include "platform/numbers.h"
#include "platform/window_interfaces.h"

namespace kerumo {

// The same text as Format000(value), written at `out` (room for kFormat000Room bytes);
// returns its end. A value whose thousandths are clearly a whole number is written by
// integer arithmetic, any other by PutFormat000.
char* PutListingNumber(char* out, double value);

// Room that WriteListingRow needs for a line shown as `shown`.
inline std::size_t ListingRowRoom(std::string_view shown) {
  constexpr std::size_t kNumberRoom = 20;
  return kNumberRoom + shown.size() + 4 * kFormat000Room;
}

// Writes the six cells one after another at `out` (ListingRowRoom bytes) and puts where
// each ends, counted from `out`, into `ends`; returns the end of the row.
char* WriteListingRow(char* out, const AcceptedLine& line, std::string_view shown, CellEnds& ends);

}  // namespace kerumo
