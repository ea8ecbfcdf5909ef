// SPDX-License-Identifier: MIT
// The file system on POSIX systems: descriptors, O_EXCL creation, stat.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/files.h"

namespace kerumo {

namespace {

// Closes `fd` once; the descriptor is given up whatever close says.
bool CloseFd(int& fd, std::string& error) {
  const int closing = fd;
  // Cleared before the close, because the destructors of FdSource and FdSink close whatever is not
  // negative. A number closed twice could by then belong to another open file.
  fd = -1;
  if (::close(closing) != 0) {
    error = SystemError(errno);
    return false;
  }
  return true;
}

// Owns the descriptor from construction on: Close gives it up and reports a failure, while the
// destructor closes one still held and drops the result.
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
      // A signal came before any byte was read, so the same call is simply made again.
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
    // write may take fewer bytes than it was given: if it takes 4096 of 10000, the next turn
    // offers the remaining 5904. A size of 0 succeeds without a call.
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
  bool Sync(std::string& error) override {
    // Must come before Close, which leaves -1 in fd_ and so nothing to sync.
    if (::fsync(fd_) == 0) return true;
    error = SystemError(errno);
    return false;
  }
  bool Close(std::string& error) override { return CloseFd(fd_, error); }

 private:
  int fd_;
};

// The folder part of `path`, with its separator ("" for a bare name).
std::string FolderOf(const std::string& path) {
  // The separator stays on, so a name can be appended directly: "a/b.txt" gives "a/", and "/x"
  // gives "/".
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Eight hex digits that no other call of this or another process is likely to pick at the
// same time; creation is exclusive, so a clash only costs another try.
std::string UniqueTag() {
  // Two calls within one clock tick still differ by the counter, which is atomic because threads
  // may call at once.
  static std::atomic<unsigned> counter{0};
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  std::uint64_t mix = static_cast<std::uint64_t>(now) ^
                      (static_cast<std::uint64_t>(::getpid()) << 32) ^ (counter++ * 0x9e3779b9u);
  // Just the low 32 bits are printed, and the process number sits above them. The shifts fold the
  // high bits down so that it still affects the tag.
  mix ^= mix >> 29;
  mix *= 0xbf58476d1ce4e5b9u;
  mix ^= mix >> 32;
  char tag[16];
  std::snprintf(tag, sizeof tag, "%08x", static_cast<unsigned>(mix));
  return tag;
}

// Looks at the last component alone: "a/.b" is hidden, "a/" has an empty name and is not.
bool HiddenName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return !name.empty() && name[0] == '.';
}

Lookup Stat(const std::string& path, bool foldersCount, std::string& error) {
  // c_str() would end at the NUL, and stat would answer for a shorter path than the one asked
  // about.
  if (path.find('\0') != std::string::npos) {
    error = SystemError(EINVAL);
    return Lookup::Error;
  }
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    // ENOTDIR means that a file stands where the path needs a folder, so nothing can exist below
    // it.
    if (errno == ENOENT || errno == ENOTDIR) return Lookup::NotFound;
    error = SystemError(errno);
    return Lookup::Error;
  }
  if (S_ISDIR(st.st_mode)) return foldersCount ? Lookup::Found : Lookup::NotFound;
  // A folder path with a trailing separator names the folder itself.
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  // stat follows links but this test sees the name as given: a link ".x" to a regular file is not
  // found, a link "x" to ".y" is. Folders returned earlier, so a hidden folder can still count.
  if (HiddenName(trimmed)) return Lookup::NotFound;
  return S_ISREG(st.st_mode) ? Lookup::Found : Lookup::NotFound;
}

