// SPDX-License-Identifier: MIT
// Files: sequential text input and output through small file numbers, and the
// existence tests. Every failure carries the system's description.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kerumo {

// A stream of bytes to read; Read returns the bytes read (0 at the end) or -1 with `error`.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual long Read(char* buffer, std::size_t size, std::string& error) = 0;
  virtual bool Close(std::string& error) = 0;
};

// A stream of bytes to write; Write writes all of it or returns false with `error`.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual bool Write(const char* data, std::size_t size, std::string& error) = 0;
  // Makes what was written so far durable on the disk (fsync, FlushFileBuffers).
  virtual bool Sync(std::string& error) = 0;
  virtual bool Close(std::string& error) = 0;
};

enum class Lookup { Found, NotFound, Error };

// Outcome of giving a finished file its name.
enum class Publish { Done, NameTaken, Failed };

// The file-system seam: the real one, or a test one that fails on purpose.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Regular files only: anything else (a folder, a FIFO, a device) is refused, never waited on.
  virtual std::unique_ptr<ByteSource> OpenRead(const std::string& path, std::string& error) = 0;
  // Creates a new file; fails when it exists (never overwrites).
  virtual std::unique_ptr<ByteSink> CreateNew(const std::string& path, std::string& error) = 0;
  // Creates a new hidden file of a unique name ending in ".part" in the folder of `path`
  // (exclusively, never an existing one) and puts its path into `temporaryPath`.
  virtual std::unique_ptr<ByteSink> CreateTemporary(const std::string& path,
                                                    std::string& temporaryPath,
                                                    std::string& error) = 0;
  // Gives the closed file `from` the name `to` in the same folder without ever replacing a
  // file there: NameTaken (and `from` left as it is) when `to` exists.
  virtual Publish PublishAs(const std::string& from, const std::string& to, std::string& error) = 0;
  // Removes the file `path`.
  virtual bool Remove(const std::string& path, std::string& error) = 0;
  // Makes the names in the folder that holds `path` durable (fsync of the folder).
  virtual bool SyncFolderOf(const std::string& path, std::string& error) = 0;
  // Ordinary files only: regular files whose name does not start with ".".
  virtual Lookup FileExists(const std::string& path, std::string& error) = 0;
  // As FileExists, but folders count as found too.
  virtual Lookup FileOrFolderExists(const std::string& path, std::string& error) = 0;
  // Anything under the name itself, a link not followed: a file of any kind, a folder, or a
  // link (dangling or not).
  virtual Lookup NameInUse(const std::string& path, std::string& error) = 0;
};

FileSystem& RealFileSystem();

// Hands every call to another file system (the real one unless told): a test double derives
// from it and overrides only the calls it changes.
class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& next = RealFileSystem()) : next_(next) {}
  std::unique_ptr<ByteSource> OpenRead(const std::string& path, std::string& error) override {
    return next_.OpenRead(path, error);
  }
  std::unique_ptr<ByteSink> CreateNew(const std::string& path, std::string& error) override {
    return next_.CreateNew(path, error);
  }
  std::unique_ptr<ByteSink> CreateTemporary(const std::string& path, std::string& temporaryPath,
                                            std::string& error) override {
    return next_.CreateTemporary(path, temporaryPath, error);
  }
  Publish PublishAs(const std::string& from, const std::string& to, std::string& error) override {
    return next_.PublishAs(from, to, error);
  }
  bool Remove(const std::string& path, std::string& error) override {
    return next_.Remove(path, error);
  }
  bool SyncFolderOf(const std::string& path, std::string& error) override {
    return next_.SyncFolderOf(path, error);
  }
  Lookup FileExists(const std::string& path, std::string& error) override {
    return next_.FileExists(path, error);
  }
  Lookup FileOrFolderExists(const std::string& path, std::string& error) override {
    return next_.FileOrFolderExists(path, error);
  }
  Lookup NameInUse(const std::string& path, std::string& error) override {
    return next_.NameInUse(path, error);
  }

 private:
  FileSystem& next_;
};

// The system's description of an error number; safe on any thread, unlike std::strerror.
std::string SystemError(int code);

// How finishing a file under its temporary name ended.
enum class Published { Done, SyncFailed, CloseFailed, NameTaken, PublishFailed, CalledOff };

