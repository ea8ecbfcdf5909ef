// SPDX-License-Identifier: MIT
// The settings window: edits the settings record, stored only when OK has checked it all.
#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>

#include "commands/commands.h"
#include "settings/session.h"
#include "ui/general_settings.h"
#include "ui/services.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace kerumo::ui {

class TextBox;

class Form2 : public QWidget {
  Q_OBJECT
 public:
  // Loads the window from the settings record; deleted when it closes.
  Form2(Session& session, FileDialogs* dialogs);

  QCheckBox* check1(int index) const { return check1_[index]; }
  QLabel* label1(int index) const { return label1_[index]; }
  // Text1(0) to Text1(4): the five numbers.
  TextBox* text1(int index) const { return text1_[index]; }
  // Text2(0), Text2(1): the extensions; Text2(2): the editor.
  TextBox* text2(int index) const { return text2_[index]; }
  // Command1 browse, Command2 OK, Command3 cancel.
  QPushButton* command(int number) const { return command_[number]; }
  // The reading profile: 標準 or 汎用.
  QComboBox* profile() const { return profile_; }
  // "汎用(&U)...": the general profile's values.
  QPushButton* generalCommand() const { return general_; }
  // The dialog it opened, while that is open.
  GeneralSettingsDialog* generalDialog() const { return generalDialog_; }
  bool settingsSaved() const { return settingsSaved_; }

 signals:
  // The window has closed; the main window comes back.
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Browse();
  void Ok();
  // Opens the dialog on the values held so far; `focusBox` (a GeneralBox) gets the focus.
  void OpenGeneral(int focusBox = -1);
  int Message(const char* text, int style);

  Session& session_;
  FileDialogs* dialogs_;
  QCheckBox* check1_[2] = {};
  QLabel* label1_[8] = {};
  TextBox* text1_[5] = {};
  TextBox* text2_[3] = {};
  QPushButton* command_[4] = {};
  QLabel* profileLabel_ = nullptr;
  QComboBox* profile_ = nullptr;
  QPushButton* general_ = nullptr;
  QPointer<GeneralSettingsDialog> generalDialog_;
  // The dialog's values once its OK has taken them: stored with the window's OK.
  std::optional<SettingsInput> generalValues_;
  bool settingsSaved_ = false;
};

}  // namespace kerumo::ui
