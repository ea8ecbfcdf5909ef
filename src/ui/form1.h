// SPDX-License-Identifier: MIT
// The main window: the paths and split parameters the commands work on, the pickers, the
// editor launch, the settings button and exit. It owns the session for the whole run.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "settings/session.h"
#include "ui/services.h"

class QAction;
class QLabel;
class QPushButton;

namespace kerumo::ui {

class Form2;
class Form3;
class Form4;
class TextBox;
class ToolpathWindow;

class Form1 : public QWidget, public MainWindow {
  Q_OBJECT
 public:
  explicit Form1(const UiServices& services,
                 const PlatformDefaults& defaults = DefaultPlatformValues());
  ~Form1() override;

  Session& session() { return session_; }
  // The program named on the command line, taken as the NC program picker takes a file.
  void OpenProgram(const QString& path);

  QLabel* label1(int index) const { return label1_[index]; }
  TextBox* text1(int index) const { return text1_[index]; }
  TextBox* text2(int index) const { return text2_[index]; }
  // Command1 to Command9.
  QPushButton* command(int number) const { return command_[number]; }
  Form2* form2() const;
  Form3* form3() const { return form3_.get(); }
  Form4* form4() const { return form4_.get(); }
  // Null until it is first asked for.
  ToolpathWindow* toolpathWindow() const { return toolpath_.get(); }
  // "ツールパス表示(&T)": the window's context menu and Ctrl+T.
  QAction* toolpathAction() const { return toolpathAction_; }

  int ShowMessageBox(const std::string& text, int style, const std::string& title) override;
  void SetBusyPointer(bool on) override;
  void RefreshMainWindow() override;
  void FocusText2(int index) override;
  int LeftTwips() const override;
  int TopTwips() const override;
  int ScreenWidthTwips() const override;
  int ScreenHeightTwips() const override;

 signals:
  // The exit question was answered Yes: the program ends.
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void SyncBoxesToWidgets();
  void SyncWidgetsToBoxes();
  // The window a command shows its result in.
  enum class Result { None, CreatedFiles, Listing };
  void RunCommand(void (*command)(Session&), Result result = Result::None);
  void Pick(int number);
  void OpenInEditor(int box);
  void OpenSettings();
  void SettingsClosed();
  // The title shows the reading profile in force.
  void ShowProfile();
  void OpenToolpath();
  int Message(const std::string& text, int style);
  QWidget* DialogParent();

  UiServices services_;
  Session session_;
  std::unique_ptr<Form3> form3_;
  std::unique_ptr<Form4> form4_;
  std::unique_ptr<ToolpathWindow> toolpath_;
  QPointer<Form2> form2_;
  QLabel* label1_[15] = {};
  TextBox* text1_[4] = {};
  TextBox* text2_[11] = {};
  QPushButton* command_[10] = {};
  QAction* toolpathAction_ = nullptr;
  bool busy_ = false;
  QElapsedTimer refreshed_;  // since the boxes were last painted during a run
  static constexpr int kRefreshIntervalMs = 50;
};

}  // namespace kerumo::ui
