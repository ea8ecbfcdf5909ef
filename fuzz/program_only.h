// SPDX-License-Identifier: MIT
// What the time-and-listing targets share: a file system that holds only the program and
// hands it out in pieces, and the check of a command's last box.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "commands/commands.h"
#include "fuzz_common.h"
#include "platform/files.h"

namespace kerumo::fuzz {

inline constexpr const char* kProgramPath = "/fuzz/program.nc";
// The sizes the program is read in, one chosen by a control byte.
inline constexpr std::size_t kReadPieces[8] = {1 << 16, 1, 2, 3, 7, 254, 255, 4096};

// Hands out the program in pieces of `piece` bytes, so that line ends and double-byte
// characters fall across the reader's refills.
class PieceSource : public ByteSource {
 public:
  PieceSource(std::string_view bytes, std::size_t piece) : bytes_(bytes), piece_(piece) {}
  ~PieceSource() override { Require(closed_, "program file dropped without a close"); }
  long Read(char* buffer, std::size_t size, std::string&) override {
    Require(!closed_, "read after close");
    const std::size_t n = std::min({size, piece_, bytes_.size() - pos_});
    std::memcpy(buffer, bytes_.data() + pos_, n);
    pos_ += n;
    return static_cast<long>(n);
  }
  bool Close(std::string&) override {
    Require(!closed_, "program file closed twice");
    closed_ = true;
    return true;
  }

 private:
  std::string_view bytes_;
  std::size_t piece_;
  std::size_t pos_ = 0;
  bool closed_ = false;
};

// One file, the program; nothing can be created.
class ProgramOnlyFileSystem : public ForwardingFileSystem {
 public:
  ProgramOnlyFileSystem(std::string_view bytes, std::size_t piece) : bytes_(bytes), piece_(piece) {}
  std::unique_ptr<ByteSource> OpenRead(const std::string& path, std::string& error) override {
    if (path != kProgramPath) {
      error = std::strerror(ENOENT);
      return nullptr;
    }
    return std::make_unique<PieceSource>(bytes_, piece_);
  }
  std::unique_ptr<ByteSink> CreateNew(const std::string&, std::string& error) override {
    Finding("a time or listing run created a file");
    error = std::strerror(EACCES);
    return nullptr;
  }
  std::unique_ptr<ByteSink> CreateTemporary(const std::string& path, std::string&,
                                            std::string& error) override {
    return CreateNew(path, error);
  }
  Publish PublishAs(const std::string&, const std::string&, std::string& error) override {
    Finding("a time or listing run renamed a file");
    error = std::strerror(EACCES);
    return Publish::Failed;
  }
  bool Remove(const std::string&, std::string& error) override {
    Finding("a time or listing run removed a file");
    error = std::strerror(EACCES);
    return false;
  }
  bool SyncFolderOf(const std::string&, std::string&) override { return true; }
  Lookup FileExists(const std::string& path, std::string&) override {
    return path == kProgramPath ? Lookup::Found : Lookup::NotFound;
  }
  Lookup FileOrFolderExists(const std::string& path, std::string& error) override {
    return FileExists(path, error);
  }
  Lookup NameInUse(const std::string& path, std::string& error) override {
    return FileExists(path, error);
  }

 private:
  std::string_view bytes_;
  std::size_t piece_;
};

// The last box of a command: the report after a success, the command's own line after a
// failure.
inline void CheckLastBox(const FuzzMainWindow& w, const Session& s, const char* failureLine) {
  Require(!w.boxes.empty(), "a command ended without any box");
  const Box& last = w.boxes.back();
  if (s.boxes.Text2[10].empty())
    Require(last.text == failureLine && last.style == kStyleFault, "failure not closed by its line",
            last.text);
  else
    Require(last.style == kStyleReport, "success not closed by the report", last.text);
}

// A session over the program alone, with the fuzz windows, its settings perturbed by the
// first three control bytes: the start both time-and-listing targets make.
struct ProgramSession {
  ProgramSession(const Controls& c, std::string_view program)
      : window(c[1]), files(program, kReadPieces[c[2] & 7]) {
    s.window = &window;
    s.createdFiles = &createdFiles;
    s.listing = &listing;
    s.fs = &files;
    s.Initialise({"/fuzz/out/", "/usr/bin/true"});
    PerturbSettings(s, c[0], c[2] >> 3);
    s.boxes.Text1[0] = kProgramPath;
  }
  ProgramSession(const ProgramSession&) = delete;
  ProgramSession& operator=(const ProgramSession&) = delete;

  FuzzMainWindow window;
  FuzzCreatedFilesWindow createdFiles;
  FuzzListingWindow listing;
  ProgramOnlyFileSystem files;
  Session s;
};

// The time command, then the listing in the same session (answers given so far still hold),
// each checked as it ends.
inline void TimeThenListing(Session& s, const FuzzMainWindow& window) {
  std::size_t before = window.boxes.size();
  RunTimeCommand(s);
  CheckAfterCommand(s, window, before);
  CheckLastBox(window, s, "加工時間の計算ができませんでした。");

  before = window.boxes.size();
  RunListingCommand(s);
  CheckAfterCommand(s, window, before);
  CheckLastBox(window, s, "アブソ座標の表示は中断されました。");
}

}  // namespace kerumo::fuzz
