// A single-line box that selects its whole text when it gets the focus and reports a
// double-click.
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

 signals:
  void doubleClicked();

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

}  // namespace kerumo::ui