// The steps that make a file written under a temporary name (CreateTemporary) appear under
// `path` only whole: `sync` makes it durable, `close` closes it, then, unless `callOff` says
// so, it takes the name without ever replacing a file there, and with `syncFolder` the name
// is made durable too. On any outcome but Done the temporary file is gone (closed first) and
// `error` holds the system's description where there is one.
struct FileSteps {
  std::function<bool(std::string&error)> sync, close;
  std::function<bool()> callOff;  // may be empty
};
Published PublishWhole(FileSystem& fs, const std::string& temporary, const std::string& path,
                       const FileSteps& steps, bool syncFolder, std::string& error);

namespace files_detail {
// The first byte from `p` on that may end the line or belong to a double-byte character
// (below 0x0E, or 0x80 and above), or `stop`; eight bytes at a time. In a word, a byte below
// 0x0E borrows and sets its top bit; a borrow only reaches the bytes after such a byte.
inline const char* FindSpecial(const char* p, const char* stop) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u, kTops = 0x8080808080808080u;
  for (; stop - p >= 8; p += 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    const std::uint64_t hits = ((word - kOnes * 0x0E) | word) & kTops;
    if (hits != 0) return p + (std::countr_zero(hits) >> 3);
  }
  for (; p < stop; ++p)
    if (static_cast<unsigned char>(*p) < 0x0E || static_cast<unsigned char>(*p) >= 0x80) return p;
  return stop;
}

}  // namespace files_detail

// One line as read: its first bytes (at most kKeptBytes) and its length in characters.
struct LineRead {
  static constexpr std::size_t kKeptBytes = 1024;
  std::string bytes;
  std::size_t length = 0;
};

// Sequential text input: a line ends at CR LF, at a lone CR or at a lone LF (LF CR is two
// ends); the terminator is never part of the line and the last line needs none.
class TextInput {
 public:
  explicit TextInput(std::unique_ptr<ByteSource> source) : source_(std::move(source)) {}
  // True at the end of the file; false with `error` filled when the read failed.
  bool AtEnd(std::string& error) { return pos_ >= end_ && AtEndOfBuffer(error); }
  bool ReadLine(LineRead& line, std::string& error) {
    return ReadLine(line.bytes, line.length, error);
  }
  // The same, into a text of the caller's: its first LineRead::kKeptBytes bytes and the
  // line's length in characters.
  bool ReadLine(std::string& bytes, std::size_t& length, std::string& error) {
    std::string_view line;
    if (!ReadLineInPlace(line, length, error)) return false;
    bytes.assign(line);
    return true;
  }
  // The same, where the line lies: in the reader's buffer, or in a copy when it straddles a
  // refill. Valid until the next read; `kReadAhead` bytes past its end may be read, the first
  // of them no digit, sign or point.
  bool ReadLineInPlace(std::string_view& line, std::size_t& length, std::string& error) {
    // The usual line: one-byte characters only, ended by LF or CR LF inside the buffer.
    const char* const start = buffer_.get() + pos_;
    const char* const stop = buffer_.get() + end_;
    const char* const p = files_detail::FindSpecial(start, stop);
    if (stop - p >= 2 && (*p == '\n' || *p == '\r')) {
      const auto take = static_cast<std::size_t>(p - start);
      line = std::string_view(start, take < LineRead::kKeptBytes ? take : LineRead::kKeptBytes);
      length = take;
      pos_ += take + 1 + (*p == '\r' && p[1] == '\n');
      return true;
    }
    return ReadLineAnyhow(line, length, error);
  }
  // For a reader that finds the line's end itself: the buffer from the next line's start on,
  // followed by a NUL and `kReadAhead` readable bytes; empty when a refill is due. Then
  // TakeLine, or ReadLineInPlace where the end is not plain.
  std::string_view Ahead() const { return {buffer_.get() + pos_, end_ - pos_}; }
  // The line is Ahead()'s first `take` bytes, one-byte characters only, ended by the LF or
  // CR at `take` with a byte after it in the buffer.
  void TakeLine(std::size_t take) {
    const char* const p = buffer_.get() + pos_ + take;
    pos_ += take + 1 + (*p == '\r' && p[1] == '\n');
  }
  // The next bytes of the current line, at most `most` (at least 1) of them: a line of any
  // length comes in pieces. `ended` when they end it (its terminator or the file's end was
  // read).
  bool ReadPiece(std::string& piece, std::size_t most, bool& ended, std::string& error);
  bool Close(std::string& error);
  static constexpr std::size_t kReadAhead = 8;

