// SPDX-License-Identifier: MIT
#include "platform/template.h"

#include <algorithm>

namespace kerumo {

// Copies the text in one pass, putting values in place of holes; a value is not searched again, so
// braces in it stay. Each "{" needs its "}", which Fill checks when compiling.
std::string FillHoles(std::string_view text, std::initializer_list<Hole> holes) {
  std::string out;
  out.reserve(text.size() + 32);
  std::size_t from = 0;
  for (std::size_t i = text.find('{'); i != std::string_view::npos; i = text.find('{', from)) {
    const std::size_t end = text.find('}', i);
    out.append(text, from, i - from);
    const std::string_view name = text.substr(i + 1, end - i - 1);
    const auto* hole =
        std::find_if(holes.begin(), holes.end(), [&](const Hole& h) { return h.name == name; });
    if (hole != holes.end()) out.append(hole->value);
    from = end + 1;
  }
  // Without holes `from` is still 0, so this copies the whole text.
  out.append(text, from);
  return out;
}

}  // namespace kerumo
