#include "ui/qt_services.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>

#include "platform/window_interfaces.h"
#include "ui/look.h"

namespace kerumo::ui {

QString ShownText(const QString& text) {
  QString shown = text;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return shown;
}

std::unique_ptr<QMessageBox> QtMessageBoxes::Build(QWidget* parent, const QString& text, int style,
                                                   const QString& title) {
  auto box = std::make_unique<QMessageBox>(parent);
  box->setWindowTitle(title);
  box->setWindowIcon(ProgramIcon());
  box->setTextFormat(Qt::PlainText);
  box->setText(ShownText(text));
  box->setWindowModality(Qt::ApplicationModal);
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  bool question = false;
  switch (style) {
    case kStyleFault:
      icon = QMessageBox::Critical;
      break;
    case kStyleQuestion:
      icon = QMessageBox::Question;
      question = true;
      break;
    case kStyleStopQuestion:
      icon = QMessageBox::Critical;
      question = true;
      break;
    case kStyleReport:
      icon = QMessageBox::Information;
      break;
    default:
      break;
  }
  box->setIcon(icon);
  if (question) {
    box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box->setDefaultButton(QMessageBox::Yes);
    box->setEscapeButton(QMessageBox::No);
  } else {
    box->setStandardButtons(QMessageBox::Ok);
    box->setDefaultButton(QMessageBox::Ok);
    box->setEscapeButton(QMessageBox::Ok);
  }
  return box;
}

int QtMessageBoxes::Answer(int clickedButton) {
  if (clickedButton == QMessageBox::Yes) return kAnswerYes;
  if (clickedButton == QMessageBox::No) return kAnswerNo;
  return kAnswerOk;
}

int QtMessageBoxes::Show(QWidget* parent, const QString& text, int style, const QString& title) {
  std::unique_ptr<QMessageBox> box = Build(parent, text, style, title);
  // The box is answered with the normal pointer even in the middle of a run.
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  const int clicked = box->exec();
  QApplication::restoreOverrideCursor();
  return Answer(clicked);
}

QStringList QtFileDialogs::NameFilters(const QString& joined) {
  const QStringList parts = joined.split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    // "*.*" means every file, also one without a dot in its name.
    QStringList list = patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString& p : list)
      if (p == QLatin1String("*.*")) p = QStringLiteral("*");
    filters << parts[i] + QStringLiteral(" (") + list.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return filters;
}

void QtFileDialogs::Configure(QFileDialog& dialog, const OpenFileRequest& request) {
  dialog.setWindowTitle(request.title);
  dialog.setWindowIcon(ProgramIcon());
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(request.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  QFileDialog::Options options = QFileDialog::HideNameFilterDetails;
  if (!request.resolveLinks) options |= QFileDialog::DontResolveSymlinks;
  dialog.setOptions(options);
  const QStringList filters = NameFilters(request.filter);
  dialog.setNameFilters(filters);
  if (!filters.isEmpty()) dialog.selectNameFilter(filters.first());
  if (!request.initialFolder.isEmpty()) dialog.setDirectory(request.initialFolder);
  dialog.selectFile(QString());
  dialog.setWindowModality(Qt::ApplicationModal);
}

OpenFileResult QtFileDialogs::GetOpenFile(QWidget* parent, const OpenFileRequest& request) {
  QFileDialog dialog(parent);
  Configure(dialog, request);
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  QApplication::restoreOverrideCursor();
  OpenFileResult result;
  if (!accepted || dialog.selectedFiles().isEmpty()) return result;
  result.path = QDir::toNativeSeparators(dialog.selectedFiles().first());
  result.fileTitle = QFileInfo(result.path).fileName();
  return result;
}

bool QtProgramStarter::StartDetached(const QString& program, const QStringList& arguments,
                                     QString& error) {
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  if (process.startDetached()) return true;
  error = process.errorString();
  return false;
}

UiServices QtServices() {
  static QtMessageBoxes messages;
  static QtFileDialogs dialogs;
  static QtProgramStarter starter;
  return {&messages, &dialogs, &starter};
}

}  // namespace kerumo::ui
