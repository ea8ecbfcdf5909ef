// SPDX-License-Identifier: MIT
// What kerumo-cli prints: plain text, or one JSON object a line. Everything goes through
// one large buffer that is written out in big pieces, never per row.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "analyser/accepted_line.h"
#include "analyser/assumptions.h"
#include "platform/window_interfaces.h"

namespace kerumo::cli {

using kerumo::GridRow;

// Length of the well-formed UTF-8 sequence at `p` (1 to 4), or, when it is not
// well-formed, minus the length of its longest valid beginning (at least 1).
int Utf8Sequence(const unsigned char* p, const unsigned char* end);

// Appends `text` to `out` as a JSON string (quotes included), the way nlohmann-json writes
// it: UTF-8 kept, control characters escaped, an invalid UTF-8 sequence replaced by U+FFFD.
void AppendJsonString(std::string& out, std::string_view text);

// Bytes waiting to be written. Room at the end is taken without being filled first, so
// that a row can be written in place into room made for its longest form.
class PendingOutput {
 public:
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const char* data() const { return data_.get(); }
  std::string_view View() const { return std::string_view(data_.get(), size_); }
  void clear() { size_ = 0; }
  void reserve(std::size_t capacity) {
    if (capacity > capacity_) Grow(capacity);
  }
  // Room for `n` more bytes at the end, valid until the buffer changes.
  char* Room(std::size_t n) {
    if (capacity_ - size_ < n) Grow(size_ + n);
    return data_.get() + size_;
  }
  // The bytes up to `end` (within the last Room) become part of the buffer.
  void EndAt(const char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }
  PendingOutput& operator+=(std::string_view text);
  void push_back(char c) {
    *Room(1) = c;
    ++size_;
  }

 private:
  void Grow(std::size_t capacity);
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

class Printer {
 public:
  Printer(std::FILE* out, bool json);
  // Appends to `sink` instead of writing to a file.
  Printer(std::string& sink, bool json);
  ~Printer();

  bool Json() const { return json_; }
  // A message box as shown, with the answer given (1 OK, 6 Yes, 7 No).
  void Message(const std::string& title, int style, const std::string& text, int answer);
  // The grid row of one listed line, the line's text as `shown`.
  void ListingRow(const kerumo::AcceptedLine& line, std::string_view shown);
  // Grid row 1 of the listing at the end.
  void StartRow(const GridRow& cells);
  // The line that says the command was interrupted, and by which signal.
  void Interrupted(const std::string& text, int signal);
  // The general profile's assumptions (JSON only: the report box holds them as text).
  void Assumptions(const kerumo::Assumptions& a);
  // The created-files window's text after a split.
  void CreatedFiles(const std::string& text);
  // The last line: the outcome and the machining-time boxes.
  void End(bool ok, const MainBoxes& boxes);
  // Writes out what is buffered; false when the output could not be written.
  bool Flush();

 private:
  void MaybeFlush() {
    if (buffer_.size() >= kFlushAt) Flush();
  }
  void AppendText(std::string_view text);  // CR LF shown as a line break

  // Large enough that writes are rare, small enough to stay cheap in memory.
  static constexpr std::size_t kFlushAt = 1 << 16;
  std::FILE* out_ = nullptr;
  std::string* sink_ = nullptr;
  bool json_;
  bool failed_ = false;
  PendingOutput buffer_;
};

}  // namespace kerumo::cli