 private:
  bool Fill(std::string& error);
  bool AtEndOfBuffer(std::string& error);
  // ReadLineInPlace for every line: double-byte characters, a line across refills.
  bool ReadLineAnyhow(std::string_view& line, std::size_t& length, std::string& error);
  std::unique_ptr<ByteSource> source_;
  static constexpr std::size_t kBufferSize = 1 << 16;
  // The buffer's end is followed by room for the reads ahead, a NUL first.
  std::unique_ptr<char[]> buffer_ = std::make_unique_for_overwrite<char[]>(kBufferSize + 16);
  std::size_t pos_ = 0, end_ = 0;
  bool eof_ = false;
  std::string straddling_;
};

// Sequential text output, buffered: every text is followed by CR LF.
class TextOutput {
 public:
  explicit TextOutput(std::unique_ptr<ByteSink> sink) : sink_(std::move(sink)) {}
  bool WriteLine(std::string_view text, std::string& error) {
    // A split copies every line of the program through here: one room check and two stores
    // for the line end, no string growth.
    const std::size_t n = text.size();
    if (capacity_ - used_ < n + 2) Grow(n + 2);
    char* const p = buffer_.get() + used_;
    if (n > 0) std::memcpy(p, text.data(), n);
    p[n] = '\r';
    p[n + 1] = '\n';
    used_ += n + 2;
    return used_ < kFlushAt || Flush(error);
  }
  // The text alone: a line written in pieces ends with WriteLine.
  bool Write(std::string_view text, std::string& error);
  bool Flush(std::string& error);
  // Flushes, then makes the file durable.
  bool Sync(std::string& error);
  bool Close(std::string& error);

 private:
  // Room for `bytes` more after what the buffer holds: the buffer is flushed once it holds
  // kFlushAt bytes, so it grows past its first size only for a longer text.
  void Grow(std::size_t bytes);
  std::unique_ptr<ByteSink> sink_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0, capacity_ = 0;
  static constexpr std::size_t kFlushAt = 1 << 16;
};

// The highest file number the program works with: a sixth open file is refused.
inline constexpr int kHighestFileNumber = 5;

// File numbers: a new file takes the lowest number not in use, counting from 1.
class FileTable {
 public:
  static constexpr int kMaxNumber = 255;
  int OpenInput(FileSystem& fs, const std::string& path, std::string& error);     // 0 on failure
  int CreateOutput(FileSystem& fs, const std::string& path, std::string& error);  // 0 on failure
  // As CreateOutput, into a temporary file beside `path` (FileSystem::CreateTemporary).
  int CreateTemporaryOutput(FileSystem& fs, const std::string& path, std::string& temporaryPath,
                            std::string& error);
  TextInput* Input(int number);
  TextOutput* Output(int number) {
    if (number < 1 || number > kMaxNumber) return nullptr;
    return slots_[static_cast<std::size_t>(number)].output.get();
  }
  bool Close(int number, std::string& error);
  int OpenCount() const;

 private:
  // The lowest free number, or 0 with the system's "too many open files".
  int FreeNumber(std::string& error) const;
  struct Slot {
    std::unique_ptr<TextInput> input;
    std::unique_ptr<TextOutput> output;
  };
  std::array<Slot, kMaxNumber + 1> slots_;
};

// A file number that is closed when it goes out of scope, whichever way that is.
class ScopedFileNumber {
 public:
  ScopedFileNumber(FileTable& files, int number) : files_(files), number_(number) {}
  ~ScopedFileNumber() {
    std::string ignored;
    Close(ignored);
  }
  ScopedFileNumber(const ScopedFileNumber&) = delete;
  ScopedFileNumber& operator=(const ScopedFileNumber&) = delete;
  int Number() const { return number_; }
  bool Close(std::string& error) {
    const int number = number_;
    number_ = 0;
    return number == 0 || files_.Close(number, error);
  }

 private:
  FileTable& files_;
  int number_;
};

}  // namespace kerumo
