// SPDX-License-Identifier: MIT
#include "commands/listing_row.h"

#include <charconv>
#include <cstring>

namespace kerumo {

char* PutListingNumber(char* out, double value) {
  // Within a quarter of a whole number of thousandths the rounding of the 15-digit form
  // cannot move the nearest thousandth.
  if (char* const end = PutClearThousandths(out, value, 0.25)) return end;
  return PutFormat000(out, value);
}

char* WriteListingRow(char* out, const AcceptedLine& line, std::string_view shown, CellEnds& ends) {
  char* p = out;
  const auto mark = [&](std::size_t cell) { ends[cell] = static_cast<std::uint32_t>(p - out); };
  p = std::to_chars(p, p + 20, line.number).ptr;
  mark(0);
  std::memcpy(p, shown.data(), shown.size());
  p += shown.size();
  mark(1);
  const std::uint8_t motion = line.motion;
  for (std::size_t a = kAxisX; a <= kAxisZ; ++a) {
    if (motion < kMotionNone && line.known[a]) p = PutListingNumber(p, line.end[a]);
    mark(2 + a);
  }
  if (motion == kMotionCw || motion == kMotionCcw) p = PutListingNumber(p, line.radius);
  mark(5);
  return p;
}

}  // namespace kerumo
