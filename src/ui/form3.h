// The created-files window: the logs of the split commands in one read-only box.
#pragma once

#include <QWidget>
#include <string>

#include "platform/window_interfaces.h"

class QPlainTextEdit;

namespace kerumo::ui {

class Form3 : public QWidget, public CreatedFilesWindow {
  Q_OBJECT
 public:
  Form3();

  void Show() override;
  void SetBounds(int left, int top, int width, int height) override;
  std::string Text() const override;
  void SetText(const std::string& text) override;

  QPlainTextEdit* text1() const { return text1_; }
  // Loaded: shown since the last close.
  bool loaded() const { return loaded_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // The designed state of a freshly loaded window.
  void Reset();
  QPlainTextEdit* text1_;
  std::string text_;  // as the commands wrote it, with CR LF
  bool loaded_ = false;
};

}  // namespace kerumo::ui
