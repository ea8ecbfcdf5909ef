// SPDX-License-Identifier: MIT
// The platform layer: the line reader, text output, file numbers, the existence tests,
// character counting and the number formats.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "core/generated_source.h"
#include "core/system_text.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/text.h"

namespace kerumo::test {
namespace {

// Bytes from memory, handed out at most `chunk` at a time, so that a line end can fall on
// the border of two reads.
class MemorySource : public ByteSource {
 public:
  MemorySource(std::string bytes, std::size_t chunk) : bytes_(std::move(bytes)), chunk_(chunk) {}
  long Read(char* buffer, std::size_t size, std::string&) override {
    const std::size_t n = std::min({size, chunk_, bytes_.size() - pos_});
    std::memcpy(buffer, bytes_.data() + pos_, n);
    pos_ += n;
    return static_cast<long>(n);
  }
  bool Close(std::string&) override { return true; }

 private:
  std::string bytes_;
  std::size_t chunk_;
  std::size_t pos_ = 0;
};

// Fails every read with the system's description of EIO.
class FailingSource : public ByteSource {
 public:
  long Read(char*, std::size_t, std::string& error) override {
    error = std::strerror(EIO);
    return -1;
  }
  bool Close(std::string&) override { return true; }
};

class MemorySink : public ByteSink {
 public:
  explicit MemorySink(std::string& out) : out_(out) {}
  bool Write(const char* data, std::size_t size, std::string&) override {
    out_.append(data, size);
    return true;
  }
  bool Sync(std::string&) override { return true; }
  bool Close(std::string&) override { return true; }

 private:
  std::string& out_;
};

struct ReadResult {
  std::vector<std::string> lines;
  std::vector<std::size_t> lengths;
};

ReadResult ReadAll(std::unique_ptr<ByteSource> source) {
  TextInput input(std::move(source));
  ReadResult result;
  std::string error;
  LineRead line;
  while (!input.AtEnd(error)) {
    EXPECT_EQ(error, "");
    EXPECT_TRUE(input.ReadLine(line, error)) << error;
    result.lines.push_back(line.bytes);
    result.lengths.push_back(line.length);
  }
  EXPECT_EQ(error, "");
  return result;
}

// The lines read whole, each joined from pieces of at most `piece` bytes.
std::vector<std::string> ReadAllInPieces(std::unique_ptr<ByteSource> source, std::size_t piece) {
  TextInput input(std::move(source));
  std::vector<std::string> lines;
  std::string error, bytes;
  while (!input.AtEnd(error)) {
    std::string line;
    bool ended = false;
    while (!ended) {
      EXPECT_TRUE(input.ReadPiece(bytes, piece, ended, error)) << error;
      EXPECT_LE(bytes.size(), piece);
      line += bytes;
    }
    lines.push_back(line);
  }
  EXPECT_EQ(error, "");
  return lines;
}

struct LineCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

TEST(LineReader, LineEndsAreCrLfLoneCrOrLoneLfAndTheLastLineNeedsNone) {
  const std::vector<LineCase> cases = {
      {"empty file", "", {}},
      {"CR LF", "G0X1.\r\nG1Y2.\r\n", {"G0X1.", "G1Y2."}},
      {"lone CR", "A\rB\r", {"A", "B"}},
      {"lone LF", "A\nB\n", {"A", "B"}},
      {"mixed", "A\r\nB\rC\nD\r\n", {"A", "B", "C", "D"}},
      {"no final terminator", "A\r\nB", {"A", "B"}},
      {"no final terminator after LF", "A\nB", {"A", "B"}},
      {"empty lines", "\r\n\r\n\r\n", {"", "", ""}},
      {"CR CR LF", "A\r\r\nB", {"A", "", "B"}},
      {"LF CR is two ends", "A\n\rB", {"A", "", "B"}},
      {"LF LF", "A\n\nB\n", {"A", "", "B"}},
      {"LF CR LF", "A\n\r\nB", {"A", "", "B"}},
      {"single CR", "\r", {""}},
      {"single LF", "\n", {""}},
      {"single CR LF", "\r\n", {""}},
  };
  for (const LineCase& c : cases) {
    // 1 and 2 put every CR LF across the border of two reads at some point.
    for (std::size_t chunk :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{1} << 16}) {
      SCOPED_TRACE(std::string(c.name) + ", reads of " + std::to_string(chunk));
      const ReadResult r = ReadAll(std::make_unique<MemorySource>(c.bytes, chunk));
      EXPECT_EQ(r.lines, c.lines);
      // In pieces (a header or footer line of any length), the same lines.
      for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{1} << 16})
        EXPECT_EQ(ReadAllInPieces(std::make_unique<MemorySource>(c.bytes, chunk), piece), c.lines)
            << "pieces of " << piece;
    }
  }
}

