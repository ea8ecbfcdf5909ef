#include "geometry/split_rule.h"

#include "settings/session.h"

namespace kerumo {

long long ProgramNumberValue(const std::string& text) {
  const auto value = ParseNumberText(text);
  if (!value) return 0;
  return RoundHalfEvenInRange(*value, -32768, 32767).value_or(0);
}

BoxNumber CheckBoxNumber(const std::string& text) {
  const auto value = ParseNumberText(text);
  const auto whole = value ? RoundHalfEvenInRange(*value, -32768, 32767) : std::nullopt;
  if (!whole) return BoxNumber::NotNumber;
  const float single = static_cast<float>(*value);
  if (static_cast<double>(*whole) != static_cast<double>(single) || *whole < 1)
    return BoxNumber::NotPositiveWhole;
  return BoxNumber::Valid;
}

int SameNumberBox(const MainBoxes& boxes, int box) {
  const std::string& text = boxes.Text2[static_cast<std::size_t>(box)];
  for (int j = box + 1; j <= kProgramNumberBoxes; ++j)
    if (boxes.Text2[static_cast<std::size_t>(j)] == text) return j;
  return 0;
}

std::string SplitFileProgramNumber(const MainBoxes& boxes, int file) {
  if (file <= kProgramNumberBoxes && !boxes.Text2[static_cast<std::size_t>(file)].empty())
    return boxes.Text2[static_cast<std::size_t>(file)];
  return Decimal(ProgramNumberValue(boxes.Text2[1]) + file - 1);
}

std::string SplitFilePath(const Session& s, int file) {
  return s.boxes.Text1[3] + s.tables.SymbolTable[kSymProgramNumber] +
         SplitFileProgramNumber(s.boxes, file) + "." + s.settings.DataExtension;
}

}  // namespace kerumo
