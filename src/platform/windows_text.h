// SPDX-License-Identifier: MIT
// Windows only: UTF-8 texts of the core to and from the UTF-16 of the system's calls.
#pragma once

#include <string>
#include <string_view>

namespace kerumo {

// Empty when `text` is not valid UTF-8 (`ok` then false).
std::wstring Utf8ToWide(std::string_view text, bool* ok = nullptr);
std::string WideToUtf8(std::wstring_view text);
// The system's description of an error code, without the line end it comes with.
std::string WindowsErrorText(unsigned long code);

}  // namespace kerumo
