// SPDX-License-Identifier: MIT
#include "geometry/split_rule.h"

#include "settings/session.h"

namespace kerumo {

// Text that does not parse and numbers that round outside the 16-bit range both give 0, just as a
// real 0 does.
long long ProgramNumberValue(const std::string& text) {
  const auto value = ParseNumberText(text);
  if (!value) return 0;
  return RoundHalfEvenInRange(*value, -32768, 32767).value_or(0);
}

BoxNumber CheckBoxNumber(const std::string& text) {
  const auto value = ParseNumberText(text);
  const auto whole = value ? RoundHalfEvenInRange(*value, -32768, 32767) : std::nullopt;
  // An out-of-range number such as 40000 also counts as NotNumber.
  if (!whole) return BoxNumber::NotNumber;
  const float single = static_cast<float>(*value);
  // 2.5 rounds to 2 but stays 2.5 in single precision, so it is refused; 3.00000001 becomes
  // exactly 3 and passes.
  if (static_cast<double>(*whole) != static_cast<double>(single) || *whole < 1)
    return BoxNumber::NotPositiveWhole;
  return BoxNumber::Valid;
}

int SameNumberBox(const MainBoxes& boxes, int box) {
  const std::string& text = boxes.Text2[static_cast<std::size_t>(box)];
  // Texts are compared, not values: "7" and "07" differ.
  for (int j = box + 1; j <= kProgramNumberBoxes; ++j)
    if (boxes.Text2[static_cast<std::size_t>(j)] == text) return j;
  return 0;
}

}  // namespace kerumo
