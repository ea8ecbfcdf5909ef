// SPDX-License-Identifier: MIT
// The split command on arbitrary bytes as the NC program, writing real files into a fresh
// temporary folder. The first nine bytes steer the boxes, the settings, the header and
// footer files, the answers and a failing file operation; the rest is the program file.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <vector>

#include "commands/commands.h"
#include "fuzz_common.h"

namespace kerumo::fuzz {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
void WriteAll(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
}

// Every file under `dir` with its content.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) files[e.path().string()] = ReadAll(e.path());
  return files;
}

// One folder per process under TMPDIR; each input gets it empty.
const fs::path& WorkFolder() {
  static const fs::path dir = [] {
    const char* tmp = std::getenv("TMPDIR");
    fs::path base = tmp && *tmp ? tmp : "/tmp";
    fs::path d = base / ("kerumo-fuzz-split-" + std::to_string(::getpid()));
    fs::remove_all(d);
    return d;
  }();
  return dir;
}

// Header and footer texts: none, empty, ordinary, with a lone LF, CP932, no last line
// end, a line longer than the reader keeps, and a box naming a file that is not there.
constexpr const char* kAttached[8] = {
    nullptr, "",      "G40G49G80\r\n", "M05\r\nM30\nT1\r\n%\r\n", "(\x8D\x48\x8B\xEF)\r\n",
    "M30",   nullptr, nullptr};
constexpr int kAttachedLong = 6, kAttachedMissing = 7;

std::string AttachedFile(const fs::path& dir, const char* name, int choice) {
  if (choice == 0) return "";
  const fs::path path = dir / name;
  if (choice == kAttachedMissing) return path.string();
  WriteAll(path, choice == kAttachedLong ? "(" + std::string(1100, 'A') + ")\r\n"
                                         : std::string(kAttached[choice]));
  return path.string();
}

// Box texts: mostly whole numbers, some that the checks refuse.
constexpr const char* kOddTexts[8] = {"0", "2.5", "-3", "40000", "abc", " 7 ", "1e1", "0050"};

std::string SplitTimeText(std::uint8_t b) {
  if (b == 0) return "";
  if (b < 8) return kOddTexts[b];
  return std::to_string(b % 40);
}

// Text2(10) as an earlier run may have left it.
std::string TimeBoxText(std::uint8_t b) {
  if (b < 128) return "";
  if (b == 255) return std::string(300, '9');
  return std::to_string(b - 128);
}

// The real file system, where the n-th operation of one kind fails (and, for writes, every
// later one too: a full disk stays full), or someone else takes a name just before the
// rename. It counts what is open and remembers what every output file was when it took its
// name, which must be all that was written to it.
class FailingFileSystem : public ForwardingFileSystem {
 public:
  enum Kind {
    kNone,
    kCreate,
    kWrite,
    kCloseOutput,
    kOpenRead,
    kRead,
    kLookup,
    kPublish,
    kTakeName,
    kSync,
    kKinds
  };
  FailingFileSystem(std::uint8_t control)
      : kind_(static_cast<Kind>((control & 15) % kKinds)), at_((control >> 4) + 1) {}
  int openSinks = 0, openSources = 0;
  std::map<std::string, std::string> published;  // name: the bytes it got
  std::set<std::string> taken;                   // names someone else took

  std::unique_ptr<ByteSource> OpenRead(const std::string& path, std::string& error) override {
    if (Fails(kOpenRead, ENOENT, error)) return nullptr;
    auto real = RealFileSystem().OpenRead(path, error);
    if (!real) return nullptr;
    ++openSources;
    return std::make_unique<Source>(*this, std::move(real));
  }
  std::unique_ptr<ByteSink> CreateNew(const std::string& path, std::string& error) override {
    if (Fails(kCreate, EACCES, error)) return nullptr;
    auto real = RealFileSystem().CreateNew(path, error);
    if (!real) return nullptr;
    ++openSinks;
    return std::make_unique<Sink>(*this, path, std::move(real));
  }
  std::unique_ptr<ByteSink> CreateTemporary(const std::string& path, std::string& temporary,
                                            std::string& error) override {
    if (Fails(kCreate, EACCES, error)) return nullptr;
    auto real = RealFileSystem().CreateTemporary(path, temporary, error);
    if (!real) return nullptr;
    Require(
        fs::path(temporary).filename().string().starts_with(".") && temporary.ends_with(".part"),
        "a temporary name that is not hidden", temporary);
    ++openSinks;
    return std::make_unique<Sink>(*this, temporary, std::move(real));
  }
  Publish PublishAs(const std::string& from, const std::string& to, std::string& error) override {
    const auto it = whole_.find(from);
    Require(it != whole_.end(), "a file that is not whole takes its name", to);
    if (Fails(kPublish, EIO, error)) return Publish::Failed;
    std::string ignored;
    if (Fails(kTakeName, 0, ignored)) {
      WriteAll(to, "theirs\r\n");
      taken.insert(to);
    }
    const Publish done = RealFileSystem().PublishAs(from, to, error);
    if (done == Publish::Done) published[to] = it->second;
    whole_.erase(it);
    return done;
  }
  bool Remove(const std::string& path, std::string& error) override {
    whole_.erase(path);
    return RealFileSystem().Remove(path, error);
  }
  Lookup FileExists(const std::string& path, std::string& error) override {
    if (Fails(kLookup, EIO, error)) return Lookup::Error;
    return RealFileSystem().FileExists(path, error);
  }
  Lookup FileOrFolderExists(const std::string& path, std::string& error) override {
    if (Fails(kLookup, EIO, error)) return Lookup::Error;
    return RealFileSystem().FileOrFolderExists(path, error);
  }