// The reader takes 64 KiB at a time: a first line one byte short of that puts the second
// byte of its terminator in the next buffer.
TEST(LineReader, TerminatorAcrossTheBufferBorderEndsTheLineAsAnywhere) {
  const std::size_t first = (std::size_t{1} << 16) - 1;
  const std::vector<LineCase> cases = {
      {"CR LF", "\r\nB", {"B"}},     {"LF CR", "\n\rB", {"", "B"}}, {"CR CR", "\r\rB", {"", "B"}},
      {"LF LF", "\n\nB", {"", "B"}}, {"CR at the end", "\r", {}},   {"LF at the end", "\n", {}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ReadResult r =
        ReadAll(std::make_unique<MemorySource>(std::string(first, 'A') + c.bytes, first + 1));
    ASSERT_EQ(r.lines.size(), 1 + c.lines.size());
    EXPECT_EQ(r.lengths[0], first);
    EXPECT_EQ(std::vector<std::string>(r.lines.begin() + 1, r.lines.end()), c.lines);
    std::vector<std::string> whole = {std::string(first, 'A')};
    whole.insert(whole.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(ReadAllInPieces(
                  std::make_unique<MemorySource>(std::string(first, 'A') + c.bytes, first + 1),
                  std::size_t{1} << 16),
              whole);
  }
}

TEST(LineReader, LengthCountsCharactersNotBytes) {
  struct Case {
    const char* name;
    std::string line;
    std::size_t length;
  };
  const std::vector<Case> cases = {
      {"ascii", "G1X10.", 6},
      {"double-byte あ", "X\x82\xA0Y", 3},
      {"half-width katakana is one byte", "\xC3\xDE", 2},
      {"invalid byte 0x80",
       "A\x80"
       "B",
       3},
      {"lead byte without trail at the end", "A\x82", 2},
      {"lead byte before an invalid trail", "\x82\x20", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Cp932Length(c.line), c.length);
    for (std::size_t chunk : {std::size_t{1}, std::size_t{1} << 16}) {
      const ReadResult r = ReadAll(std::make_unique<MemorySource>(c.line + "\r\n", chunk));
      ASSERT_EQ(r.lengths.size(), 1u);
      EXPECT_EQ(r.lengths[0], c.length);
      EXPECT_EQ(r.lines[0], c.line);
    }
  }
}

// The reader looks at eight bytes at a time where it can: random mixtures of line ends,
// double-byte characters, stray bytes and long ASCII runs, read in chunks of every kind,
// give the lines and lengths of a plain byte-by-byte split.
TEST(LineReader, RandomBytesSplitAsAPlainSplitDoes) {
  const std::string alphabet =
      std::string("\r\n\r\nAG1. \t\x0C\x0E\x7F\x80\x82\xA0\xFF\x81", 19) + std::string(1, '\0');
  std::mt19937 random(16);
  for (int round = 0; round < 400; ++round) {
    std::string bytes;
    const int pieces = static_cast<int>(random() % 40);
    for (int k = 0; k < pieces; ++k) {
      if (random() % 4 == 0)
        bytes.append(random() % 30, "XYZ0123456789"[random() % 13]);
      else
        bytes += alphabet[random() % alphabet.size()];
    }
    ReadResult expected;
    std::string line;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] != '\r' && bytes[i] != '\n') {
        line += bytes[i];
        continue;
      }
      if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      expected.lines.push_back(line);
      line.clear();
    }
    if (!line.empty()) expected.lines.push_back(line);
    for (const std::string& l : expected.lines) expected.lengths.push_back(Cp932Length(l));
    for (std::size_t chunk :
         {std::size_t{1}, std::size_t{7}, std::size_t{9}, std::size_t{1} << 16}) {
      SCOPED_TRACE("round " + std::to_string(round) + ", reads of " + std::to_string(chunk));
      const ReadResult r = ReadAll(std::make_unique<MemorySource>(bytes, chunk));
      EXPECT_EQ(r.lines, expected.lines);
      EXPECT_EQ(r.lengths, expected.lengths);
    }
  }
}

