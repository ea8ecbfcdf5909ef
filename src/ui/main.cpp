#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <cstdio>
#include <optional>

#include "platform/interrupt.h"
#include "ui/command_line.h"
#include "ui/form1.h"
#include "ui/look.h"

int main(int argc, char** argv) {
  kerumo::ui::PrepareEnvironment();
  // The command line is read before the windows' application object, which needs a display:
  // --help and --version work without one.
  kerumo::ui::StartRequest start;
  {
    QCoreApplication reader(argc, argv);
    start = kerumo::ui::ReadCommandLine(QCoreApplication::arguments(), stdout, stderr);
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
