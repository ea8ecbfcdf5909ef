// SPDX-License-Identifier: MIT
#include "ui/form1.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include "analyser/messages.h"
#include "commands/commands.h"
#include "platform/template.h"
#include "ui/about.h"
#include "ui/controls.h"
#include "ui/form2.h"
#include "ui/form3.h"
#include "ui/form4.h"
#include "ui/look.h"
#include "ui/qt_text.h"
#include "ui/text_box.h"
#include "ui/texts.h"
#include "ui/toolpath_window.h"

namespace kerumo::ui {

namespace {

// Label1(0) to Label1(14), Text1(0) to Text1(3), Text2(0) to Text2(10), Command1 to Command9.
constexpr Place kLabel1[15] = {
    {0, 120, 1215, 255},    {0, 720, 1215, 255},     {0, 1320, 1215, 255},
    {0, 1920, 1215, 255},   {2040, 2520, 1455, 255}, {1320, 3120, 2175, 255},
    {0, 3720, 1455, 255},   {2400, 3720, 1455, 255}, {4800, 3720, 1455, 255},
    {120, 4200, 1335, 255}, {2400, 4200, 1455, 255}, {4800, 4200, 1455, 255},
    {0, 4680, 1455, 255},   {2400, 4680, 1455, 255}, {4800, 4680, 1455, 255}};
constexpr Place kText1[4] = {{1320, 120, 4695, 330},
                             {1320, 720, 4695, 330},
                             {1320, 1320, 4695, 330},
                             {1320, 1920, 4695, 330}};
constexpr Place kText2[11] = {
    {3600, 3120, 855, 330}, {1560, 3720, 855, 330}, {3960, 3720, 855, 330}, {6360, 3720, 855, 330},
    {1560, 4200, 855, 330}, {3960, 4200, 855, 330}, {6360, 4200, 855, 330}, {1560, 4680, 855, 330},
    {3960, 4680, 855, 330}, {6360, 4680, 855, 330}, {3600, 2520, 855, 330}};
constexpr Place kCommand[10] = {{0, 0, 0, 0},
                                {6120, 120, 1095, 375},
                                {6120, 720, 1095, 375},
                                {6120, 1320, 1095, 375},
                                {6120, 1920, 1095, 375},
                                {120, 2520, 1815, 375},
                                {4800, 3120, 975, 375},
                                {6120, 3120, 975, 375},
                                {5040, 2520, 1575, 375},
                                {120, 3120, 1095, 375}};

constexpr double kWidth = 7500;
constexpr double kHeight = 5700;

std::string NcFilter(const Settings& s) {
  return text::kNcFilterLabel + s.DataExtension + ")|*." + s.DataExtension;
}
std::string HeaderFilter(const Settings& s) {
  return text::kHeaderFilterLabel + s.FileExtension + ")|*." + s.FileExtension;
}
std::string AllFilter() { return std::string(text::kAllFilesLabel) + "|" + text::kAllFilesPattern; }

}  // namespace

Form1::Form1(const UiServices& services, const PlatformDefaults& defaults)
    : QWidget(nullptr, kFixedWindowFlags),
      services_(services),
      form3_(std::make_unique<Form3>()),
      form4_(std::make_unique<Form4>()) {
  setObjectName(QStringLiteral("Form1"));
  SetWindowLook(this);
  setWindowTitle(Q(kTitle));
  session_.window = this;
  session_.createdFiles = form3_.get();
  session_.listing = form4_.get();
  session_.Initialise(defaults);
  BuildControls();
  SyncBoxesToWidgets();
  connect(form4_.get(), &Form4::toolpathRequested, this, &Form1::OpenToolpath);
  CentreFixedWindow(this, kWidth, kHeight);
}

Form2* Form1::form2() const { return form2_; }

Form1::~Form1() {
  if (busy_) QApplication::restoreOverrideCursor();
  delete form2_;
}

void Form1::BuildControls() {
  for (int i = 0; i < 15; ++i)
    label1_[i] = AddLabel(this, text::kLabel1[i], QStringLiteral("Label1_%1").arg(i), kLabel1[i]);
  for (int i = 0; i < 4; ++i) {
    auto* box = new TextBox(TextBox::Kind::Path, this);
    box->setObjectName(QStringLiteral("Text1_%1").arg(i));
    Put(box, kText1[i]);
    connect(box, &TextBox::doubleClicked, this, [this, i] { OpenInEditor(i); });
    text1_[i] = box;
  }
  for (int i = 0; i < 11; ++i) {
    auto* box = new TextBox(i == 10 ? TextBox::Kind::ReadOnly : TextBox::Kind::Number, this);
    box->setObjectName(QStringLiteral("Text2_%1").arg(i));
    Put(box, kText2[i]);
    if (i < 10) {
      box->SetHalfWidthNumber();
      connect(box, &QLineEdit::textEdited, this,
              [this, i](const QString& t) { session_.boxes.Text2[i] = t.toStdString(); });
    }
    text2_[i] = box;
  }
  for (int n = 1; n <= 9; ++n)
    command_[n] =
        AddButton(this, text::kCommand[n], QStringLiteral("Command%1").arg(n), kCommand[n]);
  // A label's access key gives the focus to the box after it.
  label1_[5]->setBuddy(text2_[0]);
  for (int i = 1; i <= 9; ++i) label1_[5 + i]->setBuddy(text2_[i]);

  SetTabOrder({text1_[0], command_[1], text1_[1],   command_[2], text1_[2],   command_[3],
               text1_[3], command_[4], command_[5], text2_[10],  text2_[0],   text2_[1],
               text2_[2], text2_[3],   text2_[4],   text2_[5],   text2_[6],   text2_[7],
               text2_[8], text2_[9],   command_[6], command_[7], command_[8], command_[9]});

  for (int n = 1; n <= 4; ++n)
    connect(command_[n], &QPushButton::clicked, this, [this, n] { Pick(n); });
  connect(command_[5], &QPushButton::clicked, this, [this] { RunCommand(&RunTimeCommand); });
  connect(command_[6], &QPushButton::clicked, this,
          [this] { RunCommand(&RunSplitCommand, Result::CreatedFiles); });
  connect(command_[7], &QPushButton::clicked, this, [this] { close(); });
  connect(command_[8], &QPushButton::clicked, this, [this] { OpenSettings(); });
  connect(command_[9], &QPushButton::clicked, this,
          [this] { RunCommand(&RunListingCommand, Result::Listing); });

  // The toolpath window without a control of its own, so the designed layout stays: the
  // window's context menu and Ctrl+T, told in the tooltip of the listing button.
  toolpathAction_ = new QAction(Q(text::kToolpathCommand), this);
  toolpathAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
  toolpathAction_->setShortcutContext(Qt::WindowShortcut);
  addAction(toolpathAction_);
  setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(toolpathAction_, &QAction::triggered, this, &Form1::OpenToolpath);
  auto* about = new QAction(QStringLiteral("ケルモについて(&V)..."), this);
  about->setShortcut(QKeySequence(Qt::Key_F1));
  about->setShortcutContext(Qt::WindowShortcut);
  addAction(about);
  connect(about, &QAction::triggered, this, [this] { ShowAbout(this); });
  command_[9]->setToolTip(Q(text::kToolpathTip) +
                          toolpathAction_->shortcut().toString(QKeySequence::NativeText) +
                          Q(text::kToolpathTipMenu));
}

void Form1::SyncBoxesToWidgets() {
  auto set = [](TextBox* box, const std::string& text) {
    const QString t = Q(text);
    if (box->text() != t) box->setText(t);
  };
  for (int i = 0; i < 4; ++i) set(text1_[i], session_.boxes.Text1[static_cast<std::size_t>(i)]);
  for (int i = 0; i < 11; ++i) set(text2_[i], session_.boxes.Text2[static_cast<std::size_t>(i)]);
}

void Form1::SyncWidgetsToBoxes() {
  // Only the number boxes take typing; the other boxes are written by the program.
  for (int i = 0; i < 10; ++i) {
    text2_[i]->TakeHalfWidthNumber();
    session_.boxes.Text2[static_cast<std::size_t>(i)] = text2_[i]->text().toStdString();
  }
}

void Form1::RunCommand(void (*command)(Session&), Result result) {
  auto shows = [this, result] {
    if (result == Result::CreatedFiles) return form3_->showCount();
    return result == Result::Listing ? form4_->showCount() : 0;
  };
  SyncWidgetsToBoxes();
  const int before = shows();
  command(session_);
  SyncBoxesToWidgets();
  // The window the command filled stays in front once its message boxes are answered. A
  // refusal leaves the windows as they were, the box it names in front with the focus.
  QWidget* window = result == Result::CreatedFiles ? static_cast<QWidget*>(form3_.get())
                                                   : static_cast<QWidget*>(form4_.get());
  if (result != Result::None && shows() != before && window->isVisible()) ShowRestored(window);
}

QWidget* Form1::DialogParent() {
  // The listing's page question and report belong over the listing.
  if (session_.ListingRunning() && form4_->isVisible()) return form4_.get();
  if (QWidget* active = QApplication::activeWindow()) return active;
  if (form2_ && form2_->isVisible()) return form2_;
  return this;
}

int Form1::ShowMessageBox(const std::string& text, int style, const std::string& title) {
  SyncBoxesToWidgets();
  return services_.messages->Show(DialogParent(), Q(text), style, Q(title));
}

int Form1::Message(const std::string& text, int style) {
  return ShowMessageBox(text, style, kTitle);
}

void Form1::SetBusyPointer(bool on) {
  if (on == busy_) return;
  busy_ = on;
  if (on)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void Form1::RefreshMainWindow() {
  // A run asks every thousand lines; while it runs the boxes are painted at most once an
  // interval, which still shows the minutes going on. The start of a pass is always shown,
  // and the end comes with the command's last state anyway.
  if (busy_ && session_.boxes.Text2[10] != msg::kRunning && refreshed_.isValid() &&
      refreshed_.elapsed() < kRefreshIntervalMs)
    return;
  refreshed_.start();
  // Only the boxes whose text changed are repainted: the whole window every time would cost
  // more than the run itself.
  auto refresh = [](TextBox* box, const std::string& text) {
    const QString t = Q(text);
    if (box->text() == t) return;
    box->setText(t);
    box->repaint();
  };
  const MainBoxes& b = session_.boxes;
  for (int i = 0; i < 4; ++i) refresh(text1_[i], b.Text1[static_cast<std::size_t>(i)]);
  for (int i = 0; i < 11; ++i) refresh(text2_[i], b.Text2[static_cast<std::size_t>(i)]);
  // Paint what else is waiting (the listing grid), but handle no input.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

void Form1::FocusText2(int index) {
  if (index >= 0 && index < 11) text2_[index]->setFocus(Qt::OtherFocusReason);
}

int Form1::LeftTwips() const { return static_cast<int>(PxToTwipsX(frameGeometry().x())); }
int Form1::TopTwips() const { return static_cast<int>(PxToTwipsY(frameGeometry().y())); }
int Form1::ScreenWidthTwips() const { return static_cast<int>(ui::ScreenWidthTwips()); }
int Form1::ScreenHeightTwips() const { return static_cast<int>(ui::ScreenHeightTwips()); }

void Form1::Pick(int number) {
  const int box = number - 1;
  std::string* boxText = &session_.boxes.Text1[static_cast<std::size_t>(box)];
  const Settings& s = session_.settings;
  OpenFileRequest request;
  std::string* folderSlot = nullptr;
  const char* clearQuestion = nullptr;
  switch (number) {
    case 1:
      request.title = Q(text::kNcPickerTitle);
      request.filter = Q(NcFilter(s) + "|" + HeaderFilter(s) + "|" + AllFilter());
      folderSlot = &session_.tables.SymbolTable[kSymNcFolder];
      break;
    case 2:
    case 3:
      request.title = Q(number == 2 ? text::kHeaderPickerTitle : text::kFooterPickerTitle);
      request.filter = Q(HeaderFilter(s) + "|" + NcFilter(s) + "|" + AllFilter());
      folderSlot = &session_.tables.SymbolTable[kSymHeaderFolder];
      clearQuestion = number == 2 ? text::kClearHeader : text::kClearFooter;
      break;
    default:
      request.title = Q(text::kFolderPickerTitle);
      request.filter = Q(AllFilter());
      break;
  }
  request.initialFolder = Q(folderSlot ? *folderSlot : *boxText);
  request.dataExtension = Q(s.DataExtension);
  request.fileExtension = Q(s.FileExtension);
  if (number == 4) {
    // A folder chooser: the usual target of a split is an empty folder.
    const QString folder = services_.dialogs->GetFolder(this, request.title, request.initialFolder);
    if (folder.isEmpty()) return;
    *boxText = folder.toStdString();
    SyncBoxesToWidgets();
    text1_[box]->setFocus(Qt::OtherFocusReason);
    command_[number]->setFocus(Qt::OtherFocusReason);
    return;
  }
  const OpenFileResult result = services_.dialogs->GetOpenFile(this, request);

  if (result.path.isEmpty()) {
    if (clearQuestion && !boxText->empty() && Message(clearQuestion, kStyleQuestion) != kAnswerNo) {
      boxText->clear();
      SyncBoxesToWidgets();
    }
    return;
  }
  const std::string path = result.path.toStdString();
  const std::string folderPart =
      result.path.left(result.path.size() - result.fileTitle.size()).toStdString();
  *boxText = path;
  if (folderSlot) *folderSlot = folderPart;
  if (number == 1) session_.boxes.Text2[10].clear();
  SyncBoxesToWidgets();
  text1_[box]->setFocus(Qt::OtherFocusReason);
  command_[number]->setFocus(Qt::OtherFocusReason);
}

void Form1::OpenProgram(const QString& path) {
  const QFileInfo file(path);
  const QString full = QDir::toNativeSeparators(file.absoluteFilePath());
  session_.boxes.Text1[0] = full.toStdString();
  session_.tables.SymbolTable[kSymNcFolder] =
      full.left(full.size() - file.fileName().size()).toStdString();
  session_.boxes.Text2[10].clear();
  SyncBoxesToWidgets();
}

void Form1::OpenInEditor(int box) {
  if (box == 3) return;  // the write folder is no file
  const std::string name = text::kDisplayName[box];
  const std::string& editor = session_.settings.EditorPath;
  if (editor.empty()) {
    Message(Fill(text::kNoEditor, "name"_h = name), kStyleFault);
    return;
  }
  std::string error;
  switch (session_.fs->FileExists(editor, error)) {
    case Lookup::Found:
      break;
    case Lookup::Error:
      Message(Fill(text::kEditorLookupFailed, "error"_h = error, "name"_h = name), kStyleFault);
      return;
    case Lookup::NotFound:
      Message(Fill(text::kEditorNotFound, "name"_h = name), kStylePlain);
      return;
  }
  const std::string path = session_.boxes.Text1[static_cast<std::size_t>(box)];
  if (path.empty()) {
    Message(Fill(text::kNotEntered, "name"_h = name), kStyleFault);
    text1_[box]->setFocus(Qt::OtherFocusReason);
    return;
  }
  switch (session_.fs->FileExists(path, error)) {
    case Lookup::Found:
      break;
    case Lookup::Error:
      Message(Fill(text::kFileLookupFailed, "error"_h = error, "name"_h = name), kStyleFault);
      text1_[box]->setFocus(Qt::OtherFocusReason);
      return;
    case Lookup::NotFound:
      Message(Fill(text::kFileNotFound, "name"_h = name), kStylePlain);
      text1_[box]->setFocus(Qt::OtherFocusReason);
      return;
  }
  // The editor and the file are separate arguments: no shell, no splitting at blanks. The
  // file goes in absolute, so a name starting with "-" or "+" is never taken as an option.
  QString startError;
  const QString file = QFileInfo(Q(path)).absoluteFilePath();
  if (!services_.starter->StartDetached(Q(editor), {QDir::toNativeSeparators(file)}, startError))
    Message(Fill(text::kEditorFailed, "editor"_h = editor, "error"_h = startError.toStdString(),
                 "name"_h = name),
            kStyleFault);
}

void Form1::OpenSettings() {
  // Back to 0 or 1: the settings window shows the options, not the pending changes.
  for (std::uint8_t* option :
       {&session_.settings.HeadTailCharOption, &session_.settings.ProgramNumberCharOption})
    if (*option > 1) *option = static_cast<std::uint8_t>(*option - 2);
  hide();
  form2_ = new Form2(session_, services_.dialogs);
  connect(form2_, &Form2::closed, this, &Form1::SettingsClosed);
  form2_->show();
  form2_->activateWindow();
}

void Form1::SettingsClosed() {
  ShowProfile();
  show();
  activateWindow();
  command_[1]->setFocus(Qt::OtherFocusReason);
}

void Form1::ShowProfile() {
  // The title alone says it: no designed control moves for it.
  setWindowTitle(session_.settings.ReadingProfile == kProfileGeneral ? Q(text::kTitleGeneral)
                                                                     : Q(kTitle));
}

void Form1::OpenToolpath() {
  // One silent run of the program in Text1(0), split plan from the boxes as typed.
  SyncWidgetsToBoxes();
  if (!toolpath_) toolpath_ = std::make_unique<ToolpathWindow>(session_, form4_.get());
  toolpath_->Load();
  SyncBoxesToWidgets();
}

void Form1::closeEvent(QCloseEvent* event) {
  // A run holds the program until it ends; a close request that reaches the window in the
  // middle of one (while the toolpath window is first put on the screen) is not taken.
  if (busy_) {
    event->ignore();
    return;
  }
  const int answer = Message(text::kExitQuestion, kStyleQuestion);
  // The other windows close whatever the answer.
  form3_->close();
  form4_->close();
  if (toolpath_) toolpath_->close();
  if (answer == kAnswerNo) {
    event->ignore();
    return;
  }
  event->accept();
  emit closed();
}

}  // namespace kerumo::ui