// Lines read in place are the same lines, each followed by its terminator or a NUL, so that
// the scan may read past a line's end.
TEST(LineReader, LinesReadInPlaceAreTheLinesFollowedByAStop) {
  std::mt19937 random(26);
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    for (int k = static_cast<int>(random() % 60); k > 0; --k)
      bytes += random() % 5 == 0 ? "\r\n\r\n"[random() % 4] : "X1.-"[random() % 4];
    for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{1} << 16}) {
      const ReadResult expected = ReadAll(std::make_unique<MemorySource>(bytes, chunk));
      TextInput input(std::make_unique<MemorySource>(bytes, chunk));
      std::string error;
      std::vector<std::string> lines;
      while (!input.AtEnd(error)) {
        std::string_view line;
        std::size_t length = 0;
        ASSERT_TRUE(input.ReadLineInPlace(line, length, error));
        const char after = line.data() ? line.data()[line.size()] : '\0';
        EXPECT_TRUE(after == '\r' || after == '\n' || after == '\0') << int{after};
        lines.emplace_back(line);
      }
      EXPECT_EQ(lines, expected.lines) << "round " << round << ", reads of " << chunk;
    }
  }
}

TEST(LineReader, HugeLineWithoutTerminatorKeepsOnlyItsBeginning) {
  const std::size_t size = 40u << 20;  // 40 MiB, no line end at all
  TextInput input(std::make_unique<GeneratedLineSource>(size, ""));
  std::string error;
  LineRead line;
  ASSERT_FALSE(input.AtEnd(error));
  ASSERT_TRUE(input.ReadLine(line, error)) << error;
  EXPECT_EQ(line.length, size);
  EXPECT_LE(line.bytes.size(), LineRead::kKeptBytes);
  EXPECT_LE(line.bytes.capacity(), 4096u);
  EXPECT_EQ(line.bytes.substr(0, 12), "X0123456789Y");
  EXPECT_TRUE(input.AtEnd(error));
  EXPECT_EQ(error, "");
}

TEST(LineReader, HugeLineIsReadToItsEndAndTheNextLineFollows) {
  const std::size_t size = 20u << 20;
  for (const char* tail : {"\r\nM30\r\n", "\nM30\n", "\rM30"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(tail)));
    TextInput input(std::make_unique<GeneratedLineSource>(size, tail));
    std::string error;
    LineRead line;
    ASSERT_TRUE(input.ReadLine(line, error));
    EXPECT_EQ(line.length, size);
    EXPECT_GT(line.length, 254u);
    EXPECT_LE(line.bytes.size(), LineRead::kKeptBytes);
    ASSERT_FALSE(input.AtEnd(error));
    ASSERT_TRUE(input.ReadLine(line, error));
    EXPECT_EQ(line.bytes, "M30");
    EXPECT_EQ(line.length, 3u);
    EXPECT_TRUE(input.AtEnd(error));
  }
}

TEST(LineReader, ReadFailureCarriesTheSystemsDescription) {
  TextInput input(std::make_unique<FailingSource>());
  std::string error;
  EXPECT_FALSE(input.AtEnd(error));
  EXPECT_EQ(error, std::strerror(EIO));
  LineRead line;
  error.clear();
  EXPECT_FALSE(input.ReadLine(line, error));
  EXPECT_EQ(error, std::strerror(EIO));
}

TEST(TextOutput, EveryTextIsFollowedByCrLf) {
  std::string written;
  TextOutput output(std::make_unique<MemorySink>(written));
  std::string error;
  ASSERT_TRUE(output.WriteLine("%", error));
  ASSERT_TRUE(output.WriteLine("", error));
  ASSERT_TRUE(output.WriteLine("O5000\r\nG90", error));
  ASSERT_TRUE(output.Close(error));
  EXPECT_EQ(written, "%\r\n\r\nO5000\r\nG90\r\n");
}

