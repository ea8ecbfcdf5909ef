// SPDX-License-Identifier: MIT
// The seams between the windows and the desktop: message boxes, the open-file dialog and
// starting another program. The program uses the Qt ones; the tests script them.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace kerumo::ui {

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // Application-modal box; `style` is one of the style numbers of platform/window_interfaces.h.
  // Returns 1 (OK), 6 (Yes) or 7 (No).
  virtual int Show(QWidget* parent, const QString& text, int style, const QString& title) = 0;
};

struct OpenFileRequest {
  QString title;
  // Labels and patterns alternating, joined by "|"; the first entry is the one selected.
  QString filter;
  // Empty: wherever the dialog opens by default.
  QString initialFolder;
  bool fileMustExist = true;
  bool resolveLinks = false;            // a link is returned as itself
  bool firstFilterExecutables = false;  // the first entry shows only files that can be run
  // Extensions (without the dot) the dialog names "NCプログラム" and "テキスト".
  QString dataExtension;
  QString fileExtension;
};

struct OpenFileResult {
  QString path;       // full path in the platform's separators; empty when cancelled
  QString fileTitle;  // the bare file name at the end of `path`
};

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  virtual OpenFileResult GetOpenFile(QWidget* parent, const OpenFileRequest& request) = 0;
  // A folder chooser opened at `initialFolder`: the folder in the platform's separators,
  // ending with one; empty when cancelled.
  virtual QString GetFolder(QWidget* parent, const QString& title,
                            const QString& initialFolder) = 0;
};

class ProgramStarter {
 public:
  virtual ~ProgramStarter() = default;
  // Starts `program` with `arguments` and does not wait for it to end. False with `error`
  // filled when it could not be started, or ended at once with an error (what it wrote to
  // its error output, or its exit status).
  virtual bool StartDetached(const QString& program, const QStringList& arguments,
                             QString& error) = 0;
};

struct UiServices {
  MessageBoxes* messages = nullptr;
  FileDialogs* dialogs = nullptr;
  ProgramStarter* starter = nullptr;
};

// The desktop's own message boxes, file dialog and process start.
UiServices QtServices();

}  // namespace kerumo::ui
