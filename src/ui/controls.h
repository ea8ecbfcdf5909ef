// SPDX-License-Identifier: MIT
// What the main and the settings window share in laying out their controls at their
// designed places (twips of the client area).
#pragma once

#include <QWidget>
#include <initializer_list>

class QLabel;
class QPushButton;

namespace kerumo::ui {

struct Place {
  double left, top, width, height;
};
void Put(QWidget* control, const Place& place);

// A fixed single border with the close box only.
inline constexpr Qt::WindowFlags kFixedWindowFlags =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

// White text on the window's grey: labels and check boxes.
QPalette WhiteText(const QWidget* window);
// A white label in the text font, right-aligned, named `name`.
QLabel* AddLabel(QWidget* window, const char* text, const QString& name, const Place& place);
// A button in the button font that Enter clicks while it has the focus, named `name`.
QPushButton* AddButton(QWidget* window, const char* text, const QString& name, const Place& place);
// The Tab key goes through `controls` in this order.
void SetTabOrder(std::initializer_list<QWidget*> controls);
// A fixed window of the designed outer size (twips), centred on the screen.
void CentreFixedWindow(QWidget* window, double width, double height);

}  // namespace kerumo::ui
