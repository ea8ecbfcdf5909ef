// SPDX-License-Identifier: MIT
#include "platform/files.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/text.h"

namespace kerumo {

namespace {

// strerror_r has two forms: GNU's returns the text, POSIX's fills the buffer.
[[maybe_unused]] std::string ErrorText(const char* text, const char*) { return text; }
[[maybe_unused]] std::string ErrorText(int, const char* buffer) { return buffer; }

// Counts the characters of a line that may be read in several buffers: a CP932 lead byte's
// trail may come in the next one.
struct Cp932Count {
  std::size_t& length;
  int pendingLead = -1;
  void Add(unsigned char c) {
    if (pendingLead >= 0) {
      const int bytes = Cp932CharBytes(static_cast<unsigned char>(pendingLead), c);
      pendingLead = -1;
      if (bytes == 2) return;  // trail of the character already counted
    }
    ++length;
    if (c >= 0x80 && Cp932CharBytes(c, 0x40) == 2) pendingLead = c;
  }
};

// The first CR or LF from `p` (or `stop`); `high` tells whether a byte before it is 0x80 or
// above.
const char* LineEnd(const char* p, const char* stop, bool& high) {
  for (;;) {
    p = files_detail::FindSpecial(p, stop);
    if (p == stop || *p == '\r' || *p == '\n') return p;
    high = high || static_cast<unsigned char>(*p) >= 0x80;
    ++p;
  }
}

}  // namespace

std::string SystemError(int code) {
  char buffer[256] = "";
#ifdef _WIN32
  ::strerror_s(buffer, sizeof buffer, code);
  return buffer;
#else
  return ErrorText(::strerror_r(code, buffer, sizeof buffer), buffer);
#endif
}

bool TextInput::Fill(std::string& error) {
  if (eof_) return true;
  const long n = source_->Read(buffer_.get(), kBufferSize, error);
  if (n < 0) return false;
  pos_ = 0;
  end_ = static_cast<std::size_t>(n);
  buffer_[end_] = '\0';
  if (n == 0) eof_ = true;
  return true;
}

bool TextInput::AtEndOfBuffer(std::string& error) {
  if (!Fill(error)) return false;
  return pos_ >= end_;
}

bool TextInput::ReadLineAnyhow(std::string_view& line, std::size_t& length, std::string& error) {
  length = 0;
  line = {};
  bool copied = false;  // the line's first part is in straddling_
  Cp932Count count{length};
  auto copy = [&](const char* from, std::size_t n) {
    if (!copied) {
      straddling_.clear();
      straddling_.reserve(LineRead::kKeptBytes + kReadAhead);
      copied = true;
    }
    const std::size_t room = LineRead::kKeptBytes - straddling_.size();
    straddling_.append(from, n < room ? n : room);
    line = straddling_;
  };
  for (;;) {
    if (pos_ >= end_) {
      if (!Fill(error)) return false;
      if (pos_ >= end_) return true;  // end of file ends the last line
    }
    const char* const start = buffer_.get() + pos_;
    const char* const stop = buffer_.get() + end_;
    // Bytes of 0x80 and above call for counting by character; pure ASCII (the usual case)
    // counts a character a byte.
    bool high = false;
    const char* const p = LineEnd(start, stop, high);
    if (!high && count.pendingLead < 0) {
      length += static_cast<std::size_t>(p - start);
    } else {
      for (const char* q = start; q < p; ++q) count.Add(static_cast<unsigned char>(*q));
    }
    const std::size_t take = static_cast<std::size_t>(p - start);
    pos_ += take;
    if (p == stop) {  // the line goes on in the next buffer
      copy(start, take);
      continue;
    }
    // The line ends: CR LF, a lone CR or a lone LF. A CR at the buffer's end needs the next
    // buffer to tell, and the refill overwrites the line: it is copied first.
    ++pos_;
    const bool refill = *p == '\r' && pos_ >= end_;
    if (copied || refill) {
      copy(start, take);
    } else {
      line = std::string_view(start, take < LineRead::kKeptBytes ? take : LineRead::kKeptBytes);
    }
    if (*p == '\r') {
      if (refill && !Fill(error)) return false;
      if (pos_ < end_ && buffer_[pos_] == '\n') ++pos_;
    }
    return true;
  }
}

bool TextInput::ReadPiece(std::string& piece, std::size_t most, bool& ended, std::string& error) {
  piece.clear();
  ended = false;
  while (piece.size() < most) {
    if (pos_ >= end_) {
      if (!Fill(error)) return false;
      if (pos_ >= end_) {  // end of file ends the last line
        ended = true;
        return true;
      }
    }
    const char* const start = buffer_.get() + pos_;
    const char* const stop = start + std::min(end_ - pos_, most - piece.size());
    const char* p = start;
    while (p < stop && *p != '\r' && *p != '\n') ++p;
    piece.append(start, p);
    pos_ += static_cast<std::size_t>(p - start);
    if (p < stop) {  // CR LF, a lone CR or a lone LF
      ++pos_;
      if (*p == '\r') {
        if (pos_ >= end_ && !Fill(error)) return false;
        if (pos_ < end_ && buffer_[pos_] == '\n') ++pos_;
      }
      ended = true;
      return true;
    }
  }
  return true;
}

bool TextInput::Close(std::string& error) { return source_->Close(error); }

void TextOutput::Grow(std::size_t bytes) {
  const std::size_t capacity = std::max(used_ + bytes, kFlushAt + 4096);
  auto buffer = std::make_unique_for_overwrite<char[]>(capacity);
  if (used_ > 0) std::memcpy(buffer.get(), buffer_.get(), used_);
  buffer_ = std::move(buffer);
  capacity_ = capacity;
}

bool TextOutput::Write(std::string_view text, std::string& error) {
  if (capacity_ - used_ < text.size()) Grow(text.size());
  if (!text.empty()) std::memcpy(buffer_.get() + used_, text.data(), text.size());
  used_ += text.size();
  if (used_ >= kFlushAt) return Flush(error);
  return true;
}

bool TextOutput::Flush(std::string& error) {
  if (used_ == 0) return true;
  const bool ok = sink_->Write(buffer_.get(), used_, error);
  used_ = 0;
  return ok;
}

bool TextOutput::Sync(std::string& error) { return Flush(error) && sink_->Sync(error); }

bool TextOutput::Close(std::string& error) {
  std::string flushError;
  const bool flushed = Flush(flushError);
  const bool closed = sink_->Close(error);
  if (!flushed) {
    error = flushError;
    return false;
  }
  return closed;
}

Published PublishWhole(FileSystem& fs, const std::string& temporary, const std::string& path,
                       const FileSteps& steps, bool syncFolder, std::string& error) {
  std::string ignored;
  auto drop = [&](Published outcome) {
    fs.Remove(temporary, ignored);
    return outcome;
  };
  // Synced first, so that a full disk is reported as a failed write.
  if (!steps.sync(error)) {
    steps.close(ignored);
    return drop(Published::SyncFailed);
  }
  if (!steps.close(error)) return drop(Published::CloseFailed);
  if (steps.callOff && steps.callOff()) return drop(Published::CalledOff);
  switch (fs.PublishAs(temporary, path, error)) {
    case Publish::Done:
      break;
    case Publish::NameTaken:
      return drop(Published::NameTaken);
    case Publish::Failed:
      return drop(Published::PublishFailed);
  }
  if (syncFolder) fs.SyncFolderOf(path, ignored);
  return Published::Done;
}

int FileTable::FreeNumber(std::string& error) const {
  for (int i = 1; i <= kMaxNumber; ++i)
    if (!slots_[static_cast<std::size_t>(i)].input && !slots_[static_cast<std::size_t>(i)].output)
      return i;
  error = SystemError(EMFILE);
  return 0;
}

int FileTable::OpenInput(FileSystem& fs, const std::string& path, std::string& error) {
  const int number = FreeNumber(error);
  if (number == 0) return 0;
  auto source = fs.OpenRead(path, error);
  if (!source) return 0;
  slots_[static_cast<std::size_t>(number)].input = std::make_unique<TextInput>(std::move(source));
  return number;
}

int FileTable::CreateOutput(FileSystem& fs, const std::string& path, std::string& error) {
  const int number = FreeNumber(error);
  if (number == 0) return 0;
  auto sink = fs.CreateNew(path, error);
  if (!sink) return 0;
  slots_[static_cast<std::size_t>(number)].output = std::make_unique<TextOutput>(std::move(sink));
  return number;
}

int FileTable::CreateTemporaryOutput(FileSystem& fs, const std::string& path,
                                     std::string& temporaryPath, std::string& error) {
  const int number = FreeNumber(error);
  if (number == 0) return 0;
  auto sink = fs.CreateTemporary(path, temporaryPath, error);
  if (!sink) return 0;
  slots_[static_cast<std::size_t>(number)].output = std::make_unique<TextOutput>(std::move(sink));
  return number;
}

TextInput* FileTable::Input(int number) {
  if (number < 1 || number > kMaxNumber) return nullptr;
  return slots_[static_cast<std::size_t>(number)].input.get();
}

bool FileTable::Close(int number, std::string& error) {
  if (number < 1 || number > kMaxNumber) return true;
  Slot& slot = slots_[static_cast<std::size_t>(number)];
  bool ok = true;
  if (slot.input) ok = slot.input->Close(error);
  if (slot.output) ok = slot.output->Close(error) && ok;
  slot.input.reset();
  slot.output.reset();
  return ok;
}

int FileTable::OpenCount() const {
  int n = 0;
  for (const Slot& s : slots_)
    if (s.input || s.output) ++n;
  return n;
}

}  // namespace kerumo
