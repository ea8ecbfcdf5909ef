// SPDX-License-Identifier: MIT
#include "ui/qt_services.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeView>

#include "platform/template.h"
#include "platform/window_interfaces.h"
#include "ui/look.h"
#include "ui/texts.h"

#ifdef _WIN32
#include <windows.h>

#include <QRegularExpression>

#include "platform/windows_text.h"
#endif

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

namespace {

// The file list's type and size columns in Japanese: folders, the program's two kinds of
// file by their extensions, sizes in bytes.
class FileTypeNames : public QIdentityProxyModel {
 public:
  FileTypeNames(const QString& dataExtension, const QString& fileExtension, QObject* parent)
      : QIdentityProxyModel(parent), data_(dataExtension), file_(fileExtension) {}
  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || (index.column() != 1 && index.column() != 2))
      return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    const QFileInfo info = files->fileInfo(source);
    if (index.column() == 1) {
      if (info.isDir()) return QString();
      if (info.size() < 1024) return QString::number(info.size()) + QString::fromUtf8(text::kBytes);
      return QLocale().formattedDataSize(info.size(), 1, QLocale::DataSizeTraditionalFormat);
    }
    if (files->isDir(source)) return QString::fromUtf8(text::kFolderType);
    const QString suffix = info.suffix();
    if (!data_.isEmpty() && suffix.compare(data_, Qt::CaseInsensitive) == 0)
      return QString::fromUtf8(text::kDataType);
    if (!file_.isEmpty() && suffix.compare(file_, Qt::CaseInsensitive) == 0)
      return QString::fromUtf8(text::kTextType);
    return QIdentityProxyModel::data(index, role);
  }

 private:
  QString data_, file_;
};

// Names take the room the other columns leave; the others are as wide as their texts.
void FitColumns(QFileDialog& dialog, const OpenFileRequest* request) {
  dialog.setProxyModel(new FileTypeNames(request ? request->dataExtension : QString(),
                                         request ? request->fileExtension : QString(), &dialog));
  auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!tree) return;
  QHeaderView* header = tree->header();
  header->setStretchLastSection(false);
  header->setSectionResizeMode(QHeaderView::ResizeToContents);
  header->setSectionResizeMode(0, QHeaderView::Stretch);
}

}  // namespace

void QtFileDialogs::Configure(QFileDialog& dialog, const OpenFileRequest& request) {
  dialog.setWindowTitle(request.title);
  dialog.setWindowIcon(ProgramIcon());
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(request.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  // Qt's own dialog: its texts and dates are Japanese whatever the desktop's language.
  QFileDialog::Options options =
      QFileDialog::HideNameFilterDetails | QFileDialog::DontUseNativeDialog;
  if (!request.resolveLinks) options |= QFileDialog::DontResolveSymlinks;
  dialog.setOptions(options);
  FitColumns(dialog, &request);
  const QStringList filters = NameFilters(request.filter);
  dialog.setNameFilters(filters);
  if (!filters.isEmpty()) dialog.selectNameFilter(filters.first());
  if (request.firstFilterExecutables && !filters.isEmpty()) {
    const QDir::Filters all = QDir::AllDirs | QDir::Files | QDir::NoDot;
    dialog.setFilter(all | QDir::Executable);
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, all, first = filters.first()](const QString& f) {
                       dialog.setFilter(f == first ? all | QDir::Executable : all);
                     });
  }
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

void QtFileDialogs::ConfigureFolder(QFileDialog& dialog, const QString& title,
                                    const QString& initialFolder) {
  dialog.setWindowTitle(title);
  dialog.setWindowIcon(ProgramIcon());
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  FitColumns(dialog, nullptr);
  if (!initialFolder.isEmpty()) dialog.setDirectory(initialFolder);
  dialog.setWindowModality(Qt::ApplicationModal);
}

QString QtFileDialogs::GetFolder(QWidget* parent, const QString& title,
                                 const QString& initialFolder) {
  QFileDialog dialog(parent);
  ConfigureFolder(dialog, title, initialFolder);
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  QApplication::restoreOverrideCursor();
  if (!accepted || dialog.selectedFiles().isEmpty()) return QString();
  QString folder = QDir::toNativeSeparators(dialog.selectedFiles().first());
  if (!folder.endsWith(QDir::separator())) folder += QDir::separator();
  return folder;
}

#ifdef _WIN32
namespace {

// One argument of a command line as the C runtime's parser reads it back: in quotes when
// it holds a blank or a quote, backslashes doubled only before a quote.
QString QuotedArgument(const QString& argument) {
  if (!argument.isEmpty() && !argument.contains(QRegularExpression(QStringLiteral("[ \t\"]"))))
    return argument;
  QString quoted = QStringLiteral("\"");
  int backslashes = 0;
  for (const QChar c : argument) {
    if (c == QLatin1Char('\\')) {
      ++backslashes;
      continue;
    }
    if (c == QLatin1Char('"')) backslashes = backslashes * 2 + 1;
    quoted += QString(backslashes, QLatin1Char('\\'));
    backslashes = 0;
    quoted += c;
  }
  quoted += QString(backslashes * 2, QLatin1Char('\\'));
  return quoted + QLatin1Char('"');
}

QString LastErrorText() { return QString::fromStdString(WindowsErrorText(::GetLastError())); }

}  // namespace

