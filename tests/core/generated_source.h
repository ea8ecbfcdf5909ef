// SPDX-License-Identifier: MIT
// A byte stream made as it is read: one line of `size` bytes without a line end (digits
// and letters), then `tail`. Stands for a file of tens of megabytes without writing one.
#pragma once

#include <cstddef>
#include <string>

#include "platform/files.h"

namespace kerumo::test {

class GeneratedLineSource : public ByteSource {
 public:
  GeneratedLineSource(std::size_t size, std::string tail) : size_(size), tail_(std::move(tail)) {}
  long Read(char* buffer, std::size_t size, std::string&) override {
    std::size_t n = 0;
    while (n < size && pos_ < size_) buffer[n++] = "X0123456789Y"[pos_++ % 12];
    while (n < size && tailPos_ < tail_.size()) buffer[n++] = tail_[tailPos_++];
    return static_cast<long>(n);
  }
  bool Close(std::string&) override { return true; }

 private:
  std::size_t size_;
  std::size_t pos_ = 0;
  std::string tail_;
  std::size_t tailPos_ = 0;
};

}  // namespace kerumo::test
