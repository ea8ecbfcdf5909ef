// SPDX-License-Identifier: MIT
// Stands for an editor in the Windows tests, where no shell script can: writes the count
// and first of its arguments into "seen" beside itself, as UTF-8, then does what the file
// named as itself with ".txt" says, line by line: what to write to its error output, its
// exit status, how many milliseconds to run first.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <fstream>
#include <string>

namespace {

std::string Utf8(const std::wstring& wide) {
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                      nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), n,
                        nullptr, nullptr);
  return text;
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
  wchar_t self[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring base(self, length);
  base.erase(base.size() - 4);  // ".exe"
  const std::wstring folder = base.substr(0, base.find_last_of(L'\\') + 1);
  {
    std::ofstream seen((folder + L"seen").c_str(), std::ios::binary);
    seen << (argc - 1) << '|' << (argc > 1 ? Utf8(argv[1]) : std::string());
  }
  std::ifstream script((base + L".txt").c_str(), std::ios::binary);
  std::string error, status, wait;
  std::getline(script, error);
  std::getline(script, status);
  std::getline(script, wait);
  if (!wait.empty()) ::Sleep(static_cast<DWORD>(std::stoul(wait)));
  if (!error.empty()) {
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), error.data(), static_cast<DWORD>(error.size()),
                &written, nullptr);
  }
  return status.empty() ? 0 : std::stoi(status);
}
