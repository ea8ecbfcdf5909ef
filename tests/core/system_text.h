// SPDX-License-Identifier: MIT
// The system's description of a failure of the real file system, as the platform layer
// reports it: strerror on POSIX systems, FormatMessage on Windows.
#pragma once

#include <cerrno>
#include <cstring>
#include <string>

#ifdef _WIN32
#include <windows.h>

#include "platform/windows_text.h"
#endif

namespace kerumo::test {

inline std::string SystemText(int posixCode) {
#ifdef _WIN32
  switch (posixCode) {
    case ENOENT:
      return WindowsErrorText(ERROR_FILE_NOT_FOUND);
    case EEXIST:
      return WindowsErrorText(ERROR_FILE_EXISTS);
    case ENAMETOOLONG:
      return WindowsErrorText(ERROR_FILENAME_EXCED_RANGE);
    case EACCES:
      return WindowsErrorText(ERROR_ACCESS_DENIED);
  }
#endif
  return std::strerror(posixCode);
}

// A path whose folder is not there: one case on POSIX systems, its own on Windows.
inline std::string MissingFolderText() {
#ifdef _WIN32
  return WindowsErrorText(ERROR_PATH_NOT_FOUND);
#else
  return std::strerror(ENOENT);
#endif
}

}  // namespace kerumo::test