 private:
  bool Fails(Kind kind, int code, std::string& error) {
    if (kind != kind_) return false;
    ++count_;
    if (count_ != at_ && !(kind == kWrite && count_ > at_)) return false;
    error = std::strerror(code);
    return true;
  }
  struct Source : ByteSource {
    FailingFileSystem& fs;
    std::unique_ptr<ByteSource> real;
    bool closed = false;
    Source(FailingFileSystem& f, std::unique_ptr<ByteSource> r) : fs(f), real(std::move(r)) {}
    ~Source() override { Require(closed, "an input file dropped without a close"); }
    long Read(char* buffer, std::size_t size, std::string& error) override {
      Require(!closed, "read after close");
      if (fs.Fails(kRead, EIO, error)) return -1;
      return real->Read(buffer, size, error);
    }
    bool Close(std::string& error) override {
      Require(!closed, "input file closed twice");
      closed = true;
      --fs.openSources;
      return real->Close(error);
    }
  };
  struct Sink : ByteSink {
    FailingFileSystem& fs;
    std::string path;
    std::unique_ptr<ByteSink> real;
    bool closed = false, failed = false, synced = false;
    std::string bytes;  // what was written
    Sink(FailingFileSystem& f, std::string p, std::unique_ptr<ByteSink> r)
        : fs(f), path(std::move(p)), real(std::move(r)) {}
    ~Sink() override { Require(closed, "an output file dropped without a close"); }
    bool Write(const char* data, std::size_t size, std::string& error) override {
      Require(!closed, "write after close");
      synced = false;
      if (fs.Fails(kWrite, ENOSPC, error)) {
        failed = true;
        real->Write(data, size / 2, error);  // part of it reaches the disk
        error = std::strerror(ENOSPC);
        return false;
      }
      if (!real->Write(data, size, error)) return failed = true, false;
      bytes.append(data, size);
      return true;
    }
    bool Sync(std::string& error) override {
      Require(!closed, "sync after close");
      if (fs.Fails(kSync, EIO, error) || !real->Sync(error)) return failed = true, false;
      synced = true;
      return true;
    }
    bool Close(std::string& error) override {
      Require(!closed, "output file closed twice");
      closed = true;
      --fs.openSinks;
      const bool ok = real->Close(error) && !fs.Fails(kCloseOutput, EIO, error);
      // Whole: everything written reached the file, was synced and the close succeeded.
      if (ok && !failed && synced) fs.whole_[path] = bytes;
      return ok;
    }
  };
  std::map<std::string, std::string> whole_;  // temporary files that may take a name
  Kind kind_;
  int at_;
  int count_ = 0;
};

// Sum of the line counts on the log's file lines ("...mm　" + count + "行").
long long LoggedLines(const std::string& log) {
  long long sum = 0;
  const std::string mark = "mm　";
  for (std::size_t p = log.find(mark); p != std::string::npos; p = log.find(mark, p + 1)) {
    std::size_t q = p + mark.size();
    long long n = 0;
    while (q < log.size() && log[q] >= '0' && log[q] <= '9') n = n * 10 + (log[q++] - '0');
    sum += n;
  }
  return sum;
}

