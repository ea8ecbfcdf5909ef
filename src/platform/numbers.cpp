// SPDX-License-Identifier: MIT
#include "platform/numbers.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace kerumo {

namespace {

// Adds one to the last digit of `digits`, carrying; true when a new leading 1 was needed.
bool AddOneUnit(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  digits.insert(0, 1, '1');
  return true;
}

// Rounds `value` to `decimals` places, halves away from zero, working on the digits of
// its 15-significant-digit form so that 1.0005 gives 1.001. From 1e14 that form holds no
// digit past the units, so whole values, and anything rounded to a whole number, take the
// double's exact digits instead: a whole number comes out exact at any size.
std::string FormatFixed(double value, int decimals) {
  if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "Inf" : "-Inf");
  // Fixed notation of 1.8e308 with the decimals below: about 330 characters.
  char buf[400];
  const bool exact = std::fabs(value) >= 1e14 && (decimals == 0 || std::floor(value) == value);
  // A double from 1e14 on has at most 6 binary fraction digits, so 16 decimals are exact.
  const auto end =
      exact
          ? std::to_chars(buf, buf + sizeof buf - 1, value, std::chars_format::fixed, 16).ptr
          : std::to_chars(buf, buf + sizeof buf - 1, value, std::chars_format::scientific, 14).ptr;
  *end = '\0';
  const bool negative = buf[0] == '-';
  const char* p = buf + (negative ? 1 : 0);
  std::string digits;
  int intDigits;  // the point sits after this many digits
  if (exact) {
    // buf: [-]ddd...d.dddddddddddddddd
    const char* point = std::strchr(p, '.');
    digits.assign(p, point);
    intDigits = static_cast<int>(digits.size());
    digits.append(point + 1);
  } else {
    // buf: [-]d.dddddddddddddde[+-]XX
    digits.push_back(p[0]);
    digits.append(p + 2, 14);
    intDigits = std::atoi(std::strchr(p, 'e') + 1) + 1;
  }
  if (intDigits < 0) {
    digits.insert(0, static_cast<std::size_t>(-intDigits), '0');
    intDigits = 0;
  }
  if (static_cast<int>(digits.size()) < intDigits + decimals + 1)
    digits.append(static_cast<std::size_t>(intDigits + decimals + 1 - digits.size()), '0');
  std::string kept = digits.substr(0, static_cast<std::size_t>(intDigits + decimals));
  if (digits[static_cast<std::size_t>(intDigits + decimals)] >= '5' && AddOneUnit(kept))
    ++intDigits;
  std::string intPart = kept.substr(0, static_cast<std::size_t>(intDigits));
  std::string fracPart = kept.substr(static_cast<std::size_t>(intDigits));
  std::size_t nz = intPart.find_first_not_of('0');
  intPart = nz == std::string::npos ? "0" : intPart.substr(nz);
  const bool zero = intPart == "0" && fracPart.find_first_not_of('0') == std::string::npos;
  std::string out = (negative && !zero) ? "-" : "";
  out += intPart;
  if (decimals > 0) {
    out += '.';
    out += fracPart;
  }
  return out;
}

// The same rounding without the digit string, for |value| < 1e9. The 15-digit form lies
// within 6e-15 relative of the scaled value, so the result can differ only when the scaled
// value sits that close to a half; those cases are left to FormatFixed (length 0). Writes
// the text, at most kFastText bytes, to end at `end` and returns its length.
constexpr std::size_t kFastText = 16;
std::size_t FormatFixedFast(double value, int decimals, char* const end) {
  constexpr double kLimit = 1e9;
  if (!(value > -kLimit && value < kLimit)) return 0;  // NaN too
  const double scaled = std::fabs(decimals == 3 ? value * 1000.0 : value);
  const auto whole = static_cast<std::int64_t>(scaled);         // below 1e12
  const double fraction = scaled - static_cast<double>(whole);  // exact below 2^52
  if (std::fabs(fraction - 0.5) <= scaled * 2e-14) return 0;
  auto rounded = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
  const bool minus = value < 0 && rounded != 0;
  char* p = end;
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  if (decimals == 3) {
    const auto thousandths = static_cast<unsigned>(rounded % 1000);
    rounded /= 1000;
    p -= 4;
    p[0] = '.';
    p[1] = static_cast<char>('0' + thousandths / 100);
    std::memcpy(p + 2, kPairs + 2 * (thousandths % 100), 2);
  }
  auto rest = static_cast<std::uint32_t>(rounded);  // at most 1e9
  while (rest >= 100) {
    p -= 2;
    std::memcpy(p, kPairs + 2 * (rest % 100), 2);
    rest /= 100;
  }
  if (rest >= 10) {
    p -= 2;
    std::memcpy(p, kPairs + 2 * rest, 2);
  } else {
    *--p = static_cast<char>('0' + rest);
  }
  if (minus) *--p = '-';
  return static_cast<std::size_t>(end - p);
}

}  // namespace

