// The platform layer: the line reader, text output, file numbers, the existence tests,
// character counting and the number formats.
#include <gtest/gtest.h>
#include <unistd.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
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

struct LineCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

TEST(LineReader, LineEndsAreCrLfOrLoneCrAndTheLastLineNeedsNone) {
  const std::vector<LineCase> cases = {
      {"empty file", "", {}},
      {"CR LF", "G0X1.\r\nG1Y2.\r\n", {"G0X1.", "G1Y2."}},
      {"lone CR", "A\rB\r", {"A", "B"}},
      {"mixed", "A\r\nB\rC\r\n", {"A", "B", "C"}},
      {"no final terminator", "A\r\nB", {"A", "B"}},
      {"lone LF stays inside", "A\nB\r\nC\n", {"A\nB", "C\n"}},
      {"only LF", "A\nB\n", {"A\nB\n"}},
      {"empty lines", "\r\n\r\n\r", {"", "", ""}},
      {"CR CR LF", "A\r\r\nB", {"A", "", "B"}},
      {"LF CR", "A\n\rB", {"A\n", "B"}},
      {"single CR", "\r", {""}},
      {"single LF", "\n", {"\n"}},
  };
  for (const LineCase& c : cases) {
    // 1 and 2 put every CR LF across the border of two reads at some point.
    for (std::size_t chunk :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{1} << 16}) {
      SCOPED_TRACE(std::string(c.name) + ", reads of " + std::to_string(chunk));
      const ReadResult r = ReadAll(std::make_unique<MemorySource>(c.bytes, chunk));
      EXPECT_EQ(r.lines, c.lines);
    }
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
  TextInput input(std::make_unique<GeneratedLineSource>(size, "\r\nM30\r\n"));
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
