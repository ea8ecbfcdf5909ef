// SPDX-License-Identifier: MIT
// Characters of a line: bytes in the Japanese Windows code page (CP932).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kerumo {

// Bytes taken by the CP932 character that starts with `lead` when followed by `next`
// (next < 0 at the end of the text): 2 for a valid double-byte pair, else 1.
inline int Cp932CharBytes(unsigned char lead, int next) {
  const bool isLead = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
  if (!isLead || next < 0) return 1;
  const bool isTrail = (next >= 0x40 && next <= 0x7E) || (next >= 0x80 && next <= 0xFC);
  return isTrail ? 2 : 1;
}

// True when no byte is 0x80 or more: such a text is the same in CP932, UTF-8 and ASCII.
// Eight bytes at a time: a line of the usual kind is tested in a few steps.
inline bool IsAscii(std::string_view s) {
  constexpr std::uint64_t kHigh = 0x8080808080808080u;
  const char* p = s.data();
  const char* const end = p + s.size();
  std::uint64_t high = 0;
  for (; end - p >= 8; p += 8) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    high |= w;
  }
  const std::size_t rest = static_cast<std::size_t>(end - p);
  if (s.size() >= 8 && rest > 0) {  // the last eight bytes, overlapping those already seen
    std::uint64_t w;
    std::memcpy(&w, end - 8, sizeof w);
    high |= w;
  } else {
    for (; p < end; ++p) high |= static_cast<unsigned char>(*p);
  }
  return (high & kHigh) == 0;
}

// Length in characters: a double-byte character counts as one, an invalid byte as one.
std::size_t Cp932Length(std::string_view bytes);

// Decodes CP932 bytes to UTF-8 for messages; invalid bytes become U+FFFD.
// Pure ASCII is returned as it is without calling the converter.
std::string Cp932ToUtf8(std::string_view bytes);

// A number box's UTF-8 text with the full-width digits, minus, plus and full stop that a
// Japanese input method types ("５０００") turned into their ASCII forms; every other
// character is left as it is.
std::string HalfWidthNumberText(std::string_view utf8);

// Length of a UTF-8 text in characters (for select-all in the windows).
std::size_t Utf8Length(std::string_view text);

}  // namespace kerumo
