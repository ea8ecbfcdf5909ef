// SPDX-License-Identifier: MIT
#include "ui/text_box.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionFrame>

#include "platform/text.h"
#include "ui/look.h"

namespace kerumo::ui {

namespace {
constexpr double kSmallestPoint = 6.0;  // still readable in the fonts of the boxes
constexpr double kPointStep = 0.25;
constexpr int kInnerMargin = 2;  // what QLineEdit keeps free either side of its text
}  // namespace

TextBox::TextBox(Kind kind, QWidget* parent) : QLineEdit(parent) {
  setFont(TextFont());
  setFrame(true);
  connect(this, &QLineEdit::textChanged, this, [this] { FitText(); });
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

int TextBox::TextRoom() const {
  QStyleOptionFrame option;
  initStyleOption(&option);
  const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
  const QMargins margins = textMargins();
  return contents.width() - margins.left() - margins.right() - 2 * kInnerMargin;
}

void TextBox::FitText() {
  // The box keeps its designed size: a text wider than the box is shown smaller, and whole
  // in the tooltip.
  QFont font = TextFont();
  const QString shown = text();
  const int room = TextRoom();
  const bool fits = QFontMetrics(font).horizontalAdvance(shown) <= room;
  while (QFontMetrics(font).horizontalAdvance(shown) > room &&
         font.pointSizeF() - kPointStep >= kSmallestPoint)
    font.setPointSizeF(font.pointSizeF() - kPointStep);
  if (font != this->font()) setFont(font);
  setToolTip(fits ? QString() : shown);
}

void TextBox::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  FitText();
}

void TextBox::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  focusedByClick_ = event->reason() == Qt::MouseFocusReason;
  selectAll();
}

void TextBox::mousePressEvent(QMouseEvent* event) {
  QLineEdit::mousePressEvent(event);
  pressedAt_ = event->position().toPoint();
  if (focusedByClick_) selectAll();
}

void TextBox::mouseMoveEvent(QMouseEvent* event) {
  // A drag after the focusing click selects a part, as in any box.
  if (focusedByClick_ && (event->buttons() & Qt::LeftButton) &&
      (event->position().toPoint() - pressedAt_).manhattanLength() >=
          QApplication::startDragDistance())
    focusedByClick_ = false;
  if (!focusedByClick_) QLineEdit::mouseMoveEvent(event);
}

void TextBox::mouseReleaseEvent(QMouseEvent* event) {
  QLineEdit::mouseReleaseEvent(event);
  if (focusedByClick_) selectAll();
  focusedByClick_ = false;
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
