// SPDX-License-Identifier: MIT
// A JSON value whose end cannot end the program.
#pragma once

#include <utility>

namespace kerumo::cli {

// nlohmann's destructor of a filled array or object allocates, and may not throw: with the
// memory used up that ends the program. This one takes the contents apart from the leaves
// up first, which frees without allocating.
template <typename Json>
class FlatEndingJson : public Json {
 public:
  // An object from the start: a null value made one on its first member is left broken
  // when that allocation fails.
  FlatEndingJson() : Json(Json::object()) {}
  explicit FlatEndingJson(Json value) : Json(std::move(value)) {}
  FlatEndingJson(const FlatEndingJson&) = delete;
  FlatEndingJson& operator=(const FlatEndingJson&) = delete;
  ~FlatEndingJson() { Empty(*this); }

  static void Empty(Json& value) noexcept {
    if (!value.is_structured()) return;
    for (Json& child : value) Empty(child);
    value.clear();
  }
};

}  // namespace kerumo::cli
