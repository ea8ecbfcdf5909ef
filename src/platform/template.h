// SPDX-License-Identifier: MIT
// Messages as whole texts with named holes, "{n}行目のコード {G2} が重複しています。", filled
// by Fill(text, "n"_h = ..., "G2"_h = ...). The names a call gives are checked against the
// holes of its text when the call compiles: a hole left unfilled, or a name with no hole,
// does not build.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kerumo {

template <std::size_t N>
struct HoleName {
  char chars[N]{};
  consteval HoleName(const char (&s)[N]) { std::copy_n(s, N, chars); }
  constexpr std::string_view View() const { return {chars, N - 1}; }
};

struct Hole {
  std::string_view name;
  std::string_view value;
};

// True when every hole of `text` is one of `names` and every name is a hole of it.
// A "{" without its "}" is no text at all.
constexpr bool HolesMatch(std::string_view text, std::initializer_list<std::string_view> names) {
  if (names.size() >= 64) return false;
  std::uint64_t used = 0;  // bit k: names[k] has a hole
  for (std::size_t i = text.find('{'); i != std::string_view::npos; i = text.find('{', i)) {
    const std::size_t end = text.find('}', i);
    if (end == std::string_view::npos) return false;
    const std::string_view hole = text.substr(i + 1, end - i - 1);
    const auto* at = std::find(names.begin(), names.end(), hole);
    if (at == names.end()) return false;
    used |= std::uint64_t{1} << (at - names.begin());
    i = end + 1;
  }
  return used + 1 == std::uint64_t{1} << names.size();
}

// A message text whose holes are exactly Names; made only from a text known when compiling.
template <HoleName... Names>
struct TemplateText {
  const char* text;
  consteval TemplateText(const char* t) : text(t) {
    if (!HolesMatch(t, {Names.View()...})) throw "the holes of the text and the names differ";
  }
};

template <HoleName Name>
struct NamedValue {
  std::string_view value;
};

template <HoleName Name>
struct HoleTag {
  NamedValue<Name> operator=(std::string_view value) const { return {value}; }
};

template <HoleName Name>
constexpr HoleTag<Name> operator""_h() {
  return {};
}

// `text` with each "{name}" replaced by the value given for it.
std::string FillHoles(std::string_view text, std::initializer_list<Hole> holes);

template <HoleName... Names>
std::string Fill(std::type_identity_t<TemplateText<Names...>> text, NamedValue<Names>... values) {
  return FillHoles(text.text, {Hole{Names.View(), values.value}...});
}

}  // namespace kerumo
