// SPDX-License-Identifier: MIT
// The floor of the benchmark: the least a program must do to read an NC file line by line.
// A line ends at CR LF, at a lone CR or at a lone LF; the last line needs no terminator. Every line
// is collected and its characters counted, a CP932 double-byte character counting as one. Prints
// the number of lines, of characters and the longest line.
//
//   floor FILE

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

struct Counts {
  unsigned long long lines = 0, characters = 0, longest = 0;
};

bool IsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool IsTrail(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

void CountLine(const std::string& line, Counts& counts) {
  const auto* p = reinterpret_cast<const unsigned char*>(line.data());
  const std::size_t n = line.size();
  unsigned long long chars = 0;
  for (std::size_t i = 0; i < n; ++chars) {
    if (IsLead(p[i]) && i + 1 < n && IsTrail(p[i + 1]))
      i += 2;
    else
      ++i;
  }
  ++counts.lines;
  counts.characters += chars;
  if (chars > counts.longest) counts.longest = chars;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: floor FILE\n");
    return 2;
  }
  std::FILE* f = std::fopen(argv[1], "rb");
  if (!f) {
    std::fprintf(stderr, "floor: %s: %s\n", argv[1], std::strerror(errno));
    return 1;
  }
  constexpr std::size_t kSize = 1 << 16;
  auto buffer = std::make_unique<char[]>(kSize);
  std::string line;
  line.reserve(1024);
  Counts counts;
  bool afterCr = false;  // the last buffer ended with CR: an LF at the start belongs to it
  std::size_t n;
  while ((n = std::fread(buffer.get(), 1, kSize, f)) > 0) {
    const char* p = buffer.get();
    const char* const end = p + n;
    if (afterCr && *p == '\n') ++p;
    afterCr = false;
    // The next CR and the next LF, each searched again only once the line start has passed it.
    auto find = [end](const char* from, char c) {
      const auto* at = static_cast<const char*>(std::memchr(from, c, end - from));
      return at ? at : end;
    };
    const char* nextCr = find(p, '\r');
    const char* nextLf = find(p, '\n');
    while (p < end) {
      if (nextCr < p) nextCr = find(p, '\r');
      if (nextLf < p) nextLf = find(p, '\n');
      const char* stop = nextCr < nextLf ? nextCr : nextLf;
      if (stop == end) {
        line.append(p, end);
        break;
      }
      line.append(p, stop);
      CountLine(line, counts);
      line.clear();
      p = stop + 1;
      if (*stop == '\n') continue;
      if (p == end)
        afterCr = true;
      else if (*p == '\n')
        ++p;
    }
  }
  if (std::ferror(f)) {
    std::fprintf(stderr, "floor: %s: %s\n", argv[1], std::strerror(errno));
    return 1;
  }
  std::fclose(f);
  if (!line.empty()) CountLine(line, counts);
  std::printf("%llu lines, %llu characters, longest %llu\n", counts.lines, counts.characters,
              counts.longest);
  return 0;
}
