// SPDX-License-Identifier: MIT
// A stream for a command's output in a test.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#ifdef _WIN32
#include <process.h>
#endif

namespace kerumo::test {

// A file that is gone when closed. The Windows C runtime's tmpfile puts its files in the
// root of the drive under names that other test processes may take at the same moment.
inline std::FILE* TempStream() {
#ifdef _WIN32
  static int count = 0;
  const auto path = std::filesystem::temp_directory_path() /
                    ("kerumo-cli-" + std::to_string(::_getpid()) + "-" + std::to_string(++count));
  return ::_wfopen(path.wstring().c_str(), L"w+bD");
#else
  return std::tmpfile();
#endif
}

// What a test stream holds; closes it.
inline std::string ReadBack(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string s;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) s.append(buffer, n);
  std::fclose(f);
  return s;
}

}  // namespace kerumo::test
