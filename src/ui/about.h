// SPDX-License-Identifier: MIT
// The About box: the program's name, version and license.
#pragma once

class QWidget;

namespace kerumo::ui {

// Shown without blocking (object name "AboutBox"); it deletes itself when closed.
void ShowAbout(QWidget* parent);

}  // namespace kerumo::ui
