// Number formats and conversions by the program's rules.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kerumo {

// "0": nearest whole number, halves away from zero, rounded on the shortest decimal form
// (15 significant digits); no "-0".
std::string Format0(double value);
// "0.000": three decimals, the same rounding.
std::string Format000(double value);
// "00": at least two digits.
std::string Format00(int value);
// Plain decimal digits of a whole number.
std::string Decimal(long long value);

// Decimal text (optional sign, digits, optional point and exponent) in any locale.
// Overflow gives infinity, underflow zero.
double ParseDecimal(std::string_view text);
float ParseDecimalSingle(std::string_view text);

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
