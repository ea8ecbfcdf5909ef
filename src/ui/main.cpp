// SPDX-License-Identifier: MIT
#ifdef _WIN32
#include <windows.h>
#endif

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/interrupt.h"
#include "ui/command_line.h"
#include "ui/form1.h"
#include "ui/look.h"

#ifdef _WIN32
namespace {

// Started from Explorer or a console without redirection, a window program's standard
// streams lead nowhere.
bool Usable(DWORD which) {
  const HANDLE handle = ::GetStdHandle(which);
  return handle && handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// The help, the version or an error, held for a message box when the stream leads nowhere.
class HeldStream {
 public:
  HeldStream(DWORD which, std::FILE* stream)
      : held_(Usable(which) ? nullptr : std::tmpfile()), stream_(held_ ? held_ : stream) {}
  ~HeldStream() {
    if (held_) std::fclose(held_);
  }
  HeldStream(const HeldStream&) = delete;
  HeldStream& operator=(const HeldStream&) = delete;
  std::FILE* Stream() const { return stream_; }
  void Show(bool error) const {
    if (!held_) return;
    std::fflush(held_);
    std::rewind(held_);
    QByteArray text;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, held_)) > 0;)
      text.append(buffer, static_cast<qsizetype>(got));
    if (text.isEmpty()) return;
    const std::wstring wide = QString::fromUtf8(text).trimmed().toStdWString();
    ::MessageBoxW(nullptr, wide.c_str(), L"ケルモ",
                  MB_OK | (error ? MB_ICONERROR : MB_ICONINFORMATION));
  }

 private:
  std::FILE* held_;
  std::FILE* stream_;
};

}  // namespace
#endif

int main(int argc, char** argv) {
  kerumo::ui::PrepareEnvironment();
  // The command line is read before the windows' application object, which needs a display:
  // --help and --version work without one.
  kerumo::ui::StartRequest start;
  {
    QCoreApplication reader(argc, argv);
#ifdef _WIN32
    const HeldStream out(STD_OUTPUT_HANDLE, stdout), err(STD_ERROR_HANDLE, stderr);
    start = kerumo::ui::ReadCommandLine(QCoreApplication::arguments(), out.Stream(), err.Stream());
    out.Show(false);
    err.Show(true);
#else
    start = kerumo::ui::ReadCommandLine(QCoreApplication::arguments(), stdout, stderr);
#endif
  }
  if (start.exit) return start.status;
  if (!kerumo::ui::DisplayAvailable()) {
    std::fputs(kerumo::ui::kNoDisplay, stderr);
    return 1;
  }
  std::optional<kerumo::ui::DisplayFailureGuard> guard(std::in_place);
  QApplication app(argc, argv);
  guard.reset();
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kerumo::ui::kApplicationId));
  // An interrupt during a split ends the program once the file being written is removed.
  kerumo::InstallInterruptHandlers(kerumo::AfterInterrupt::End);
  kerumo::ui::PrepareApplication(app);
  // The main window alone ends the program, after its exit question.
  QApplication::setQuitOnLastWindowClosed(false);
  // The built-in write folder is made when it is missing; a failure shows at the split.
  const kerumo::PlatformDefaults defaults = kerumo::DefaultPlatformValues();
  if (!defaults.WriteFolder.empty()) QDir().mkpath(QString::fromStdString(defaults.WriteFolder));
  kerumo::ui::Form1 form1(kerumo::ui::QtServices(), defaults);
  if (!start.program.isEmpty()) form1.OpenProgram(start.program);
  QObject::connect(&form1, &kerumo::ui::Form1::closed, &app, &QCoreApplication::quit);
  form1.show();
  return app.exec();
}
