#include "ui/text_box.h"

#include <QFocusEvent>

#include "platform/text.h"
#include "ui/look.h"

namespace kerumo::ui {

TextBox::TextBox(Kind kind, QWidget* parent) : QLineEdit(parent) {
  setFont(TextFont());
  setFrame(true);
  if (kind == Kind::Number) {
    setAlignment(Qt::AlignCenter);
    return;
  }
  setReadOnly(true);
  setAlignment(kind == Kind::Path ? (Qt::AlignRight | Qt::AlignVCenter) : Qt::AlignCenter);
  QPalette p = palette();
  p.setColor(QPalette::Base, kReadOnlyGrey);
  setPalette(p);
}

void TextBox::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  selectAll();
}

void TextBox::focusOutEvent(QFocusEvent* event) {
  TakeHalfWidthNumber();
  QLineEdit::focusOutEvent(event);
}

void TextBox::TakeHalfWidthNumber() {
  if (!halfWidthNumber_) return;
  const QString converted = QString::fromStdString(HalfWidthNumberText(text().toStdString()));
  if (converted == text()) return;
  setText(converted);
  emit textEdited(converted);  // the window keeps its boxes from the edits
}

void TextBox::mouseDoubleClickEvent(QMouseEvent* event) {
  QLineEdit::mouseDoubleClickEvent(event);
  emit doubleClicked();
}

}  // namespace kerumo::ui
