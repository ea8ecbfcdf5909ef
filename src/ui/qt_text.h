// SPDX-License-Identifier: MIT
// The core's UTF-8 texts as Qt strings.
#pragma once

#include <QString>
#include <string>

namespace kerumo::ui {

inline QString Q(const char* utf8) { return QString::fromUtf8(utf8); }
inline QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

}  // namespace kerumo::ui
