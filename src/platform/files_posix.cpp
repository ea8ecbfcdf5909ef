// The file system on POSIX systems: descriptors, O_EXCL creation, stat.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files.h"

namespace kerumo {

namespace {

std::string SystemError(int code) { return std::strerror(code); }

// Closes `fd` once; the descriptor is given up whatever close says.
bool CloseFd(int& fd, std::string& error) {
  const int closing = fd;
  fd = -1;
  if (::close(closing) != 0) {
    error = SystemError(errno);
    return false;
  }
  return true;
}

class FdSource : public ByteSource {
 public:
  explicit FdSource(int fd) : fd_(fd) {}
  ~FdSource() override {
    if (fd_ >= 0) ::close(fd_);
  }
  long Read(char* buffer, std::size_t size, std::string& error) override {
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, size);
      if (n >= 0) return static_cast<long>(n);
      if (errno == EINTR) continue;
      error = SystemError(errno);
      return -1;
    }
  }
  bool Close(std::string& error) override { return CloseFd(fd_, error); }

 private:
  int fd_;
};

class FdSink : public ByteSink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  ~FdSink() override {
    if (fd_ >= 0) ::close(fd_);
  }
  bool Write(const char* data, std::size_t size, std::string& error) override {
    while (size > 0) {
      const ssize_t n = ::write(fd_, data, size);
      if (n < 0) {
        if (errno == EINTR) continue;
        error = SystemError(errno);
        return false;
      }
      data += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }
  bool Close(std::string& error) override { return CloseFd(fd_, error); }

 private:
  int fd_;
};

bool HiddenName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return !name.empty() && name[0] == '.';
}

Lookup Stat(const std::string& path, bool foldersCount, std::string& error) {
  if (path.find('\0') != std::string::npos) {
    error = SystemError(EINVAL);
    return Lookup::Error;
  }
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return Lookup::NotFound;
    error = SystemError(errno);
    return Lookup::Error;
  }
  if (S_ISDIR(st.st_mode)) return foldersCount ? Lookup::Found : Lookup::NotFound;
  // A folder path with a trailing separator names the folder itself.
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  if (HiddenName(trimmed)) return Lookup::NotFound;
  return S_ISREG(st.st_mode) ? Lookup::Found : Lookup::NotFound;
}

class PosixFileSystem : public FileSystem {
 public:
  std::unique_ptr<ByteSource> OpenRead(const std::string& path, std::string& error) override {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      error = SystemError(errno);
      return nullptr;
    }
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(fd);
      error = SystemError(EISDIR);
      return nullptr;
    }
    return std::make_unique<FdSource>(fd);
  }
  std::unique_ptr<ByteSink> CreateNew(const std::string& path, std::string& error) override {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      error = SystemError(errno);
      return nullptr;
    }
    return std::make_unique<FdSink>(fd);
  }
  Lookup FileExists(const std::string& path, std::string& error) override {
    return Stat(path, false, error);
  }
  Lookup FileOrFolderExists(const std::string& path, std::string& error) override {
    return Stat(path, true, error);
  }
};

}  // namespace

std::string FileExistsDescription() { return SystemError(EEXIST); }

FileSystem& RealFileSystem() {
  static PosixFileSystem fs;
  return fs;
}

}  // namespace kerumo
