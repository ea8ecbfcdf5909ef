// SPDX-License-Identifier: MIT
// The general profile's values, a modal dialog of the settings window: its OK checks them
// as the settings window's OK will, and hands them back; nothing is stored here.
#pragma once

#include <QDialog>
#include <string>

#include "commands/commands.h"
#include "settings/session.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace kerumo::ui {

class TextBox;

class GeneralSettingsDialog : public QDialog {
  Q_OBJECT
 public:
  // The boxes in the order of GeneralBox, from kBoxRapidX.
  static constexpr int kBoxes = kBoxReferencePosition - kBoxRapidX + 1;

  // Shows the general values of `values`; `session` for the checks and their message boxes.
  GeneralSettingsDialog(Session& session, const SettingsInput& values, QWidget* parent);

  // 0 電卓型入力, 1 block skip.
  QCheckBox* check(int index) const { return check_[index]; }
  // The box of GeneralBox kBoxRapidX + index.
  TextBox* box(int index) const { return box_[index]; }
  QLabel* label(int index) const { return label_[index]; }
  QComboBox* retract() const { return retract_; }
  // 0 OK, 1 cancel.
  QPushButton* command(int index) const { return command_[index]; }
  // After OK: every general value as checked.
  const SettingsInput& values() const { return values_; }

 private:
  void Ok();

  Session& session_;
  SettingsInput values_;
  // What each box showed when the dialog opened: a refused box goes back to it.
  std::string loaded_[kBoxes];
  QCheckBox* check_[2] = {};
  QLabel* label_[kBoxes] = {};
  TextBox* box_[kBoxes] = {};
  QLabel* retractLabel_ = nullptr;
  QComboBox* retract_ = nullptr;
  QPushButton* command_[2] = {};
};

}  // namespace kerumo::ui