class FileSystemTest : public ::testing::Test {
 protected:
  std::filesystem::path dir;
  FileSystem& fs = RealFileSystem();

  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("kerumo-platform-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
    return (dir / name).string();
  }
};

TEST_F(FileSystemTest, CreateNewNeverOverwrites) {
  const std::string path = Write("O5000.nc", "old\r\n");
  std::string error;
  EXPECT_EQ(fs.CreateNew(path, error), nullptr);
  EXPECT_EQ(error, SystemText(EEXIST));
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old\r\n");

  error.clear();
  auto sink = fs.CreateNew((dir / "O5001.nc").string(), error);
  ASSERT_NE(sink, nullptr) << error;
  EXPECT_TRUE(sink->Close(error));
}

// A temporary file is hidden, new and beside its final name; publishing never replaces a
// file that took the name, and leaves the temporary file to its owner then.
TEST_F(FileSystemTest, TemporaryFileTakesItsNameOnlyWhenFree) {
  const std::string path = (dir / "O5000.nc").string();
  std::string error, first, second;
  auto a = fs.CreateTemporary(path, first, error);
  auto b = fs.CreateTemporary(path, second, error);
  ASSERT_NE(a, nullptr) << error;
  ASSERT_NE(b, nullptr) << error;
  EXPECT_NE(first, second);
  EXPECT_EQ(std::filesystem::path(first).parent_path(), dir);
  // Short and of one length, whatever the output name: ".", eight hex digits, ".part".
  EXPECT_TRUE(std::regex_match(std::filesystem::path(first).filename().string(),
                               std::regex("\\.[0-9a-f]{8}\\.part")))
      << first;
  EXPECT_EQ(fs.FileExists(first, error), Lookup::NotFound) << "hidden from the existence test";
  ASSERT_TRUE(a->Write("mine", 4, error) && a->Sync(error) && a->Close(error)) << error;
  ASSERT_TRUE(b->Write("late", 4, error) && b->Sync(error) && b->Close(error)) << error;

  EXPECT_EQ(fs.PublishAs(first, path, error), Publish::Done) << error;
  EXPECT_EQ(fs.FileExists(path, error), Lookup::Found) << "published, no longer hidden";
  EXPECT_EQ(fs.PublishAs(second, path, error), Publish::NameTaken);
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "mine");
  EXPECT_FALSE(std::filesystem::exists(first));
  EXPECT_TRUE(std::filesystem::exists(second));
  EXPECT_TRUE(fs.Remove(second, error)) << error;
  EXPECT_TRUE(fs.SyncFolderOf(path, error)) << error;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

#ifndef _WIN32
// In a folder that leaves no room for the short hidden name, the name is as long as the
// output name and still hidden; it keeps ".part" where that leaves a tag character.
TEST_F(FileSystemTest, TemporaryNameAtThePathLengthLimit) {
  const std::size_t limit = 4095;  // PATH_MAX less its terminating zero
  struct Case {
    std::string name;
    std::string pattern;
  };
  const std::vector<Case> cases = {
      {"O5000.nc", "\\.[0-9a-f]{2}\\.part"},
      {"O12345678.nc", "\\.[0-9a-f]{6}\\.part"},
      {"O1.nc", "\\.[0-9a-f]{4}"},  // no room for ".part" and a tag
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string folder = (dir / c.name).string();
    while (folder.size() + 1 + 200 + 1 + c.name.size() <= limit)
      folder += "/" + std::string(200, 'd');
    folder += "/" + std::string(limit - c.name.size() - folder.size() - 2, 'e');
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/" + c.name;
    ASSERT_EQ(path.size(), limit);
    std::string error, temporary;
    auto sink = fs.CreateTemporary(path, temporary, error);
    ASSERT_NE(sink, nullptr) << error;
    const std::string name = std::filesystem::path(temporary).filename().string();
    EXPECT_EQ(name.size(), c.name.size());
    EXPECT_TRUE(std::regex_match(name, std::regex(c.pattern))) << name;
    EXPECT_TRUE(sink->Close(error)) << error;
    EXPECT_TRUE(fs.Remove(temporary, error)) << error;
  }
}
#endif

