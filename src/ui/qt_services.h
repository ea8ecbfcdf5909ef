// SPDX-License-Identifier: MIT
// The Qt side of the seams in services.h.
#pragma once

#include <QMessageBox>
#include <memory>

#include "ui/services.h"

class QFileDialog;

namespace kerumo::ui {

// Line breaks of the core's texts (CR LF, or a lone CR) as Qt shows them.
QString ShownText(const QString& text);

class QtMessageBoxes : public MessageBoxes {
 public:
  // The box of one call: icon and buttons of the style, title, text, application-modal.
  static std::unique_ptr<QMessageBox> Build(QWidget* parent, const QString& text, int style,
                                            const QString& title);
  // 6 for Yes, 7 for No, 1 for everything else.
  static int Answer(int clickedButton);
  int Show(QWidget* parent, const QString& text, int style, const QString& title) override;
};

class QtFileDialogs : public FileDialogs {
 public:
  // "label|pattern|label|pattern" as Qt's name filters, in order.
  static QStringList NameFilters(const QString& joined);
  static void Configure(QFileDialog& dialog, const OpenFileRequest& request);
  static void ConfigureFolder(QFileDialog& dialog, const QString& title,
                              const QString& initialFolder);
  OpenFileResult GetOpenFile(QWidget* parent, const OpenFileRequest& request) override;
  QString GetFolder(QWidget* parent, const QString& title, const QString& initialFolder) override;
};

class QtProgramStarter : public ProgramStarter {
 public:
  // How long a start waits for a program that ends at once (a launcher with no handler).
  static constexpr int kQuickExitMs = 1000;
  // A test on a slow system (Wine) waits longer, so that a quick end is still seen as one.
  explicit QtProgramStarter(int quickExitMs = kQuickExitMs) : quickExitMs_(quickExitMs) {}
  bool StartDetached(const QString& program, const QStringList& arguments, QString& error) override;

 private:
  int quickExitMs_;
};

}  // namespace kerumo::ui
