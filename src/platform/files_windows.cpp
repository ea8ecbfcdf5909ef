// SPDX-License-Identifier: MIT
// The file system on Windows: UTF-16 calls, CREATE_NEW creation, file attributes.
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>

#include "platform/files.h"
#include "platform/windows_text.h"

namespace kerumo {

namespace {

std::string LastError() { return WindowsErrorText(::GetLastError()); }

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The UTF-16 path; false with the error when the text cannot name a file. A name longer
// than any file system takes is refused here, as POSIX systems do, rather than looked for.
bool WidePath(const std::string& path, std::wstring& wide, std::string& error) {
  bool ok = true;
  wide = Utf8ToWide(path, &ok);
  if (!ok || path.find('\0') != std::string::npos) {
    error = WindowsErrorText(ERROR_INVALID_NAME);
    return false;
  }
  constexpr std::size_t kMaxName = 255;
  std::size_t run = 0;
  for (wchar_t c : wide) {
    run = IsSeparator(c) ? 0 : run + 1;
    if (run > kMaxName) {
      error = WindowsErrorText(ERROR_FILENAME_EXCED_RANGE);
      return false;
    }
  }
  return true;
}

bool CloseOnce(HANDLE& handle, std::string& error) {
  const HANDLE closing = handle;
  handle = INVALID_HANDLE_VALUE;
  if (!::CloseHandle(closing)) {
    error = LastError();
    return false;
  }
  return true;
}

class HandleSource : public ByteSource {
 public:
  explicit HandleSource(HANDLE handle) : handle_(handle) {}
  ~HandleSource() override {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }
  long Read(char* buffer, std::size_t size, std::string& error) override {
    const DWORD want = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD got = 0;
    if (!::ReadFile(handle_, buffer, want, &got, nullptr)) {
      error = LastError();
      return -1;
    }
    return static_cast<long>(got);
  }
  bool Close(std::string& error) override { return CloseOnce(handle_, error); }

 private:
  HANDLE handle_;
};

class HandleSink : public ByteSink {
 public:
  explicit HandleSink(HANDLE handle) : handle_(handle) {}
  ~HandleSink() override {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }
  bool Write(const char* data, std::size_t size, std::string& error) override {
    while (size > 0) {
      const DWORD want = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
      DWORD put = 0;
      if (!::WriteFile(handle_, data, want, &put, nullptr)) {
        error = LastError();
        return false;
      }
      data += put;
      size -= put;
    }
    return true;
  }
  bool Sync(std::string& error) override {
    if (::FlushFileBuffers(handle_)) return true;
    error = LastError();
    return false;
  }
  bool Close(std::string& error) override { return CloseOnce(handle_, error); }

 private:
  HANDLE handle_;
};

// The folder part of `path`, with its separator ("" for a bare name).
std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A name no other call of this or another process picks at the same time.
std::string UniqueTag() {
  static std::atomic<unsigned> counter{0};
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  char tag[48];
  unsigned long long mix = static_cast<unsigned long long>(now) ^
                           (static_cast<unsigned long long>(::GetCurrentProcessId()) << 32) ^
                           (counter++ * 0x9e3779b9ull);
  mix ^= mix >> 29;
  mix *= 0xbf58476d1ce4e5b9ull;
  mix ^= mix >> 32;
  std::snprintf(tag, sizeof tag, "%08x", static_cast<unsigned>(mix));
  return tag;
}

bool SetHidden(const std::wstring& path, bool hidden) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  const DWORD wanted = hidden ? attributes | FILE_ATTRIBUTE_HIDDEN
                              : attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN);
  return wanted == attributes || ::SetFileAttributesW(path.c_str(), wanted);
}

Lookup Attributes(const std::string& path, bool foldersCount, std::string& error) {
  if (path.empty()) return Lookup::NotFound;
  std::wstring wide;
  if (!WidePath(path, wide, error)) return Lookup::Error;
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD code = ::GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ||
        code == ERROR_INVALID_NAME || code == ERROR_BAD_NETPATH || code == ERROR_BAD_NET_NAME ||
        code == ERROR_NOT_READY || code == ERROR_DIRECTORY)
      return Lookup::NotFound;
    error = WindowsErrorText(code);
    return Lookup::Error;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return foldersCount ? Lookup::Found : Lookup::NotFound;
  // A file named with a separator after it is no file.
  if (IsSeparator(static_cast<wchar_t>(path.back()))) return Lookup::NotFound;
  if (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE))
    return Lookup::NotFound;
  return Lookup::Found;
}

