// SPDX-License-Identifier: MIT
// Number formats and conversions by the program's rules.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace kerumo {

// "0": nearest whole number, halves away from zero, rounded on the shortest decimal form
// (15 significant digits); whole numbers exact at any size; no "-0".
std::string Format0(double value);
// "0.000": three decimals, the same rounding; whole values exact at any size.
std::string Format000(double value);
// Format000(value) written at `out`, which has room for kFormat000Room bytes; returns the
// end of the text.
inline constexpr std::size_t kFormat000Room = 400;
char* PutFormat000(char* out, double value);
// "00": at least two digits.
std::string Format00(int value);
// Plain decimal digits of a whole number.
std::string Decimal(long long value);

// Decimal text (optional sign, digits, optional point and exponent) in any locale.
// Overflow gives infinity, underflow zero.
double ParseDecimal(std::string_view text);
float ParseDecimalSingle(std::string_view text);

// A value text of the analyser (optional sign, digits, at most one point) taken apart while
// it is read, a character at a time.
struct DecimalParts {
  std::uint64_t mantissa = 0;  // the digits as a whole number (used up to kShortDigits)
  int digits = 0;              // digits in the text
  int decimals = 0;            // digits after the point
  bool negative = false;
  bool point = false;
};

namespace numbers_detail {
// Up to this many digits the mantissa is exact in a double, and so is a power of ten up to
// the same count of decimals: one division gives the correctly rounded value.
inline constexpr int kShortDigits = 15;
inline constexpr double kPow10[kShortDigits + 1] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
}  // namespace numbers_detail

// -v when `negative`, else v; by the sign bit, with no branch to mispredict.
inline double NegatedIf(double v, bool negative) {
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(v) ^
                               (static_cast<std::uint64_t>(negative) << 63));
}

// Adds the digit run that starts at `p` (it may be empty) to `mantissa` and returns where it
// ends. Reads eight bytes at a time, so the run must be followed by a byte that is no digit
// and seven more readable bytes.
inline const char* ReadDigitRun(const char* p, std::uint64_t& mantissa) {
  static constexpr std::uint64_t kPow10Whole[9] = {1,      10,      100,      1000,     10000,
                                                   100000, 1000000, 10000000, 100000000};
  for (;;) {
    std::uint64_t chunk;
    std::memcpy(&chunk, p, 8);
    // Digits become 0 to 9; a byte above 9 gets its top bit set (a carry out of a byte only
    // reaches the bytes after the first that is no digit).
    const std::uint64_t values = chunk ^ 0x3030303030303030u;
    const std::uint64_t stops = ((values + 0x7676767676767676u) | values) & 0x8080808080808080u;
    // No stop in the eight bytes counts 64 zeros: eight digits.
    const int n = std::countr_zero(stops) >> 3;
    if (n == 0) break;
    // The n digits, first byte first, moved to the top as an eight-digit number with leading
    // zeros, then combined in pairs, fours and eights, one multiplication each: 2561 is
    // 10 * 2^8 + 1, 6553601 is 100 * 2^16 + 1, 42949672960001 is 10000 * 2^32 + 1.
    std::uint64_t d = values << (8 * (8 - n));
    d = (d * 2561 >> 8) & 0x00FF00FF00FF00FFu;
    d = (d * 6553601 >> 16) & 0x0000FFFF0000FFFFu;
    d = d * 42949672960001u >> 32;
    mantissa = mantissa * kPow10Whole[n] + d;
    p += n;
    if (n < 8) break;
  }
  return p;
}
// The same, adding the run to `parts`.
inline const char* ReadDigitRun(const char* p, DecimalParts& parts) {
  const char* const first = p;
  p = ReadDigitRun(p, parts.mantissa);
  parts.digits += static_cast<int>(p - first);
  parts.decimals += static_cast<int>(p - first) * parts.point;
  return p;
}

// The value of `text`, taken apart as `parts`: the same as ParseDecimal(text), without a
// second pass over the text when it is short.
inline double DecimalValue(std::string_view text, const DecimalParts& parts) {
  using namespace numbers_detail;
  if (parts.digits == 0 || parts.digits > kShortDigits) return ParseDecimal(text);
  return NegatedIf(static_cast<double>(parts.mantissa) / kPow10[parts.decimals], parts.negative);
}

// DecimalValue(text, parts), divided by `scale` when the text holds no point. The short
// path divides once: without a point the first division would be by 1, which is exact.
inline double ScaledDecimalValue(std::string_view text, const DecimalParts& parts, double scale) {
  using namespace numbers_detail;
  if (parts.digits == 0 || parts.digits > kShortDigits) {
    const double v = ParseDecimal(text);
    return parts.point ? v : v / scale;
  }
  const double divisors[2] = {scale, kPow10[parts.decimals]};
  return NegatedIf(static_cast<double>(parts.mantissa) / divisors[parts.point], parts.negative);
}

