// SPDX-License-Identifier: MIT
// CP932 decoding and UTF-16 conversion on Windows, through the system's code pages.
#include <windows.h>

#include "platform/text.h"
#include "platform/windows_text.h"

namespace kerumo {

namespace {

// Converts between UTF-8 and the system's UTF-16, and decodes CP932 by way of UTF-16. The two
// general converters call the system twice, first to measure and then to fill a string of that
// size. WindowsErrorText and Cp932ToUtf8 both finish through WideToUtf8.
constexpr char kReplacement[] = "\xEF\xBF\xBD";

}  // namespace

std::wstring Utf8ToWide(std::string_view text, bool* ok) {
  if (ok) *ok = true;
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // MB_ERR_INVALID_CHARS makes malformed UTF-8 fail here instead of being converted with
  // replacement characters, which is how `ok` becomes false.
  const int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (n <= 0) {
    if (ok) *ok = false;
    return {};
  }
  // The length was passed explicitly, so n counts no terminating null and is the exact string
  // size.
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), n);
  return wide;
}

std::string WideToUtf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), n, nullptr, nullptr);
  return out;
}

std::string WindowsErrorText(unsigned long code) {
  wchar_t* buffer = nullptr;
  // With ALLOCATE_BUFFER the system writes a pointer through the buffer argument, hence the cast.
  // IGNORE_INSERTS leaves marks such as %1 in place, as no arguments are supplied for them.
  const DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  if (n == 0 || !buffer) return "error " + std::to_string(code);
  // Copied before LocalFree releases the system's buffer.
  std::wstring text(buffer, n);
  ::LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
    text.pop_back();
  return WideToUtf8(text);
}

std::string Cp932ToUtf8(std::string_view bytes) {
  if (IsAscii(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() * 2);
  wchar_t wide[2];
  for (std::size_t i = 0; i < bytes.size();) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    const int next = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : -1;
    // The pair 83 5C is one character of length 2; taken singly, its second byte would read as a
    // backslash.
    const int len = c < 0x80 ? 1 : Cp932CharBytes(c, next);
    // Single bytes that are no character of CP932: the system's table maps some of them to
    // private characters, the iconv table rejects them.
    const bool unassigned = len == 1 && (c == 0x80 || c == 0xA0 || c >= 0xFD);
    // Zero stands for both an unassigned byte and a failed conversion, so both take the
    // replacement branch below.
    const int n = unassigned ? 0
                             : ::MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes.data() + i,
                                                     len, wide, 2);
    if (n <= 0)
      out += kReplacement;
    else
      out += WideToUtf8(std::wstring_view(wide, static_cast<std::size_t>(n)));
    i += static_cast<std::size_t>(len);
  }
  return out;
}

}  // namespace kerumo