// Only regular files are read: a FIFO, a device or a folder in the file's place is refused
// at once, without waiting for a writer.
TEST_F(FileSystemTest, OpenReadRefusesWhatIsNotARegularFile) {
#ifdef _WIN32
  // Windows has no FIFOs: its device NUL is the one stand-in.
  const std::vector<std::string> refused{"NUL", dir.string()};
#else
  const std::string fifo = (dir / "fifo.nc").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::vector<std::string> refused{fifo, "/dev/null", dir.string()};
#endif
  for (const std::string& path : refused) {
    std::string error;
    EXPECT_EQ(fs.OpenRead(path, error), nullptr) << path;
    EXPECT_FALSE(error.empty()) << path;
  }
  std::string error;
  auto source = fs.OpenRead(Write("prog.nc", "%\r\n"), error);
  ASSERT_NE(source, nullptr) << error;
  char buffer[8];
  EXPECT_EQ(source->Read(buffer, sizeof buffer, error), 3) << "reads as usual, blocking";
  EXPECT_TRUE(source->Close(error));
}

TEST_F(FileSystemTest, OpenFailureCarriesTheSystemsDescription) {
  std::string error;
  EXPECT_EQ(fs.OpenRead((dir / "missing.nc").string(), error), nullptr);
  EXPECT_EQ(error, SystemText(ENOENT));
}

