// The file system on Windows: UTF-16 calls, CREATE_NEW creation, file attributes.
#include <windows.h>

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
  bool Close(std::string& error) override { return CloseOnce(handle_, error); }

 private:
  HANDLE handle_;
};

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
    const HANDLE handle =
        ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      error = LastError();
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
      error = LastError();
      return nullptr;
    }
    return std::make_unique<HandleSink>(handle);
  }
  Lookup FileExists(const std::string& path, std::string& error) override {
    return Attributes(path, false, error);
  }
  Lookup FileOrFolderExists(const std::string& path, std::string& error) override {
    return Attributes(path, true, error);
  }
};

}  // namespace

std::string FileExistsDescription() { return WindowsErrorText(ERROR_FILE_EXISTS); }

FileSystem& RealFileSystem() {
  static WindowsFileSystem fs;
  return fs;
}

}  // namespace kerumo
