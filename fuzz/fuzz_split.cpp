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
// later one too: a full disk stays full). It counts what is open.
class FailingFileSystem : public FileSystem {
 public:
  enum Kind { kNone, kCreate, kWrite, kCloseOutput, kOpenRead, kRead, kLookup, kKinds };
  FailingFileSystem(std::uint8_t control)
      : kind_(static_cast<Kind>((control & 15) % kKinds)), at_((control >> 4) + 1) {}
  int openSinks = 0, openSources = 0;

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
    return std::make_unique<Sink>(*this, std::move(real));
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
    std::unique_ptr<ByteSink> real;
    bool closed = false;
    Sink(FailingFileSystem& f, std::unique_ptr<ByteSink> r) : fs(f), real(std::move(r)) {}
    ~Sink() override { Require(closed, "an output file dropped without a close"); }
    bool Write(const char* data, std::size_t size, std::string& error) override {
      Require(!closed, "write after close");
      if (fs.Fails(kWrite, ENOSPC, error)) {
        real->Write(data, size / 2, error);  // part of it reaches the disk
        error = std::strerror(ENOSPC);
        return false;
      }
      return real->Write(data, size, error);
    }
    bool Close(std::string& error) override {
      Require(!closed, "output file closed twice");
      closed = true;
      --fs.openSinks;
      const bool ok = real->Close(error);
      return fs.Fails(kCloseOutput, EIO, error) ? false : ok;
    }
  };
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
  for (std::size_t p = log.find("\r\n　"); p != std::string::npos; p = log.find("\r\n　", p + 1)) {
    const std::size_t start = p + std::string("\r\n　").size();
    const std::size_t end = log.find("　", start);
    const std::string path = log.substr(start, end == std::string::npos ? end : end - start);
    const std::size_t cut = path.find("\r\n");
    Require(created.count(path.substr(0, cut)) == 1, "the log names a file not created", path);
  }
  if (!log.empty() && s.boxes.Text2[10].empty())
    Require(log.rfind("ファイルの分割はできませんでした。\r\n", 0) == 0, "failed split not marked",
            log);
  if (!s.boxes.Text2[10].empty() && !log.empty())
    Require(LoggedLines(log) == ProgramLines(programPath.string()),
            "the files' line counts do not add up to the program", log);

  fs::remove_all(dir);
  return 0;
}
