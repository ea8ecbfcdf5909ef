// SPDX-License-Identifier: MIT
#include "ui/controls.h"

#include <QLabel>
#include <QPushButton>

#include "ui/look.h"
#include "ui/qt_text.h"

namespace kerumo::ui {

// Creates and places the labels and buttons of windows laid out in twips. AddLabel and AddButton
// make each control a child of the window, which then owns it, and pass its place through Put for
// conversion by TwipsRect.
void Put(QWidget* control, const Place& place) {
  control->setGeometry(TwipsRect(place.left, place.top, place.width, place.height));
}

// Works on a copy, so the window's own palette keeps its text colour.
QPalette WhiteText(const QWidget* window) {
  QPalette white = window->palette();
  white.setColor(QPalette::WindowText, Qt::white);
  return white;
}

QLabel* AddLabel(QWidget* window, const char* text, const QString& name, const Place& place) {
  auto* label = new QLabel(Q(text), window);
  label->setObjectName(name);
  label->setFont(TextFont());
  label->setPalette(WhiteText(window));
  label->setAlignment(Qt::AlignRight | Qt::AlignTop);
  Put(label, place);
  return label;
}

QPushButton* AddButton(QWidget* window, const char* text, const QString& name, const Place& place) {
  auto* button = new QPushButton(Q(text), window);
  button->setObjectName(name);
  button->setFont(ButtonFont());
  button->setAutoDefault(true);  // Enter clicks the focused button
  Put(button, place);
  return button;
}

// Links neighbours pairwise: a, b, c gives a to b, then b to c.
void SetTabOrder(std::initializer_list<QWidget*> controls) {
  for (auto w = controls.begin(); w + 1 < controls.end(); ++w) QWidget::setTabOrder(*w, *(w + 1));
}

void CentreFixedWindow(QWidget* window, double width, double height) {
  // Half the space left over goes on each side: a 6000 wide window on a 15360 wide screen starts
  // at 4680.
  SetOuterBounds(window, (ScreenWidthTwips() - width) / 2, (ScreenHeightTwips() - height) / 2,
                 width, height, true);
}

}  // namespace kerumo::ui
