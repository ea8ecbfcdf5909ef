// SPDX-License-Identifier: MIT
// Scripted stand-ins for the desktop seams, and a main window on a fresh temporary folder.
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/form1.h"
#include "ui/services.h"

namespace kerumo::ui::test {

class ScriptedMessageBoxes : public MessageBoxes {
 public:
  struct Shown {
    std::string title;
    int style = 0;
    std::string text;
    int answer = 0;
    QWidget* parent = nullptr;
  };
  std::vector<Shown> shown;
  std::deque<int> answers;  // for the questions, in order; Yes when it runs out
  // Called while the box is "open", e.g. to look at the windows behind it.
  std::function<void(const Shown&)> onShow;

  int Show(QWidget* parent, const QString& text, int style, const QString& title) override {
    Shown s{title.toStdString(), style, text.toStdString(), 1, parent};
    if (style == 4132 || style == 4116) {
      s.answer = 6;
      if (!answers.empty()) {
        s.answer = answers.front();
        answers.pop_front();
      }
    }
    shown.push_back(s);
    if (onShow) onShow(s);
    return s.answer;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    for (const Shown& s : shown) t.push_back(s.text);
    return t;
  }
};

class ScriptedFileDialogs : public FileDialogs {
 public:
  std::vector<OpenFileRequest> requests;
  std::deque<QString> paths;  // the files "chosen", in order; an empty one cancels

  OpenFileResult GetOpenFile(QWidget*, const OpenFileRequest& request) override {
    requests.push_back(request);
    OpenFileResult r;
    if (!paths.empty()) {
      r.path = QDir::toNativeSeparators(paths.front());
      paths.pop_front();
    }
    r.fileTitle = r.path.mid(r.path.lastIndexOf(QDir::separator()) + 1);
    return r;
  }
  QString GetFolder(QWidget*, const QString& title, const QString& initialFolder) override {
    OpenFileRequest request;
    request.title = title;
    request.initialFolder = initialFolder;
    requests.push_back(request);
    QString folder;
    if (!paths.empty()) {
      folder = QDir::toNativeSeparators(paths.front());
      paths.pop_front();
    }
    return folder;
  }
};

class ScriptedStarter : public ProgramStarter {
 public:
  struct Start {
    QString program;
    QStringList arguments;
  };
  std::vector<Start> starts;
  QString failWith;  // not empty: every start fails with this description

  bool StartDetached(const QString& program, const QStringList& arguments,
                     QString& error) override {
    starts.push_back({program, arguments});
    if (failWith.isEmpty()) return true;
    error = failWith;
    return false;
  }
};

// A main window whose write folder is a fresh temporary folder, with scripted seams.
struct Harness {
  QTemporaryDir dir;
  ScriptedMessageBoxes messages;
  ScriptedFileDialogs dialogs;
  ScriptedStarter starter;
  std::unique_ptr<Form1> form1;

  Harness() {
    const std::string folder = QDir::toNativeSeparators(dir.path() + "/").toStdString();
    const std::string editor = File("editor", "#!/bin/sh\n").toStdString();
    form1 = std::make_unique<Form1>(UiServices{&messages, &dialogs, &starter},
                                    PlatformDefaults{folder, editor});
  }
  Session& session() { return form1->session(); }
  // Writes `bytes` into the folder and returns the file's full path.
  QString File(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return QDir::toNativeSeparators(path);
  }
  // A copy of one of the fixtures in the folder.
  QString Fixture(const QString& name) {
    QFile f(QStringLiteral(KERUMO_UI_FIXTURES "/") + name);
    f.open(QIODevice::ReadOnly);
    return File(name, f.readAll());
  }
};

}  // namespace kerumo::ui::test
