// SPDX-License-Identifier: MIT
// Subprograms in the same file: M98 P calls an O block (P with a repeat count before a
// four-digit number, or P and L), M99 returns; M99 in the main program ends it.
#include "analyser/general_subprograms.h"

namespace kerumo::general {

std::map<std::int32_t, std::size_t> FindPrograms(const std::vector<std::string>& lines) {
  std::map<std::int32_t, std::size_t> programs;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    std::size_t k = 0;
    while (k < line.size() && (line[k] == ' ' || line[k] == '\t' || line[k] == '/')) ++k;
    if (k >= line.size() || (line[k] != 'O' && line[k] != ':')) continue;
    std::int64_t number = 0;
    std::size_t digits = 0;
    for (++k; k < line.size() && line[k] >= '0' && line[k] <= '9' && digits < 9; ++k, ++digits)
      number = number * 10 + (line[k] - '0');
    if (digits > 0 && digits < 9)
      programs.emplace(static_cast<std::int32_t>(number), i);  // the first one counts
  }
  return programs;
}

Call DecodeCall(long long p, long long l, bool lGiven) {
  if (lGiven) return {p, l};
  if (p >= 10000) return {p % 10000, p / 10000};
  return {p, 1};
}

}  // namespace kerumo::general