TEST_F(FileSystemTest, ExistenceTestsFindOrdinaryFilesAndTheFolderVariantFolders) {
  const std::string file = Write("prog.nc", "%\r\n");
  const std::string hidden = Write(".prog.nc", "%\r\n");
  std::filesystem::create_directories(dir / "sub");
  std::filesystem::create_directories(dir / ".hidden");
  const std::string inHidden = (dir / ".hidden" / "prog.nc").string();
  std::ofstream(inHidden) << "%";
#ifdef _WIN32
  // Windows hides by attribute, whatever the name.
  const std::string marked = Write("marked.nc", "%\r\n");
  for (const auto& name : {".prog.nc", ".hidden", "marked.nc"})
    ASSERT_TRUE(::SetFileAttributesW((dir / name).wstring().c_str(), FILE_ATTRIBUTE_HIDDEN));
#endif
  struct Case {
    std::string path;
    Lookup file, fileOrFolder;
  };
  const std::vector<Case> cases = {
#ifdef _WIN32
      {marked, Lookup::NotFound, Lookup::NotFound},
      {(dir / "sub").string() + "\\", Lookup::NotFound, Lookup::Found},
#endif
      {file, Lookup::Found, Lookup::Found},
      {hidden, Lookup::NotFound, Lookup::NotFound},
      {inHidden, Lookup::Found, Lookup::Found},  // only the name itself counts
      {(dir / "sub").string(), Lookup::NotFound, Lookup::Found},
      {(dir / "sub").string() + "/", Lookup::NotFound, Lookup::Found},
      {(dir / "missing.nc").string(), Lookup::NotFound, Lookup::NotFound},
      {file + "/x", Lookup::NotFound, Lookup::NotFound},
      {"", Lookup::NotFound, Lookup::NotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string error;
    EXPECT_EQ(fs.FileExists(c.path, error), c.file);
    EXPECT_EQ(fs.FileOrFolderExists(c.path, error), c.fileOrFolder);
    EXPECT_EQ(error, "");
  }
}

TEST_F(FileSystemTest, LookupErrorsOtherThanNotFoundCarryTheDescription) {
  const std::string tooLong = (dir / std::string(300, 'a')).string();
  std::string error;
  EXPECT_EQ(fs.FileExists(tooLong, error), Lookup::Error);
  EXPECT_EQ(error, SystemText(ENAMETOOLONG));
  error.clear();
  EXPECT_EQ(fs.FileOrFolderExists(tooLong, error), Lookup::Error);
  EXPECT_EQ(error, SystemText(ENAMETOOLONG));
}

TEST_F(FileSystemTest, FileNumbersAreTheLowestFreeFromOne) {
  FileTable files;
  std::string error;
  const std::string a = Write("a.nc", "A"), b = Write("b.nc", "B"), c = Write("c.nc", "C");
  EXPECT_EQ(files.OpenInput(fs, a, error), 1);
  EXPECT_EQ(files.OpenInput(fs, b, error), 2);
  EXPECT_EQ(files.CreateOutput(fs, (dir / "out1.nc").string(), error), 3);
  EXPECT_EQ(files.OpenCount(), 3);

  ASSERT_TRUE(files.Close(2, error));
  EXPECT_EQ(files.Input(2), nullptr);
  EXPECT_EQ(files.CreateOutput(fs, (dir / "out2.nc").string(), error), 2);
  ASSERT_NE(files.Output(2), nullptr);
  EXPECT_EQ(files.OpenInput(fs, c, error), 4);

  // A failed open takes no number.
  EXPECT_EQ(files.OpenInput(fs, (dir / "missing.nc").string(), error), 0);
  EXPECT_EQ(error, SystemText(ENOENT));
  EXPECT_EQ(files.OpenCount(), 4);

  for (int n : {1, 2, 3, 4}) EXPECT_TRUE(files.Close(n, error));
  EXPECT_EQ(files.OpenCount(), 0);
  EXPECT_EQ(files.OpenInput(fs, c, error), 1);
}

TEST(Characters, DecodedOnlyForMessages) {
  EXPECT_EQ(Cp932ToUtf8("G1X10."), "G1X10.");
  EXPECT_EQ(Cp932ToUtf8("\x82\xA0\x5C"), "あ\\");  // 0x5C stays the backslash
  EXPECT_EQ(Cp932ToUtf8("\xB6\xD9\xD3"), "ｶﾙﾓ");
  EXPECT_EQ(Cp932ToUtf8("A\x80"
                        "B"),
            "A\xEF\xBF\xBD"
            "B");
}

// The word-at-a-time test against a byte-by-byte one: every length up to 40, one byte of
// 0x80 or more (or none) at every place, inside a larger buffer so that no word reaches
// past the text into a high byte around it.
TEST(Characters, AsciiTestSeesAHighByteAtAnyPlace) {
  const auto plain = [](std::string_view s) {
    return std::none_of(s.begin(), s.end(), [](char c) { return (c & 0x80) != 0; });
  };
  for (const char high : {'\x80', '\xFF', '\x82'}) {
    for (std::size_t size = 0; size <= 40; ++size) {
      for (std::size_t at = 0; at <= size; ++at) {  // at == size: no high byte in the text
        std::string buffer(size + 16, high);
        std::fill_n(buffer.begin() + 8, size, 'G');
        if (at < size) buffer[8 + at] = high;
        const std::string_view text(buffer.data() + 8, size);
        EXPECT_EQ(IsAscii(text), plain(text)) << "size " << size << ", high byte at " << at;
      }
    }
  }
}

TEST(Characters, FullWidthNumberCharactersBecomeHalfWidth) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"５０００", "5000"},
      {"０１２３４５６７８９", "0123456789"},
      {"－１２．５", "-12.5"},
      {"＋３", "+3"},
      {"5０0０", "5000"},  // mixed as typed
      {"", ""},
      // Anything else stays: the minus sign U+2212, full-width letters, comma and blank,
      // half-width katakana, and the characters next to the converted ones (U+FF0C, U+FF0F,
      // U+FF1A).
      {"−１", "−1"},
      {"ｎｃ１", "ｎｃ1"},
      {"１，０００", "1，000"},
      {"１　２", "1　2"},
      {"ｶﾙﾓ", "ｶﾙﾓ"},
      {"／：", "／："},
      {"\xEF\xBC", "\xEF\xBC"},  // a cut sequence
  };
  for (const auto& [typed, converted] : cases) EXPECT_EQ(HalfWidthNumberText(typed), converted);
}

// Where the system's code page and the iconv table could part: the vendor extensions,
// the characters Shift_JIS maps elsewhere, and bytes that are no character.
TEST(Characters, VendorCharactersAndInvalidBytesDecodeAlike) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"\x87\x40", "①"},       // NEC special character
      {"\xFA\x40", "ⅰ"},       // IBM extension
      {"\x81\x60", "\uFF5E"},  // fullwidth tilde, not the wave dash
      {"\x81\x7C", "\uFF0D"},  // fullwidth hyphen-minus, not the minus sign
      {"A\xA0", "A\uFFFD"},    // single bytes that no character takes
      {"A\xFD\xFE\xFF", "A\uFFFD\uFFFD\uFFFD"},
      {"A\x81", "A\uFFFD"},       // a lead byte at the end
      {"\x81\x20X", "\uFFFD X"},  // a lead byte before no trail byte
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(Cp932ToUtf8(bytes), text) << text;
}

