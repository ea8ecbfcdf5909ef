#include <QApplication>

#include "platform/interrupt.h"
#include "ui/form1.h"
#include "ui/look.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // An interrupt during a split ends the program once the file being written is removed.
  kerumo::InstallInterruptHandlers(kerumo::AfterInterrupt::End);
  kerumo::ui::PrepareApplication(app);
  // The main window alone ends the program, after its exit question.
  QApplication::setQuitOnLastWindowClosed(false);
  kerumo::ui::Form1 form1(kerumo::ui::QtServices());
  QObject::connect(&form1, &kerumo::ui::Form1::closed, &app, &QCoreApplication::quit);
  form1.show();
  return app.exec();
}