// Lines of the program as the reader cuts them.
long long ProgramLines(const std::string& path) {
  std::string error;
  auto source = RealFileSystem().OpenRead(path, error);
  TextInput in(std::move(source));
  LineRead line;
  long long n = 0;
  while (!in.AtEnd(error) && in.ReadLine(line, error)) ++n;
  in.Close(error);
  return n;
}

}  // namespace
}  // namespace kerumo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kerumo;
  using namespace kerumo::fuzz;
  const Controls c(data, size, 9);
  const std::string_view program(reinterpret_cast<const char*>(data) + c.Used(), size - c.Used());

  const fs::path& dir = WorkFolder();
  fs::remove_all(dir);
  fs::create_directories(dir / "out");
  const std::string out = (dir / "out").string() + "/";

  FuzzMainWindow window(c[1]);
  FuzzCreatedFilesWindow createdFiles;
  FuzzListingWindow listing;
  FailingFileSystem files(c[8]);
  Session s;
  s.fs = &files;
  s.window = &window;
  s.createdFiles = &createdFiles;
  s.listing = &listing;
  s.Initialise({out, "/usr/bin/true"});
  PerturbSettings(s, c[0], c[7]);

  const fs::path programPath = dir / "program.nc";
  WriteAll(programPath, program);
  s.boxes.Text1[0] = programPath.string();
  s.boxes.Text1[1] = AttachedFile(dir, "head.txt", c[2] & 7);
  s.boxes.Text1[2] = AttachedFile(dir, "foot.txt", (c[2] >> 3) & 7);
  s.boxes.Text1[3] = out;

  // Program numbers: box 1 from two bytes, then up to eight more counting on from it,
  // with a gap, a duplicate or an odd text when the flags say so.
  const int first = (c[4] | (c[5] << 8)) % 33000;
  const int count = (c[6] & 15) % 10;
  s.boxes.Text2[0] = SplitTimeText(c[3]);
  s.boxes.Text2[1] = (c[6] & 0x80) ? kOddTexts[c[5] & 7] : std::to_string(first);
  for (int i = 2; i <= count; ++i) s.boxes.Text2[i] = std::to_string(first + i - 1);
  if ((c[6] & 0x10) && count >= 3) s.boxes.Text2[2].clear();
  if ((c[6] & 0x20) && count >= 2) s.boxes.Text2[count] = s.boxes.Text2[1];
  s.boxes.Text2[10] = TimeBoxText(c[2] & 0xC0 ? c[7] | 0x80 : 0);

  // A file that is there before the command, under a name the split may reach.
  const bool keep = c[6] & 0x40;
  if (keep) WriteAll(out + "O" + std::to_string(first + 2) + ".nc", "keep\r\n");
  const auto before = Snapshot(dir);

  RunSplitCommand(s);

  CheckAfterCommand(s, window, 0);
  Require(files.openSinks == 0 && files.openSources == 0, "a file stays open");
  const auto after = Snapshot(dir);
  for (const auto& [path, bytes] : before) {
    const auto it = after.find(path);
    Require(it != after.end(), "a file that was there before is gone", path);
    Require(it->second == bytes, "a file that was there before has changed", path);
  }

  // An output name holds only a file that was whole when it took the name, or the file that
  // someone else put there; no temporary file is left.
  for (const auto& [path, bytes] : after) {
    if (before.count(path) || path.rfind(out, 0) != 0) continue;
    Require(!fs::path(path).filename().string().ends_with(".part"), "a temporary file left", path);
    if (files.taken.count(path)) {
      Require(bytes == "theirs\r\n", "a file someone else made was replaced", path);
      continue;
    }
    const auto it = files.published.find(path);
    Require(it != files.published.end(), "a file under an output name was never renamed", path);
    Require(it->second == bytes, "an output file is not what was written", path);
  }

  // Every new file is an output file named in the log, and every file named there exists.
  const std::string& log = createdFiles.text;
  std::set<std::string> created;
  for (const auto& [path, bytes] : after)
    if (!before.count(path)) {
      Require(path.rfind(out, 0) == 0, "a file outside the write folder", path);
      Require(log.find("　" + path) != std::string::npos, "an output file missing from the log",
              path);
      created.insert(path);
    }
  Require(created.size() <= 255, "more than 255 files");
  std::vector<std::string> named;
  std::set<std::string> removed;  // named again after the abort note, as removed half written
  const std::string removedNote = " は書きかけのため削除しました。";
  for (std::size_t p = log.find("\r\n　"); p != std::string::npos; p = log.find("\r\n　", p + 1)) {
    const std::size_t start = p + std::string("\r\n　").size();
    const std::size_t end = log.find("　", start);
    std::string path = log.substr(start, end == std::string::npos ? end : end - start);
    path = path.substr(0, path.find("\r\n"));
    if (path.ends_with(removedNote)) {
      path.resize(path.size() - removedNote.size());
      Require(!named.empty() && named.back() == path, "a removal note for another file", path);
      Require(s.boxes.Text2[10].empty(), "a removal note after a split that succeeded", path);
      Require(!fs::exists(path), "a file noted as removed is there", path);
      removed.insert(path);
      continue;
    }
    named.push_back(path);
  }
  // The last one named may be the file being written when the split failed; the log says
  // so when it was removed.
  for (std::size_t i = 0; i < named.size(); ++i)
    Require(created.count(named[i]) == 1 || removed.count(named[i]) == 1 ||
                (i + 1 == named.size() && s.boxes.Text2[10].empty()),
            "the log names a file not created", named[i]);
  if (!log.empty() && s.boxes.Text2[10].empty())
    Require(log.rfind("ファイルの分割はできませんでした。\r\n", 0) == 0, "failed split not marked",
            log);
  if (!s.boxes.Text2[10].empty() && !log.empty())
    Require(LoggedLines(log) == ProgramLines(programPath.string()),
            "the files' line counts do not add up to the program", log);

  fs::remove_all(dir);
  return 0;
}