std::string Format0(double value) {
  char buf[kFastText];
  const std::size_t n = FormatFixedFast(value, 0, buf + kFastText);
  return n > 0 ? std::string(buf + kFastText - n, n) : FormatFixed(value, 0);
}

namespace numbers_detail {

char* PutThousandthsSlowly(char* out, std::uint64_t thousandths) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  std::uint64_t whole = thousandths / 1000;  // below 1e10
  const auto rest = static_cast<std::size_t>(thousandths - whole * 1000);
  int digits = 1;
  for (std::uint64_t bound = 10; digits < 10 && whole >= bound; bound *= 10) ++digits;
  char* const end = out + digits;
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
  std::memcpy(end, kTripleTexts.thousandths[rest], 4);
  return end + 4;
}

}  // namespace numbers_detail

std::string Format000(double value) {
  char buf[kFormat000Room];
  return std::string(buf, PutFormat000(buf, value));
}

char* PutFormat000(char* out, double value) {
  // The text ends halfway through `buf`, so that one copy of fixed size moves it.
  char buf[2 * kFastText] = {};
  const std::size_t n = FormatFixedFast(value, 3, buf + kFastText);
  if (n > 0) {
    std::memcpy(out, buf + kFastText - n, kFastText);
    return out + n;
  }
  const std::string text = FormatFixed(value, 3);
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

std::string Format00(int value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", value);
  return buf;
}

std::string Decimal(long long value) { return std::to_string(value); }

namespace {

// Exact powers of ten up to 1e22 (all representable in a double).
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Short decimal texts without exponent: an exact integer mantissa divided by an exact power
// of ten is correctly rounded, the same value a full parser gives. False for anything else.
bool ParseShortDecimal(std::string_view text, std::uint64_t& mantissa, int& decimals) {
  mantissa = 0;
  decimals = 0;
  int digits = 0;
  bool point = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
      if (++digits > 15) return false;
      if (point) ++decimals;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits > 0;
}

template <typename T>
T ParseFloating(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  std::uint64_t mantissa;
  int decimals;
  if (ParseShortDecimal(text, mantissa, decimals)) {
    if constexpr (sizeof(T) == sizeof(double)) {
      const double v = static_cast<double>(mantissa) / kPow10[decimals];
      return negative ? -v : v;
    } else {
      if (decimals == 0 && mantissa < (1u << 24)) {
        const T v = static_cast<T>(mantissa);
        return negative ? -v : v;
      }
    }
  }
  T direct = 0;
  if (std::from_chars(text.data(), text.data() + text.size(), direct).ec !=
      std::errc::result_out_of_range)
    return negative ? -direct : direct;
  // Out of range: a wider parse, then the narrowing gives infinity or zero.
  long double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    const auto e = text.find_first_of("eE");
    const bool tiny = e != std::string_view::npos && e + 1 < text.size() && text[e + 1] == '-';
    value = tiny ? 0.0L : std::numeric_limits<long double>::infinity();
  }
  const T narrowed = static_cast<T>(value);
  return negative ? -narrowed : narrowed;
}

}  // namespace

double ParseDecimal(std::string_view text) { return ParseFloating<double>(text); }
float ParseDecimalSingle(std::string_view text) { return ParseFloating<float>(text); }

std::optional<double> ParseValueText(std::string_view text) {
  bool digit = false;
  for (char c : text)
    if (c >= '0' && c <= '9') digit = true;
  if (!digit) return std::nullopt;
  return ParseDecimal(text);
}

std::optional<double> ParseNumberText(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  std::string_view t = text.substr(b, e - b);
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t expDigits = 0;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++expDigits;
    if (expDigits == 0) return std::nullopt;
  }
  if (i != t.size()) return std::nullopt;
  const double v = ParseDecimal(t);
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<long long> RoundHalfEvenInRange(double value, long long min, long long max) {
  if (!std::isfinite(value)) return std::nullopt;
  const double r = std::nearbyint(value);  // default rounding mode: half to even
  if (r < static_cast<double>(min) || r > static_cast<double>(max)) return std::nullopt;
  return static_cast<long long>(r);
}

double CeilWhole(double value) {
  const double whole = std::floor(value);
  return value > whole ? whole + 1 : whole;
}

}  // namespace kerumo
