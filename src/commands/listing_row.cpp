#include "commands/listing_row.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace kerumo {

namespace {

constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

int DigitCount(std::uint32_t n) {
  int digits = 1;
  for (std::uint32_t bound = 10; digits < 10 && n >= bound; bound *= 10) ++digits;
  return digits;
}

// `n` thousandths as "[-]w.ttt", written forward.
char* PutThousandths(char* out, std::uint64_t n, bool minus) {
  if (minus) *out++ = '-';
  auto whole = static_cast<std::uint32_t>(n / 1000);  // below 1e9
  const auto thousandths = static_cast<unsigned>(n - std::uint64_t{whole} * 1000);
  char* const end = out + DigitCount(whole);
  char* p = end;
  while (whole >= 100) {
    p -= 2;
    std::memcpy(p, kPairs + 2 * (whole % 100), 2);
    whole /= 100;
  }
  if (whole >= 10) {
    std::memcpy(p - 2, kPairs + 2 * whole, 2);
  } else {
    p[-1] = static_cast<char>('0' + whole);
  }
  end[0] = '.';
  end[1] = static_cast<char>('0' + thousandths / 100);
  std::memcpy(end + 2, kPairs + 2 * (thousandths % 100), 2);
  return end + 4;
}

}  // namespace

char* PutListingNumber(char* out, double value) {
  // Within a quarter of a whole number of thousandths the value is far from any half, so
  // the rounding of its 15-digit form cannot move it: the nearest thousandth is the text.
  constexpr double kLimit = 1e9;
  if (value > -kLimit && value < kLimit) {
    // Signed conversions: below 1e12 they are exact, and cheaper than unsigned ones.
    const double scaled = std::fabs(value * 1000.0);
    const auto nearest = static_cast<std::int64_t>(scaled + 0.5);
    if (std::fabs(scaled - static_cast<double>(nearest)) < 0.25)
      return PutThousandths(out, static_cast<std::uint64_t>(nearest), value < 0 && nearest != 0);
  }
  return PutFormat000(out, value);
}

char* WriteListingRow(char* out, const AcceptedLine& line, std::string_view shown, CellEnds& ends) {
  char* p = out;
  const auto mark = [&](std::size_t cell) { ends[cell] = static_cast<std::uint32_t>(p - out); };
  p = std::to_chars(p, p + 20, line.number).ptr;
  mark(0);
  std::memcpy(p, shown.data(), shown.size());
  p += shown.size();
  mark(1);
  const std::uint8_t motion = line.motion;
  for (std::size_t a = kAxisX; a <= kAxisZ; ++a) {
    if (motion < kMotionNone && line.known[a]) p = PutListingNumber(p, line.end[a]);
    mark(2 + a);
  }
  if (motion == kMotionCw || motion == kMotionCcw) p = PutListingNumber(p, line.radius);
  mark(5);
  return p;
}

}  // namespace kerumo
