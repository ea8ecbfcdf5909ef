#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

#include "platform/interrupt.h"
#include "ui/form1.h"
#include "ui/look.h"

int main(int argc, char** argv) {
  kerumo::ui::PrepareEnvironment();
  QApplication app(argc, argv);
  QCoreApplication::setApplicationVersion(QStringLiteral(KERUMO_VERSION));
  QCommandLineParser parser;
  parser.addHelpOption();
  parser.addVersionOption();
  parser.process(app);
  // An interrupt during a split ends the program once the file being written is removed.
  kerumo::InstallInterruptHandlers(kerumo::AfterInterrupt::End);
  kerumo::ui::PrepareApplication(app);
  // The main window alone ends the program, after its exit question.
  QApplication::setQuitOnLastWindowClosed(false);
  // The built-in write folder is made when it is missing; a failure shows at the split.
  const kerumo::PlatformDefaults defaults = kerumo::DefaultPlatformValues();
  QDir().mkpath(QString::fromStdString(defaults.WriteFolder));
  kerumo::ui::Form1 form1(kerumo::ui::QtServices(), defaults);
  QObject::connect(&form1, &kerumo::ui::Form1::closed, &app, &QCoreApplication::quit);
  form1.show();
  return app.exec();
}
