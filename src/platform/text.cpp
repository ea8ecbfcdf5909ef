// SPDX-License-Identifier: MIT
#include "platform/text.h"

namespace kerumo {

std::size_t Cp932Length(std::string_view bytes) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < bytes.size(); ++count) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    const int next = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : -1;
    i += static_cast<std::size_t>(Cp932CharBytes(c, next));
  }
  return count;
}

std::string HalfWidthNumberText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    // U+FF0B "＋", U+FF0D "－", U+FF0E "．" and U+FF10 to U+FF19 "０" to "９" are EF BC 8B to
    // EF BC 99 in UTF-8; their ASCII forms lie 0xFEE0 below.
    if (i + 2 < utf8.size() && utf8[i] == '\xEF' && utf8[i + 1] == '\xBC') {
      const auto c = static_cast<unsigned char>(utf8[i + 2]);
      if (c == 0x8B || c == 0x8D || c == 0x8E || (c >= 0x90 && c <= 0x99)) {
        out.push_back(static_cast<char>(c - 0x60));
        i += 2;
        continue;
      }
    }
    out.push_back(utf8[i]);
  }
  return out;
}

std::size_t Utf8Length(std::string_view text) {
  std::size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace kerumo
