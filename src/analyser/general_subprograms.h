// SPDX-License-Identifier: MIT
// The subprograms of a file for the general profile.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kerumo::general {

// The line index of every O number that starts a line.
std::map<std::int32_t, std::size_t> FindPrograms(const std::vector<std::string>& lines);

struct Call {
  long long program = 0;
  long long repeats = 1;
};
// M98 P (and L): P30012 is O12 three times; with L, P is the number and L the count.
Call DecodeCall(long long p, long long l, bool lGiven);

// A call in progress.
struct Frame {
  std::size_t returnTo = 0;  // the line after the M98
  std::size_t start = 0;     // the line after the O line
  long long left = 0;        // runs still to make
};

// Nesting as deep as the deepest FANUC-style control allows.
inline constexpr std::size_t kMostNesting = 10;

}  // namespace kerumo::general
