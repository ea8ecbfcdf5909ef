// SPDX-License-Identifier: MIT
#include "ui/form2.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

#include "commands/commands.h"
#include "ui/controls.h"
#include "ui/general_settings.h"
#include "ui/look.h"
#include "ui/qt_text.h"
#include "ui/text_box.h"
#include "ui/texts.h"

namespace kerumo::ui {

namespace {

constexpr Place kCheck1[2] = {{120, 240, 3255, 255}, {120, 720, 3255, 255}};
// Indexes pair labels with boxes: 0 to 4 stand beside kText1[0] to kText1[4], and 5 to 7 beside
// kText2[0] to kText2[2]. A label ends 105 twips before its box: label 0 ends at 0 + 2175 = 2175
// and its box starts at 2280.
constexpr Place kLabel1[8] = {{0, 1200, 2175, 255},    {0, 1680, 2175, 255},
                              {0, 2160, 2175, 255},    {3360, 240, 2175, 255},
                              {3360, 720, 2175, 255},  {3360, 1200, 2175, 255},
                              {3360, 1680, 2175, 255}, {0, 2640, 1215, 255}};
constexpr Place kText1[5] = {{2280, 1200, 1095, 330},
                             {2280, 1680, 1095, 330},
                             {2280, 2160, 1095, 330},
                             {5640, 240, 1095, 330},
                             {5640, 720, 1095, 330}};
constexpr Place kText2[3] = {
    {5640, 1200, 1095, 330}, {5640, 1680, 1095, 330}, {1320, 2640, 6975, 330}};
// Entry 0 is filler so that the index equals the command number; the loop that builds the buttons
// starts at 1.
constexpr Place kCommand[4] = {
    {0, 0, 0, 0}, {7080, 2160, 1095, 375}, {7080, 360, 975, 375}, {7080, 1200, 975, 375}};

// In the right column's free row, so that no designed control moves.
constexpr Place kProfileLabel = {3360, 2160, 2175, 255};
constexpr Place kProfile = {5640, 2160, 1095, 330};
// In the right column between 取消 and 参照, the only free place among the buttons.
constexpr Place kGeneral = {7080, 1680, 1095, 375};

// Must hold the widest row: the editor box ends at 1320 + 6975 = 8295.
constexpr double kWidth = 8500;
constexpr double kHeight = 3600;

}  // namespace

// Builds and wires the controls first and fills them from the record last. From then on edits live
// in the widgets and in generalValues_, and the session's settings are written only through Ok.
// The session is held by reference, so it must outlive the window.
Form2::Form2(Session& session, FileDialogs* dialogs)
    : QWidget(nullptr, kFixedWindowFlags), session_(session), dialogs_(dialogs) {
  setObjectName(QStringLiteral("Form2"));
  // Only a close that closeEvent accepts deletes the window; an ignored one leaves it open with
  // its edits.
  setAttribute(Qt::WA_DeleteOnClose);
  SetWindowLook(this);
  setWindowTitle(Q(kSettingsTitle));

  for (int i = 0; i < 2; ++i) {
    auto* check = new QCheckBox(Q(text::kCheck1[i]), this);
    check->setObjectName(QStringLiteral("Check1_%1").arg(i));
    check->setFont(TextFont());
    check->setPalette(WhiteText(this));
    Put(check, kCheck1[i]);
    check1_[i] = check;
  }
  for (int i = 0; i < 8; ++i)
    label1_[i] =
        AddLabel(this, text::kSettingsLabel1[i], QStringLiteral("Label1_%1").arg(i), kLabel1[i]);
  for (int i = 0; i < 5; ++i) {
    text1_[i] = new TextBox(TextBox::Kind::Number, this);
    text1_[i]->SetHalfWidthNumber();
    text1_[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
    Put(text1_[i], kText1[i]);
    label1_[i]->setBuddy(text1_[i]);
  }
  for (int i = 0; i < 3; ++i) {
    text2_[i] = new TextBox(i < 2 ? TextBox::Kind::Number : TextBox::Kind::Path, this);
    text2_[i]->setObjectName(QStringLiteral("Text2_%1").arg(i));
    Put(text2_[i], kText2[i]);
  }
  label1_[5]->setBuddy(text2_[0]);
  label1_[6]->setBuddy(text2_[1]);
  profileLabel_ =
      AddLabel(this, text::kProfileLabel, QStringLiteral("LabelProfile"), kProfileLabel);
  profile_ = new QComboBox(this);
  profile_->setObjectName(QStringLiteral("ComboProfile"));
  profile_->setFont(TextFont());
  // The order of the names matters: loading and Ok both take index 1 as the general profile and
  // index 0 as the standard one.
  for (const char* name : text::kProfileNames) profile_->addItem(Q(name));
  Put(profile_, kProfile);
  profileLabel_->setBuddy(profile_);
  for (int n = 1; n <= 3; ++n)
    command_[n] =
        AddButton(this, text::kSettingsCommand[n], QStringLiteral("Command%1").arg(n), kCommand[n]);
  general_ = AddButton(this, text::kGeneralCommand, QStringLiteral("CommandGeneral"), kGeneral);
  general_->setToolTip(Q(text::kGeneralCommandTip));
  SetTabOrder({check1_[0], check1_[1], text1_[0], text1_[1], text1_[2], text1_[3], text1_[4],
               text2_[0], text2_[1], profile_, general_, command_[1], command_[2], command_[3],
               text2_[2]});

  connect(command_[1], &QPushButton::clicked, this, &Form2::Browse);
  connect(command_[2], &QPushButton::clicked, this, &Form2::Ok);
  // Cancel is a plain close, so the discard question comes from closeEvent, as it does for the
  // close box.
  connect(command_[3], &QPushButton::clicked, this, &QWidget::close);
  connect(general_, &QPushButton::clicked, this, [this] { OpenGeneral(); });
  // Escape is the cancel button, as in a dialog.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, command_[3], &QPushButton::click);

  // Form1::OpenSettings has already taken 2 off an option above 1, so an option that stood at 3 is
  // 1 in the record by now.
  const SettingsInput input = LoadSettingsInput(session_.settings);
  check1_[0]->setChecked(input.headTail);
  check1_[1]->setChecked(input.programNumber);
  for (int i = 0; i < 5; ++i) text1_[i]->setText(Q(input.numbers[i]));
  text2_[0]->setText(Q(input.extensions[0]));
  text2_[1]->setText(Q(input.extensions[1]));
  text2_[2]->setText(Q(input.editorPath));
  // A profile other than kProfileGeneral shows as index 0, and Ok would then store it as
  // kProfileStandard.
  profile_->setCurrentIndex(input.profile == kProfileGeneral ? 1 : 0);
  CentreFixedWindow(this, kWidth, kHeight);
}

int Form2::Message(const char* text, int style) {
  return session_.window->ShowMessageBox(text, style, kSettingsTitle);
}

// A cancelled picker returns an empty path. If the box holds text, the user is asked whether to
// clear it, and No keeps it; otherwise the result goes into the box, empty or not.
void Form2::Browse() {
  OpenFileRequest request;
  request.title = Q(text::kEditorPickerTitle);
  request.filter = Q(text::kEditorFilter);
#ifndef _WIN32
  request.firstFilterExecutables = true;
#endif
  const OpenFileResult result = dialogs_->GetOpenFile(this, request);
  if (result.path.isEmpty() && !text2_[2]->text().isEmpty() &&
      Message(text::kClearEditor, kStyleQuestion) == kAnswerNo)
    return;
  text2_[2]->setText(result.path);
  text2_[2]->setFocus(Qt::OtherFocusReason);
  command_[1]->setFocus(Qt::OtherFocusReason);
}

// Shows the dialog without waiting for it, so its outcome arrives through the signals connected
// here. Values accepted earlier in this window take precedence over the record's, so reopening
// does not lose them.
void Form2::OpenGeneral(int focusBox) {
  if (generalDialog_) return;
  SettingsInput values;
  if (generalValues_)
    values = *generalValues_;
  else
    LoadGeneralInput(session_.settings, values);
  generalDialog_ = new GeneralSettingsDialog(session_, values, this);
  generalDialog_->setAttribute(Qt::WA_DeleteOnClose);
  generalDialog_->setWindowModality(Qt::ApplicationModal);
  // The lambda keeps its own dialog pointer because the finished handler clears generalDialog_;
  // reading the values must not depend on which signal comes first.
  connect(generalDialog_, &QDialog::accepted, this,
          [this, dialog = generalDialog_.data()] { generalValues_ = dialog->values(); });
  // A closed dialog is gone for the window, though Qt deletes it a moment later.
  connect(generalDialog_, &QDialog::finished, this, [this] { generalDialog_ = nullptr; });
  generalDialog_->show();
  generalDialog_->activateWindow();
  // kBoxRapidX maps to index 0 and kBoxRapidX + 2 to index 2. The default -1 falls below the range
  // and leaves the focus alone.
  const int index = focusBox - kBoxRapidX;
  if (index >= 0 && index < GeneralSettingsDialog::kBoxes)
    generalDialog_->box(index)->setFocus(Qt::OtherFocusReason);
}

void Form2::Ok() {
  // Done before the texts are read into the input below, as Form1::SyncWidgetsToBoxes does for its
  // number boxes.
  for (TextBox* box : text1_) box->TakeHalfWidthNumber();
  if (Message(text::kStoreQuestion, kStyleQuestion) == kAnswerNo) return;
  // The general values the dialog has taken, else none: those keep the record's.
  SettingsInput input = generalValues_.value_or(SettingsInput{});
  // The window's own fields must be written after the copy of the dialog's values, since that copy
  // is a whole SettingsInput and would otherwise overwrite them.
  input.profile = profile_->currentIndex() == 1 ? kProfileGeneral : kProfileStandard;
  input.headTail = check1_[0]->isChecked();
  input.programNumber = check1_[1]->isChecked();
  for (int i = 0; i < 5; ++i) input.numbers[i] = text1_[i]->text().toStdString();
  input.extensions[0] = text2_[0]->text().toStdString();
  input.extensions[1] = text2_[1]->text().toStdString();
  input.editorPath = text2_[2]->text().toStdString();
  SettingsRefusal refusal;
  // On a refusal the window stays open and unsaved, so the user can correct the value and press OK
  // again.
  if (!CheckAndStoreSettings(session_, input, &refusal)) {
    // The dialog has checked its values already; should one fail still, it opens on it.
    if (refusal.box >= kBoxRapidX) {
      OpenGeneral(refusal.box);
      return;
    }
    // SettingsRefusal::box: 0-4 the numbers, 5-6 the extensions, 7 the editor.
    TextBox* box = nullptr;
    // Box 3 is text1_[3] and box 6 is text2_[6 - 5], the second extension. A negative number
    // selects no box.
    if (refusal.box >= 0 && refusal.box < 5)
      box = text1_[refusal.box];
    else if (refusal.box >= 5 && refusal.box <= 7)
      box = text2_[refusal.box - 5];
    if (box) {
      box->setText(Q(refusal.resetText));
      box->setFocus(Qt::OtherFocusReason);
    }
    return;
  }
  // Must be set before close(), or closeEvent would ask whether to discard what was just stored.
  settingsSaved_ = true;
  close();
}

// Without a save it asks even if nothing was edited, and No keeps the window open. Once accepted,
// closed() makes Form1 show itself again and take its title from the record, so a new profile must
// be stored by then.
void Form2::closeEvent(QCloseEvent* event) {
  if (!settingsSaved_ && Message(text::kDiscardQuestion, kStyleStopQuestion) == kAnswerNo) {
    event->ignore();
    return;
  }
  event->accept();
  emit closed();
}

}  // namespace kerumo::ui