struct FormatCase {
  double value;
  const char* zero;      // "0"
  const char* thousand;  // "0.000"
};

// A value text as the line scan takes it apart (the sign, digit runs read eight bytes at a
// time, the point) converts exactly as the whole text does: short mantissas by the fast
// path, more than 15 digits and large point positions by the exact conversion.
TEST(Values, PartsReadAsTheScanDoesConvertAsTheWholeText) {
  std::mt19937_64 random(16);
  const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    if (random() % 3 == 0) text += random() % 2 ? '-' : '+';
    const int digits = 1 + static_cast<int>(random() % (round % 4 == 0 ? 30 : 16));
    const int point = static_cast<int>(random() % (digits + 2)) - 1;  // -1: none
    for (int k = 0; k < digits; ++k) {
      if (k == point) text += '.';
      text += static_cast<char>('0' + random() % 10);
    }
    if (point == digits) text += '.';
    // The text, a byte next to the digits in the code table (or the NUL), then digits that
    // must not be read.
    const std::string buffer = text + std::string(1, "/:\0X"[random() % 4]) + "99999999";

    DecimalParts parts;
    for (std::size_t i = 0; i < text.size();) {
      if (text[i] == '-' || text[i] == '+') {
        parts.negative = text[i] == '-';
        ++i;
      } else if (text[i] == '.') {
        parts.point = true;
        ++i;
      } else {
        i = static_cast<std::size_t>(ReadDigitRun(buffer.data() + i, parts) - buffer.data());
      }
    }
    SCOPED_TRACE(text);
    ASSERT_EQ(parts.digits, digits);
    EXPECT_EQ(bits(DecimalValue(text, parts)), bits(ParseDecimal(text)));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(DecimalValueSingle(text, parts)),
              std::bit_cast<std::uint32_t>(ParseDecimalSingle(text)));
    for (int position : {0, 3, 4, 9, 15, 16, 22, 30}) {
      const double scale = std::pow(10.0, position);
      const double exact = parts.point ? ParseDecimal(text) : ParseDecimal(text) / scale;
      EXPECT_EQ(bits(ScaledDecimalValue(text, parts, scale)), bits(exact)) << position;
    }
  }
}

TEST(Formats, HalvesAwayFromZeroOnTheShortestDecimalForm) {
  const std::vector<FormatCase> cases = {
      {0, "0", "0.000"},
      {-0.0, "0", "0.000"},
      {0.5, "1", "0.500"},
      {1.5, "2", "1.500"},
      {2.5, "3", "2.500"},
      {-0.5, "-1", "-0.500"},
      {-2.5, "-3", "-2.500"},
      {0.4999, "0", "0.500"},
      {-0.4, "0", "-0.400"},
      {1.0005, "1", "1.001"},
      {-1.0005, "-1", "-1.001"},
      {2.0005, "2", "2.001"},
      {0.0005, "0", "0.001"},
      {-0.0005, "0", "-0.001"},
      {-0.0004, "0", "0.000"},
      {-0.00049999, "0", "0.000"},
      {0.1 + 0.2, "0", "0.300"},
      {9.9995, "10", "10.000"},
      {-9.9995, "-10", "-10.000"},
      {15.70796326794895, "16", "15.708"},
      {123456.7894, "123457", "123456.789"},
      {1520.4999999, "1520", "1520.500"},
      {-5, "-5", "-5.000"},
      {1e-20, "0", "0.000"},
      {2147483647.5, "2147483648", "2147483647.500"},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Format0(c.value), c.zero);
    EXPECT_EQ(Format000(c.value), c.thousand);
  }
}

TEST(Formats, TwoDigitCodesAndPlainDecimals) {
  EXPECT_EQ(Format00(0), "00");
  EXPECT_EQ(Format00(3), "03");
  EXPECT_EQ(Format00(17), "17");
  EXPECT_EQ(Format00(123), "123");
  EXPECT_EQ(Decimal(0), "0");
  EXPECT_EQ(Decimal(-12), "-12");
  EXPECT_EQ(Decimal(10000000), "10000000");
}

}  // namespace
}  // namespace kerumo::test
