#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

#ifdef _WIN32
#include <windows.h>

#include <cstdio>
#endif

#include "platform/interrupt.h"
#include "ui/form1.h"
#include "ui/look.h"

int main(int argc, char** argv) {
  kerumo::ui::PrepareEnvironment();
  QApplication app(argc, argv);
  QCoreApplication::setApplicationVersion(QStringLiteral(KERUMO_VERSION));
  QCommandLineParser parser;
  [[maybe_unused]] const QCommandLineOption help = parser.addHelpOption();
  [[maybe_unused]] const QCommandLineOption version = parser.addVersionOption();
#ifdef _WIN32
  // Qt shows these two in a message box when the program has no console, as a window
  // program has none; where its output goes to a console, a pipe or a file, they go there.
  const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (out && out != INVALID_HANDLE_VALUE && ::GetFileType(out) != FILE_TYPE_UNKNOWN &&
      parser.parse(QCoreApplication::arguments()) &&
      (parser.isSet(help) || parser.isSet(version))) {
    const QString text = parser.isSet(version) ? QCoreApplication::applicationName() + u' ' +
                                                     QCoreApplication::applicationVersion() + u'\n'
                                               : parser.helpText();
    std::fputs(text.toLocal8Bit().constData(), stdout);
    return 0;
  }
#endif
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
