#include "geometry/split_rule.h"

#include "settings/session.h"

namespace kerumo {

long long ProgramNumberValue(const std::string& text) {
  const auto value = ParseNumberText(text);
  if (!value) return 0;
  return RoundHalfEvenInRange(*value, -32768, 32767).value_or(0);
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