bool QtProgramStarter::StartDetached(const QString& program, const QStringList& arguments,
                                     QString& error) {
  // No shell stands between: the program's error output goes to a temporary file that
  // the system removes once both sides have closed it, and its end is awaited for a
  // moment, so that a program that ends at once with an error is reported while one that
  // goes on is left alone.
  QString commandLine = QuotedArgument(QDir::toNativeSeparators(program));
  for (const QString& argument : arguments)
    commandLine += QLatin1Char(' ') + QuotedArgument(argument);
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  wchar_t folder[MAX_PATH + 1];
  wchar_t name[MAX_PATH + 1];
  if (!::GetTempPathW(MAX_PATH + 1, folder) || !::GetTempFileNameW(folder, L"krm", 0, name)) {
    error = LastErrorText();
    return false;
  }
  HANDLE err = ::CreateFileW(
      name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (err == INVALID_HANDLE_VALUE) {
    error = LastErrorText();
    ::DeleteFileW(name);
    return false;
  }
  HANDLE null =
      ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherit, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = null;
  startup.hStdOutput = null;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  std::wstring line = commandLine.toStdWString();
  // The program is the command line's first word, in quotes: a batch file runs too.
  const BOOL started = ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
  if (!started) error = LastErrorText();
  if (null != INVALID_HANDLE_VALUE) ::CloseHandle(null);
  if (!started) {
    ::CloseHandle(err);
    return false;
  }
  ::CloseHandle(process.hThread);
  bool ok = true;
  DWORD code = 0;
  if (::WaitForSingleObject(process.hProcess, static_cast<DWORD>(quickExitMs_)) == WAIT_OBJECT_0 &&
      ::GetExitCodeProcess(process.hProcess, &code) && code != 0) {
    ok = false;
    QByteArray written;
    char buffer[4096];
    DWORD n = 0;
    ::SetFilePointer(err, 0, nullptr, FILE_BEGIN);
    while (written.size() < (1 << 16) && ::ReadFile(err, buffer, sizeof buffer, &n, nullptr) &&
           n > 0)
      written.append(buffer, static_cast<int>(n));
    error = QString::fromLocal8Bit(written).trimmed();
    if (error.isEmpty())
      error = QString::fromStdString(
          Fill(text::kEditorExitStatus, "status"_h = std::to_string(static_cast<long>(code))));
  }
  ::CloseHandle(process.hProcess);
  ::CloseHandle(err);
  return ok;
}
#else
bool QtProgramStarter::StartDetached(const QString& program, const QStringList& arguments,
                                     QString& error) {
  // A small shell between the program and us keeps its error output and exit status in a
  // folder of its own, so that a program that ends at once with an error is reported while
  // one that goes on is left alone. The folder is the shell's to remove, a little after the
  // program ends. The program and its arguments go in as positional parameters: nothing of
  // them is read by the shell.
  QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/kerumo-start-XXXXXX"));
  if (!folder.isValid()) {
    error = folder.errorString();
    return false;
  }
  folder.setAutoRemove(false);
  static const QString kScript = QStringLiteral(
      "d=$1; shift; \"$@\" 2>\"$d/err\"; echo $? >\"$d/status.new\"; "
      "mv \"$d/status.new\" \"$d/status\"; sleep 10; rm -rf \"$d\"");
  QProcess process;
  process.setProgram(QStringLiteral("/bin/sh"));
  process.setArguments(
      QStringList{QStringLiteral("-c"), kScript, QStringLiteral("sh"), folder.path(), program} +
      arguments);
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardOutputFile(QProcess::nullDevice());
  if (!QFileInfo(program).isExecutable() || !process.startDetached()) {
    // What the platform says about starting the program itself.
    QDir(folder.path()).removeRecursively();
    QProcess direct;
    direct.setProgram(program);
    direct.setArguments(arguments);
    if (direct.startDetached()) return true;
    error = direct.errorString();
    return false;
  }
  QElapsedTimer clock;
  clock.start();
  QFile status(folder.filePath(QStringLiteral("status")));
  while (!status.exists() && clock.elapsed() < quickExitMs_) QThread::msleep(20);
  if (!status.open(QIODevice::ReadOnly)) return true;  // still running: it is the user's now
  const int code = QString::fromUtf8(status.readAll()).trimmed().toInt();
  if (code == 0) return true;
  QFile err(folder.filePath(QStringLiteral("err")));
  err.open(QIODevice::ReadOnly);
  error = QString::fromLocal8Bit(err.readAll()).trimmed();
  if (error.isEmpty())
    error =
        QString::fromStdString(Fill(text::kEditorExitStatus, "status"_h = std::to_string(code)));
  return false;
}
#endif

UiServices QtServices() {
  static QtMessageBoxes messages;
  static QtFileDialogs dialogs;
  static QtProgramStarter starter;
  return {&messages, &dialogs, &starter};
}

}  // namespace kerumo::ui
