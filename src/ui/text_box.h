// SPDX-License-Identifier: MIT
// A single-line box that selects its whole text when it gets the focus and reports a
// double-click. A text wider than the box is shown in a smaller font, and whole as the
// tooltip.
#pragma once

#include <QLineEdit>

namespace kerumo::ui {

class TextBox : public QLineEdit {
  Q_OBJECT
 public:
  enum class Kind {
    Path,      // read-only, right-aligned, light grey
    Number,    // editable, centred
    ReadOnly,  // read-only, centred, light grey (the machining time)
  };
  TextBox(Kind kind, QWidget* parent);
  // A box for numbers: full-width digits, minus, plus and full stop become half-width when
  // the box loses the focus, and at TakeHalfWidthNumber.
  void SetHalfWidthNumber() { halfWidthNumber_ = true; }
  // Converts the text now (before a command or OK reads it); reported as an edit.
  void TakeHalfWidthNumber();
  // Pixels the text has between the frame and the inner margins.
  int TextRoom() const;

 signals:
  void doubleClicked();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  bool halfWidthNumber_ = false;
  // The focus came with this click: the click keeps the whole text selected, as Tab does.
  bool focusedByClick_ = false;
  QPoint pressedAt_;
  void FitText();
};

}  // namespace kerumo::ui