class WindowsFileSystem : public FileSystem {
 public:
  std::unique_ptr<ByteSource> OpenRead(const std::string& path, std::string& error) override {
    std::wstring wide;
    if (!WidePath(path, wide, error)) return nullptr;
    // A folder is refused before the open, which would only say that access is denied.
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      error = SystemError(EISDIR);
      return nullptr;
    }
    const HANDLE handle =
        ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      error = LastError();
      return nullptr;
    }
    // A device or a pipe (NUL, CON, \\.\pipe\...) could leave a read waiting for ever.
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
      ::CloseHandle(handle);
      error = SystemError(EINVAL);
      return nullptr;
    }
    return std::make_unique<HandleSource>(handle);
  }
  std::unique_ptr<ByteSink> CreateNew(const std::string& path, std::string& error) override {
    std::wstring wide;
    if (!WidePath(path, wide, error)) return nullptr;
    const HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      // Either code means the name is taken: one description for both.
      const DWORD code = ::GetLastError();
      error = WindowsErrorText(code == ERROR_ALREADY_EXISTS ? ERROR_FILE_EXISTS : code);
      return nullptr;
    }
    return std::make_unique<HandleSink>(handle);
  }
  std::unique_ptr<ByteSink> CreateTemporary(const std::string& path, std::string& temporaryPath,
                                            std::string& error) override {
    const std::string folder = FolderOf(path);
    // A short hidden name of fixed length, never longer than the names the folder takes.
    DWORD code = ERROR_FILE_EXISTS;
    for (int attempt = 0; attempt < 100; ++attempt) {
      temporaryPath = folder + "." + UniqueTag() + ".part";
      std::wstring wide;
      if (!WidePath(temporaryPath, wide, error)) {
        temporaryPath.clear();
        return nullptr;
      }
      const HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                          CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
      if (handle != INVALID_HANDLE_VALUE) return std::make_unique<HandleSink>(handle);
      code = ::GetLastError();
      if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) break;
    }
    error = WindowsErrorText(code);
    temporaryPath.clear();
    return nullptr;
  }
  Publish PublishAs(const std::string& from, const std::string& to, std::string& error) override {
    std::wstring wideFrom, wideTo;
    if (!WidePath(from, wideFrom, error) || !WidePath(to, wideTo, error)) return Publish::Failed;
    // Shown before it takes its name, so that the published file is never hidden; the move
    // never replaces a file, as MOVEFILE_REPLACE_EXISTING is not given.
    SetHidden(wideFrom, false);
    if (::MoveFileExW(wideFrom.c_str(), wideTo.c_str(), MOVEFILE_WRITE_THROUGH))
      return Publish::Done;
    const DWORD code = ::GetLastError();
    SetHidden(wideFrom, true);
    if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) return Publish::NameTaken;
    error = WindowsErrorText(code);
    return Publish::Failed;
  }
  bool Remove(const std::string& path, std::string& error) override {
    std::wstring wide;
    if (!WidePath(path, wide, error)) return false;
    if (::DeleteFileW(wide.c_str())) return true;
    error = LastError();
    return false;
  }
  // Windows has no sync of a folder's names; MOVEFILE_WRITE_THROUGH has made the rename
  // durable before PublishAs returned.
  bool SyncFolderOf(const std::string&, std::string&) override { return true; }
  Lookup FileExists(const std::string& path, std::string& error) override {
    return Attributes(path, false, error);
  }
  Lookup FileOrFolderExists(const std::string& path, std::string& error) override {
    return Attributes(path, true, error);
  }
  // The attributes of a link are its own: it is not followed.
  Lookup NameInUse(const std::string& path, std::string& error) override {
    if (path.empty()) return Lookup::NotFound;
    std::wstring wide;
    if (!WidePath(path, wide, error)) return Lookup::Error;
    if (::GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES) return Lookup::Found;
    const DWORD code = ::GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND || code == ERROR_INVALID_NAME)
      return Lookup::NotFound;
    error = WindowsErrorText(code);
    return Lookup::Error;
  }
};

}  // namespace

FileSystem& RealFileSystem() {
  static WindowsFileSystem fs;
  return fs;
}

}  // namespace kerumo
