// SPDX-License-Identifier: MIT
// The machining-time command and then the listing command on arbitrary bytes as the NC
// program. The first three bytes steer: settings, answers to questions, and the size of
// the pieces the file arrives in; the rest is the program file.
#include <algorithm>
#include <cstring>

#include "commands/commands.h"
#include "fuzz_common.h"

namespace kerumo::fuzz {
namespace {

constexpr const char* kProgramPath = "/fuzz/program.nc";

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
void CheckLastBox(const FuzzMainWindow& w, const Session& s, const char* failureLine) {
  Require(!w.boxes.empty(), "a command ended without any box");
  const Box& last = w.boxes.back();
  if (s.boxes.Text2[10].empty())
    Require(last.text == failureLine && last.style == kStyleFault, "failure not closed by its line",
            last.text);
  else
    Require(last.style == kStyleReport, "success not closed by the report", last.text);
}

}  // namespace
}  // namespace kerumo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kerumo;
  using namespace kerumo::fuzz;
  const Controls c(data, size, 3);
  const std::string_view program(reinterpret_cast<const char*>(data) + c.Used(), size - c.Used());
  static constexpr std::size_t kPieces[8] = {1 << 16, 1, 2, 3, 7, 254, 255, 4096};

  FuzzMainWindow window(c[1]);
  FuzzCreatedFilesWindow createdFiles;
  FuzzListingWindow listing;
  ProgramOnlyFileSystem files(program, kPieces[c[2] & 7]);
  Session s;
  s.window = &window;
  s.createdFiles = &createdFiles;
  s.listing = &listing;
  s.fs = &files;
  s.Initialise({"/fuzz/out/", "/usr/bin/true"});
  PerturbSettings(s, c[0], c[2] >> 3);
  s.boxes.Text1[0] = kProgramPath;

  std::size_t before = window.boxes.size();
  RunTimeCommand(s);
  CheckAfterCommand(s, window, before);
  CheckLastBox(window, s, "加工時間の計算ができませんでした。");

  // The listing runs after it in the same session: answers given so far still hold.
  before = window.boxes.size();
  RunListingCommand(s);
  CheckAfterCommand(s, window, before);
  CheckLastBox(window, s, "アブソ座標の表示は中断されました。");
  return 0;
}