class PosixFileSystem : public FileSystem {
 public:
  std::unique_ptr<ByteSource> OpenRead(const std::string& path, std::string& error) override {
    // Without blocking: a FIFO put in the file's place must not hang the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
      error = SystemError(errno);
      return nullptr;
    }
    struct stat st;
    // Holds the reason until the descriptor is closed, since close may change errno. Checking the
    // open descriptor rather than the path means that the file examined is the one later read.
    int refusal = 0;
    if (::fstat(fd, &st) != 0)
      refusal = errno;
    else if (S_ISDIR(st.st_mode))
      refusal = EISDIR;
    else if (!S_ISREG(st.st_mode))
      refusal = EINVAL;
    else if (const int flags = ::fcntl(fd, F_GETFL);
             flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
      refusal = errno;
    if (refusal != 0) {
      ::close(fd);
      error = SystemError(refusal);
      return nullptr;
    }
    return std::make_unique<FdSource>(fd);
  }
  std::unique_ptr<ByteSink> CreateNew(const std::string& path, std::string& error) override {
    // O_EXCL makes the existence test and the creation one step, so two programs cannot both
    // create the name. The process's umask narrows 0666.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      error = SystemError(errno);
      return nullptr;
    }
    return std::make_unique<FdSink>(fd);
  }
  std::unique_ptr<ByteSink> CreateTemporary(const std::string& path, std::string& temporaryPath,
                                            std::string& error) override {
    const std::string folder = FolderOf(path);
    const std::size_t nameSize = path.size() - folder.size();
    // A short hidden name of fixed length; where the folder leaves no room for it, one as long
    // as the output name, which fits wherever that name fits, ending in ".part" when that
    // leaves a tag character.
    constexpr std::string_view kPart = ".part";
    // At least 2, for the dot and one tag character. A name of 12 gives a dot, 6 tag characters
    // and ".part"; a name of 3 gives a dot and 2 tag characters.
    const std::size_t fallbackSize = std::max<std::size_t>(nameSize, 2);
    const bool fallbackPart = fallbackSize >= 1 + 1 + kPart.size();
    const std::size_t fallbackTag = fallbackSize - 1 - (fallbackPart ? kPart.size() : 0);
    bool asLongAsName = false;
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string tag = UniqueTag();
      // Appended piece by piece: GCC 12 sees a false overlap in "." + tag + ".part".
      temporaryPath = folder;
      temporaryPath.push_back('.');
      if (asLongAsName) {
        while (temporaryPath.size() - folder.size() < 1 + fallbackTag) temporaryPath.append(tag);
        temporaryPath.resize(folder.size() + 1 + fallbackTag);
        if (fallbackPart) temporaryPath.append(kPart);
      } else {
        temporaryPath.append(tag).append(".part");
      }
      const std::size_t nameLength = temporaryPath.size() - folder.size();
      const int fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0) return std::make_unique<FdSink>(fd);
      // The usual name has 1 + 8 + 5 = 14 characters, so the switch helps just when the output
      // name is shorter. It happens once; a second ENAMETOOLONG ends the loop below.
      if (errno == ENAMETOOLONG && !asLongAsName && nameSize < nameLength) {
        asLongAsName = true;
        continue;
      }
      // A clash is worth another tag; other errors would come back, and errno is kept for the
      // message after the loop.
      if (errno != EEXIST) break;
    }
    error = SystemError(errno);
    temporaryPath.clear();
    return nullptr;
  }
  Publish PublishAs(const std::string& from, const std::string& to, std::string& error) override {
#ifdef RENAME_NOREPLACE
    // The kernel tests for `to` and renames in one step, leaving no gap in which another file
    // could take the name.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
      return Publish::Done;
    if (errno == EEXIST) return Publish::NameTaken;
    // These three are taken to mean that the flag is not supported here, and control goes on to
    // link; other errors are final.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
      error = SystemError(errno);
      return Publish::Failed;
    }
#endif
    // Where the file system has no such rename: a second name, which link never replaces.
    if (::link(from.c_str(), to.c_str()) != 0) {
      if (errno == EEXIST) return Publish::NameTaken;
      error = SystemError(errno);
      return Publish::Failed;
    }
    ::unlink(from.c_str());
    return Publish::Done;
  }
  bool Remove(const std::string& path, std::string& error) override {
    if (::unlink(path.c_str()) == 0) return true;
    error = SystemError(errno);
    return false;
  }
  bool SyncFolderOf(const std::string& path, std::string& error) override {
    const std::string folder = FolderOf(path);
    // A bare name lies in the current folder, and open would refuse an empty path.
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
      error = SystemError(errno);
      return false;
    }
    const bool synced = ::fsync(fd) == 0;
    // Read before the close below, which may overwrite errno.
    if (!synced) error = SystemError(errno);
    ::close(fd);
    return synced;
  }
  Lookup FileExists(const std::string& path, std::string& error) override {
    return Stat(path, false, error);
  }
  Lookup FileOrFolderExists(const std::string& path, std::string& error) override {
    return Stat(path, true, error);
  }
  Lookup NameInUse(const std::string& path, std::string& error) override {
    struct stat st;
    // lstat describes the link itself; stat would report ENOENT for a link whose target is gone,
    // though the name is taken.
    if (path.find('\0') == std::string::npos && ::lstat(path.c_str(), &st) == 0)
      return Lookup::Found;
    if (errno == ENOENT || errno == ENOTDIR) return Lookup::NotFound;
    error = SystemError(path.find('\0') == std::string::npos ? errno : EINVAL);
    return Lookup::Error;
  }
};

}  // namespace

FileSystem& RealFileSystem() {
  // Built on the first call, which the language makes thread-safe, and shared by all callers; it
  // has no fields, so they share no state through it.
  static PosixFileSystem fs;
  return fs;
}

}  // namespace kerumo
