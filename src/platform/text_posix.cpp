// SPDX-License-Identifier: MIT
// CP932 decoding on POSIX systems, through iconv.
#include <iconv.h>

#include "platform/text.h"

namespace kerumo {

// Decodes one character at a time, so a refusal by iconv costs only that character. Cp932CharBytes
// sizes each step, and iconv gets just those one or two bytes. Pure ASCII skips the converter, and
// when none can be opened the bytes come back undecoded.
std::string Cp932ToUtf8(std::string_view bytes) {
  if (IsAscii(bytes)) return std::string(bytes);
  iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() * 2);
  char buffer[512];
  std::size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    const int next = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : -1;
    std::size_t len = c < 0x80 ? 1 : static_cast<std::size_t>(Cp932CharBytes(c, next));
    char* in = const_cast<char*>(bytes.data() + i);
    std::size_t inLeft = len;
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
      // The null arguments put the descriptor back in its initial state, so a failure cannot
      // affect the next character.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      out += "\xEF\xBF\xBD";
    } else {
      out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    }
    i += len;
  }
  iconv_close(cd);
  return out;
}

}  // namespace kerumo
