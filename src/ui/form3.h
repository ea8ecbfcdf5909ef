// SPDX-License-Identifier: MIT
// The created-files window: the logs of the split commands in one read-only box.
#pragma once

#include <QPlainTextEdit>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/window_interfaces.h"

namespace kerumo::ui {

// The read-only box of the log. A file's line wider than the box shows its folder
// shortened ("…" for the leading folders) so that the figures after it stay in view; the
// tooltip and the copy give the line whole.
class LogBox : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit LogBox(QWidget* parent);
  // `lines`: the log as the commands wrote it, one entry a line.
  void SetLines(const std::vector<QString>& lines);
  // The line whole (also the tooltip over it), and as shown.
  QString FullLine(int line) const;
  QString ShownLine(int line) const;
  // Shows `line` at the top of the box (as far as the box scrolls).
  void ScrollToLine(int line);

 protected:
  QMimeData* createMimeDataFromSelection() const override;
  bool viewportEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Line {
    QString full;
    int cut = -1;     // where "…" stands in the shown line, or -1
    QString removed;  // the folders it stands for
  };
  void Fill();
  QString Shown(const Line& line) const;
  std::vector<Line> lines_;
};

class Form3 : public QWidget, public CreatedFilesWindow {
  Q_OBJECT
 public:
  Form3();

  void Show() override;
  void SetBounds(int left, int top, int width, int height) override;
  std::string Text() const override;
  void SetText(const std::string& text) override;

  LogBox* text1() const { return text1_; }
  // Loaded: shown since the last close.
  bool loaded() const { return loaded_; }
  // How often a command has shown the window: a new result.
  int showCount() const { return showCount_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // The designed state of a freshly loaded window.
  void Reset();
  LogBox* text1_;
  std::string text_;  // as the commands wrote it, with CR LF
  bool loaded_ = false;
  int showCount_ = 0;
};

}  // namespace kerumo::ui