// The same as ParseDecimalSingle(text); only small whole numbers skip the full parser.
inline float DecimalValueSingle(std::string_view text, const DecimalParts& parts) {
  using namespace numbers_detail;
  if (parts.digits == 0 || parts.digits > kShortDigits || parts.decimals != 0 ||
      parts.mantissa >= (1u << 24))
    return ParseDecimalSingle(text);
  const float v = static_cast<float>(parts.mantissa);
  return parts.negative ? -v : v;
}

namespace numbers_detail {
// For every number below 1000: ".ttt" as thousandths, and its plain digits followed by
// their count in the last byte.
struct TripleTexts {
  char thousandths[1000][4];
  char digits[1000][4];
};
constexpr TripleTexts MakeTripleTexts() {
  TripleTexts t{};
  for (int i = 0; i < 1000; ++i) {
    const char d[3] = {static_cast<char>('0' + i / 100), static_cast<char>('0' + i / 10 % 10),
                       static_cast<char>('0' + i % 10)};
    t.thousandths[i][0] = '.';
    for (int k = 0; k < 3; ++k) t.thousandths[i][k + 1] = d[k];
    const int count = i >= 100 ? 3 : i >= 10 ? 2 : 1;
    for (int k = 0; k < count; ++k) t.digits[i][k] = d[3 - count + k];
    t.digits[i][3] = static_cast<char>(count);
  }
  return t;
}
inline constexpr TripleTexts kTripleTexts = MakeTripleTexts();
// "w.ttt" of `thousandths` at `out`, the whole part two digits at a time: for any count
// below 1e13.
[[gnu::returns_nonnull]] char* PutThousandthsSlowly(char* out, std::uint64_t thousandths);
}  // namespace numbers_detail

// The nearest whole number of thousandths of `value` as "[-]w.ttt" at `out` (room for 16
// bytes, no "-0.000"), when |value| is below 1e9 and value * 1000 lies within `within` of a
// whole number; returns the end of the text, or nullptr (nothing written) otherwise. With
// `within` up to 0.499 the product's own rounding cannot cross a half: the text is then
// the value's correctly rounded one. Bytes past the end, within the room, may be changed.
// Inline: the listing writes three a row, the picture two a vertex.
inline char* PutClearThousandths(char* out, double value, double within) {
  using namespace numbers_detail;
  // Below 1e12 thousandths the product is off by at most 2^-14, and the signed conversions
  // are exact (and cheaper than unsigned ones).
  constexpr double kLimit = 1e9;
  if (!(value > -kLimit && value < kLimit)) return nullptr;
  const double scaled = std::fabs(value * 1000.0);
  const auto nearest = static_cast<std::int64_t>(scaled + 0.5);
  if (!(std::fabs(scaled - static_cast<double>(nearest)) < within)) return nullptr;
  *out = '-';
  out += value < 0 && nearest != 0;
  const auto n = static_cast<std::uint64_t>(nearest);
  // Whole parts up to 999999 (nearly every position in millimetres) in three-digit groups
  // from the tables, with stores of fixed size.
  if (n >= 1'000'000'000) [[unlikely]]
    return PutThousandthsSlowly(out, n);
  const std::uint64_t whole = n / 1000;
  const std::uint64_t rest = n - whole * 1000;
  if (whole < 1000) {
    std::memcpy(out, kTripleTexts.digits[whole], 4);
    out += kTripleTexts.digits[whole][3];
  } else {
    const std::uint64_t head = whole / 1000;
    std::memcpy(out, kTripleTexts.digits[head], 4);
    out += kTripleTexts.digits[head][3];
    std::memcpy(out, kTripleTexts.thousandths[whole - head * 1000] + 1, 3);
    out += 3;
  }
  std::memcpy(out, kTripleTexts.thousandths[rest], 4);
  return out + 4;
}

// A value text of the analyser (optional sign, digits, at most one point) as a double;
// nullopt when it holds no digit.
std::optional<double> ParseValueText(std::string_view text);

// Numeric text of an input box: optional blanks around, optional sign, digits with an
// optional point, optional exponent. nullopt when it is not a number.
std::optional<double> ParseNumberText(std::string_view text);

// Whole-number conversion with rounding half to even; nullopt outside [min, max].
std::optional<long long> RoundHalfEvenInRange(double value, long long min, long long max);

// Whole part rounded up: 12 gives 12, 12.01 gives 13.
double CeilWhole(double value);

}  // namespace kerumo
