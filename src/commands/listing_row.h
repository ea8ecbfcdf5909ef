// SPDX-License-Identifier: MIT
// One row of the listing, formatted once where it is to stay: the line number, the line as
// shown, X, Y, Z in "0.000" and the radius of an arc.
#pragma once

#include <array>
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "analyser/accepted_line.h"
#include "platform/numbers.h"
#include "platform/text.h"
#include "platform/window_interfaces.h"

namespace kerumo {

// The same text as Format000(value), written at `out` (room for kFormat000Room bytes);
// returns its end. A value whose thousandths are clearly a whole number is written by
// integer arithmetic, any other by PutFormat000.
inline char* PutListingNumber(char* out, double value) {
  // Within a quarter of a whole number of thousandths the rounding of the 15-digit form
  // cannot move the nearest thousandth.
  if (char* const end = PutClearThousandths(out, value, 0.25)) return end;
  return PutFormat000(out, value);
}

// The same text as std::to_chars(out, out + 20, number), written at `out` (room for 20
// bytes); returns its end. Below 10^8 all eight digits are made at once in one word.
inline char* PutLineNumber(char* out, std::int32_t number) {
  if (std::endian::native != std::endian::little || number < 0 || number >= 100'000'000)
    return std::to_chars(out, out + 20, number).ptr;
  const auto n = static_cast<std::uint64_t>(number);
  // Four digits in each half, then two in each quarter, then one in each byte, the first
  // digit in the lowest byte. Each step divides every part at once by multiplying with a
  // rounded reciprocal that is exact for the part's range: 5243 / 2^19 up to 9999, 103 /
  // 2^10 up to 99.
  std::uint64_t x = (n / 10000) | ((n % 10000) << 32);
  const std::uint64_t hundreds = ((x * 5243) >> 19) & 0x0000007F0000007Fu;
  x = hundreds | ((x - 100 * hundreds) << 16);
  const std::uint64_t tens = ((x * 103) >> 10) & 0x000F000F000F000Fu;
  x = tens | ((x - 10 * tens) << 8);
  // The leading zeros are the low bytes that are zero; a zero keeps its last digit.
  const int zeros = std::countr_zero(x | (std::uint64_t{1} << 56)) >> 3;
  x = (x >> (8 * zeros)) | 0x3030303030303030u;
  std::memcpy(out, &x, 8);
  return out + (8 - zeros);
}

// Whether two texts hold the same bytes. The listing compares the origin line on every
// line, and it is mostly short: from 8 to 16 bytes it is two overlapping words, no call.
inline bool SameBytes(std::string_view a, std::string_view b) {
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  if (n < 8 || n > 16) return a == b;
  std::uint64_t a0, a1, b0, b1;
  std::memcpy(&a0, a.data(), 8);
  std::memcpy(&a1, a.data() + n - 8, 8);
  std::memcpy(&b0, b.data(), 8);
  std::memcpy(&b1, b.data() + n - 8, 8);
  return ((a0 ^ b0) | (a1 ^ b1)) == 0;
}

// The line's text as the listing shows it: as read when it is ASCII, else decoded into
// `decoded`.
inline std::string_view ListingShown(std::string_view text, std::string& decoded) {
  if (IsAscii(text)) return text;
  decoded = Cp932ToUtf8(text);
  return decoded;
}

// Room that the six cells of a line shown as `shown` take at most, without anything
// between them.
inline std::size_t ListingRowRoom(std::string_view shown) {
  constexpr std::size_t kNumberRoom = 20;
  return kNumberRoom + shown.size() + 4 * kFormat000Room;
}

// Writes a row's six cells at `p`, in whatever form `cells` gives them: `cells.Text(p,
// shown)` writes the line's text and returns its end, `cells.End(cell, p)` closes cell
// `cell` (0 to 5) at `p` and returns where the next one starts. Every form of a row is
// written by this one rule.
template <typename Cells>
char* WriteListingCells(char* p, const AcceptedLine& line, std::string_view shown, Cells& cells) {
  p = PutLineNumber(p, line.number);
  p = cells.End(0, p);
  p = cells.Text(p, shown);
  p = cells.End(1, p);
  const std::uint8_t motion = line.motion;
  for (std::size_t a = kAxisX; a <= kAxisZ; ++a) {
    if (motion < kMotionNone && line.known[a]) p = PutListingNumber(p, line.end[a]);
    p = cells.End(2 + a, p);
  }
  if (motion == kMotionCw || motion == kMotionCcw) p = PutListingNumber(p, line.radius);
  return cells.End(5, p);
}

// Writes the six cells one after another at `out` (ListingRowRoom bytes) and puts where
// each ends, counted from `out`, into `ends`; returns the end of the row.
char* WriteListingRow(char* out, const AcceptedLine& line, std::string_view shown, CellEnds& ends);

}  // namespace kerumo
