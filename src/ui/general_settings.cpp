// SPDX-License-Identifier: MIT
#include "ui/general_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "ui/controls.h"
#include "ui/look.h"
#include "ui/qt_text.h"
#include "ui/text_box.h"
#include "ui/texts.h"

namespace kerumo::ui {

namespace {

// Lays out the general settings from fixed tables, fills them from the given values and, on OK,
// builds a changed copy for checking. The tables for labels, boxes and values all share one index,
// so a new box must take the same place in each. Ok replaces values_ and closes the dialog only
// when CheckGeneralInput agrees; a refusal restores the box it names and leaves the dialog open.
// Cancel leaves values_ as it was given.
constexpr Place kCheck[2] = {{120, 240, 3735, 255}, {3960, 240, 3855, 255}};
// Two columns of label and box, then the two positions across both.
constexpr Place kLabel[GeneralSettingsDialog::kBoxes] = {
    {0, 720, 2655, 255},     {0, 1200, 2655, 255},    {0, 1680, 2655, 255},
    {3960, 720, 2655, 255},  {3960, 1200, 2655, 255}, {0, 2160, 2655, 255},
    {3960, 2160, 2655, 255}, {0, 2640, 2655, 255},    {0, 3120, 2655, 255}};
constexpr Place kBox[GeneralSettingsDialog::kBoxes] = {
    {2760, 720, 1095, 330},  {2760, 1200, 1095, 330}, {2760, 1680, 1095, 330},
    {6720, 720, 1095, 330},  {6720, 1200, 1095, 330}, {2760, 2160, 1095, 330},
    {6720, 2160, 1095, 330}, {2760, 2640, 5055, 330}, {2760, 3120, 5055, 330}};
constexpr Place kRetractLabel = {3960, 1680, 2655, 255};
constexpr Place kRetract = {6720, 1680, 1095, 330};
constexpr Place kNote[2] = {{120, 3600, 9000, 255}, {120, 3900, 9000, 255}};
constexpr Place kCommand[2] = {{7980, 720, 975, 375}, {7980, 1560, 975, 375}};

constexpr double kWidth = 9300;
constexpr double kHeight = 4900;

// An absent value is shown as an empty box.
QString Text(const std::optional<std::string>& value) { return Q(value.value_or(std::string())); }

}  // namespace

// The values are copied, but the session is kept by reference and must outlive the dialog.
GeneralSettingsDialog::GeneralSettingsDialog(Session& session, const SettingsInput& values,
                                             QWidget* parent)
    : QDialog(parent, (kFixedWindowFlags & ~Qt::Window) | Qt::Dialog),
      session_(session),
      values_(values) {
  setObjectName(QStringLiteral("GeneralSettings"));
  SetWindowLook(this);
  setWindowTitle(Q(text::kGeneralTitle));

  for (int i = 0; i < 2; ++i) {
    auto* check = new QCheckBox(Q(text::kGeneralCheck[i]), this);
    check->setObjectName(QStringLiteral("CheckGeneral_%1").arg(i));
    check->setFont(TextFont());
    check->setPalette(WhiteText(this));
    Put(check, kCheck[i]);
    check_[i] = check;
  }
  for (int i = 0; i < kBoxes; ++i) {
    label_[i] =
        AddLabel(this, text::kGeneralLabel[i], QStringLiteral("LabelGeneral_%1").arg(i), kLabel[i]);
    box_[i] = new TextBox(TextBox::Kind::Number, this);
    box_[i]->SetHalfWidthNumber();
    box_[i]->setObjectName(QStringLiteral("TextGeneral_%1").arg(i));
    Put(box_[i], kBox[i]);
    // The buddy lets a mnemonic in the label move the focus to its box.
    label_[i]->setBuddy(box_[i]);
  }
  retractLabel_ =
      AddLabel(this, text::kGeneralRetractLabel, QStringLiteral("LabelRetract"), kRetractLabel);
  retract_ = new QComboBox(this);
  retract_->setObjectName(QStringLiteral("ComboRetract"));
  retract_->setFont(TextFont());
  for (const char* name : text::kGeneralRetracts) retract_->addItem(Q(name));
  Put(retract_, kRetract);
  retractLabel_->setBuddy(retract_);
  for (int i = 0; i < 2; ++i) {
    auto* note =
        AddLabel(this, text::kGeneralNote[i], QStringLiteral("LabelNote_%1").arg(i), kNote[i]);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }
  for (int i = 0; i < 2; ++i)
    command_[i] = AddButton(this, text::kGeneralCommands[i],
                            QStringLiteral("CommandGeneral_%1").arg(i), kCommand[i]);
  // The order runs down the left column, then down the right one with the retract choice in its
  // place, then through the two wide boxes; that is why box 5 comes before box 3.
  SetTabOrder({check_[0], check_[1], box_[0], box_[1], box_[2], box_[5], box_[3], box_[4], retract_,
               box_[6], box_[7], box_[8], command_[0], command_[1]});
  command_[0]->setDefault(true);  // Enter in a box is OK, as in a dialog
  connect(command_[0], &QPushButton::clicked, this, &GeneralSettingsDialog::Ok);
  connect(command_[1], &QPushButton::clicked, this, &QDialog::reject);

  // An absent option shows as unchecked, and OK then stores it as an explicit false.
  check_[0]->setChecked(values.calculatorInput.value_or(false));
  check_[1]->setChecked(values.blockSkip.value_or(false));
  // The order must match the boxes and the same list in Ok, or a value would be written back to
  // another setting.
  const std::optional<std::string>* texts[kBoxes] = {
      &values.rapidRates[0],       &values.rapidRates[1], &values.rapidRates[2],
      &values.peckReturn,          &values.peckClearance, &values.toolChangeSeconds,
      &values.spindleStartSeconds, &values.startPosition, &values.referencePosition};
  for (int i = 0; i < kBoxes; ++i) {
    loaded_[i] = texts[i]->value_or(std::string());
    box_[i]->setText(Text(*texts[i]));
  }
  // The index relies on the order of kGeneralRetracts: entry 1 stands for G53, and any other
  // stored value shows entry 0.
  retract_->setCurrentIndex(values.restartRetract == kRetractG53 ? 1 : 0);
  CentreFixedWindow(this, kWidth, kHeight);
}

void GeneralSettingsDialog::Ok() {
  // An input method types the comma between a position's numbers full width, or as "、".
  for (int i = kBoxStartPosition - kBoxRapidX; i < kBoxes; ++i) {
    QString text = box_[i]->text();
    text.replace(QChar(0xFF0C), ',').replace(QChar(0x3001), ',');
    // The box is set only if a comma was really replaced, so unchanged text is not written again:
    // "1，2、3" becomes "1,2,3", while "1,2,3" is left alone.
    if (text != box_[i]->text()) box_[i]->setText(text);
  }
  // Runs after the commas are replaced and before the texts are read, so the check gets what the
  // boxes finally hold.
  for (TextBox* box : box_) box->TakeHalfWidthNumber();
  // Starting from a copy carries along the settings this dialog does not show, and keeps values_
  // untouched if the check refuses.
  SettingsInput input = values_;
  input.calculatorInput = check_[0]->isChecked();
  input.blockSkip = check_[1]->isChecked();
  std::optional<std::string>* texts[kBoxes] = {
      &input.rapidRates[0],       &input.rapidRates[1], &input.rapidRates[2],
      &input.peckReturn,          &input.peckClearance, &input.toolChangeSeconds,
      &input.spindleStartSeconds, &input.startPosition, &input.referencePosition};
  for (int i = 0; i < kBoxes; ++i) *texts[i] = box_[i]->text().toStdString();
  input.restartRetract = retract_->currentIndex() == 1 ? kRetractG53 : kRetractG28;
  SettingsRefusal refusal;
  if (!CheckGeneralInput(session_, input, &refusal)) {
    // The refusal counts in GeneralBox numbers, so it is shifted to this dialog's index; the range
    // test skips a number that belongs to no box here.
    const int index = refusal.box - kBoxRapidX;
    if (index >= 0 && index < kBoxes) {
      // Only the refused box goes back to its opening text; whatever was typed in the others
      // stays.
      box_[index]->setText(Q(loaded_[index]));
      box_[index]->setFocus(Qt::OtherFocusReason);
    }
    return;
  }
  // Stored before accept, so the caller finds the checked values as soon as the dialog ends.
  values_ = input;
  accept();
}

}  // namespace kerumo::ui
