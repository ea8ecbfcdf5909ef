// SPDX-License-Identifier: MIT
// Takes screenshots of the four windows, the toolpath window and a message box, filled as
// a user fills them: a program, a header and a footer picked, the machining time computed,
// the program split and listed (the listing in front, on the whole screen), its toolpath
// shown on a chosen row; then a machining time wider than its box, an editor's failure,
// Qt's file and folder dialogs, and the settings window with the general profile's values. Usage:
// kerumo_screenshots DIR [scale2] (under a real display, e.g. xvfb-run, with a window manager for
// the frames); with "scale2" (run at QT_SCALE_FACTOR=2) only the toolpath window, on the whole
// screen.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QHelpEvent>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <cstdio>

#include "scripted.h"
#include "ui/form1.h"
#include "ui/form2.h"
#include "ui/form3.h"
#include "ui/form4.h"
#include "ui/general_settings.h"
#include "ui/grid.h"
#include "ui/look.h"
#include "ui/qt_services.h"
#include "ui/text_box.h"
#include "ui/toolpath_window.h"

using namespace kerumo::ui;

namespace {

void Settle() {
  QEventLoop loop;
  QTimer::singleShot(300, &loop, &QEventLoop::quit);
  loop.exec();
}

bool Save(QWidget* w, const QString& dir, const char* name) {
  Settle();
  const QString path = dir + "/" + name;
  if (!w->grab().save(path)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  std::printf("%s\n", qPrintable(path));
  return true;
}

// The screen, or the part of it around `around` (frame, menus and tooltips included).
bool SaveScreen(const QString& dir, const char* name, const QWidget* around = nullptr) {
  const QString path = dir + "/" + name;
  QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
  if (around) {
    const QRect part = around->frameGeometry().adjusted(-8, -8, 160, 60);
    const qreal ratio = shot.devicePixelRatio();
    shot = shot.copy(QRect(part.topLeft() * ratio, part.size() * ratio));
  }
  if (!shot.save(path)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  std::printf("%s\n", qPrintable(path));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  PrepareEnvironment();
  QApplication app(argc, argv);
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s DIR [scale2]\n", argv[0]);
    return 2;
  }
  const bool scale2 = argc == 3 && QByteArray(argv[2]) == "scale2";
  const QString out = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(out);
  PrepareApplication(app);

  test::Harness h;
  // A fixed folder, so that the pictures stay the same from run to run; deep enough to be
  // shortened in the created-files log.
  QDir(QDir::tempPath() + QStringLiteral("/kerumo")).removeRecursively();
  QDir data(QDir::tempPath() + QString::fromUtf8("/kerumo/第二工場/マシニングセンタ/ﾃﾞｰﾀ"));
  data.removeRecursively();
  data.mkpath(QStringLiteral("."));
  auto file = [&](const char* name, const QByteArray& bytes) {
    QFile f(data.filePath(QString::fromUtf8(name)));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return QDir::toNativeSeparators(f.fileName());
  };
  QFile fixture(QStringLiteral(KERUMO_UI_FIXTURES "/square_pocket.nc"));
  fixture.open(QIODevice::ReadOnly);
  h.dialogs.paths = {file("pocket.nc", fixture.readAll()), file("head.txt", "(HEAD)\r\n"),
                     file("foot.txt", "M30\r\n")};
  Form1& form1 = *h.form1;
  form1.session().boxes.Text1[3] = QDir::toNativeSeparators(data.path() + "/").toStdString();
  form1.session().settings.EditorPath = kerumo::DefaultPlatformValues().EditorPath;
  form1.show();
  if (scale2) {
    // The toolpath window opened from the main window, on a screen it would not fit as
    // designed.
    form1.command(1)->click();
    form1.text2(0)->setText(QStringLiteral("1"));
    form1.toolpathAction()->trigger();
    if (!form1.toolpathWindow()) return 1;
    Settle();
    return SaveScreen(out, "toolpath-scale2.png") ? 0 : 1;
  }
  for (int n = 1; n <= 3; ++n) form1.command(n)->click();
  form1.command(5)->click();
  form1.text2(0)->setText(QStringLiteral("1"));  // the split time, taken by the next command
  form1.text2(0)->setFocus();
  bool ok = Save(&form1, out, "form1.png");

  // The run's report as the Qt message box shows it.
  auto report = QtMessageBoxes::Build(&form1, QString::fromStdString(h.messages.shown.back().text),
                                      h.messages.shown.back().style,
                                      QString::fromStdString(h.messages.shown.back().title));
  report->setWindowModality(Qt::NonModal);
  report->show();
  ok = Save(report.get(), out, "message.png") && ok;
  report->hide();

  form1.command(6)->click();
  // A second split: its log from its start, under the first.
  form1.text2(1)->setText(QStringLiteral("6000"));
  form1.command(6)->click();
  ok = Save(form1.form3(), out, "form3.png") && ok;
  form1.command(9)->click();
  ok = Save(form1.form4(), out, "form4.png") && ok;
  // The whole screen: the listing in front of the main window.
  Settle();
  ok = SaveScreen(out, "listing-in-front.png") && ok;
  // The toolpath window opened on a chosen row, with the split points.
  form1.form4()->grid1()->setCurrentCell(11, 1);
  form1.form4()->toolpathAction()->trigger();
  if (!form1.toolpathWindow()) return 1;
  ok = Save(form1.toolpathWindow(), out, "toolpath.png") && ok;

  // The main window's way to the toolpath window: its context menu, and the tooltip. The
  // shots take some screen beside the window for the menu: nothing else may stand there.
  form1.toolpathWindow()->close();
  form1.form3()->hide();
  form1.form4()->hide();
  ShowRestored(&form1);
  Settle();
  {
    QMenu menu;
    menu.addActions(form1.actions());
    menu.popup(form1.mapToGlobal(QPoint(form1.width() / 2, form1.height() / 2)));
    Settle();
    ok = SaveScreen(out, "form1-menu.png", &form1) && ok;
  }
  {
    // The pointer rests on the button.
    QWidget* button = form1.command(9);
    const QPoint at(button->width() / 2, button->height() / 2);
    QCursor::setPos(button->mapToGlobal(at));
    QTest::mouseMove(button, at);
    Settle();
    QHelpEvent help(QEvent::ToolTip, at, button->mapToGlobal(at));
    QApplication::sendEvent(button, &help);
    Settle();
  }
  ok = SaveScreen(out, "form1-tooltip.png", &form1) && ok;
  QToolTip::hideText();

  // A machining time wider than its box.
  form1.session().boxes.Text2[10] = std::string("1385827");
  form1.RefreshMainWindow();
  ok = Save(&form1, out, "form1-long-time.png") && ok;
  form1.session().boxes.Text2[10] = std::string("3");
  form1.RefreshMainWindow();

  // An editor that reports an error at once.
  h.starter.failWith = QStringLiteral("xdg-open: no method available for opening 'pocket.nc'");
  QTest::mouseDClick(form1.text1(0), Qt::LeftButton);
  auto failed = QtMessageBoxes::Build(&form1, QString::fromStdString(h.messages.shown.back().text),
                                      h.messages.shown.back().style,
                                      QString::fromStdString(h.messages.shown.back().title));
  failed->setWindowModality(Qt::NonModal);
  failed->show();
  ok = Save(failed.get(), out, "editor-failed.png") && ok;
  failed->hide();

  // Qt's own dialogs, in Japanese whatever the locale.
  {
    QFileDialog open;
    OpenFileRequest request;
    request.title = QString::fromUtf8("加工データを指定-ケルモ");
    request.filter = QString::fromUtf8("加工ﾃﾞｰﾀ(*.nc)|*.nc|すべてのﾌｧｲﾙ(*.*)|*.*");
    request.initialFolder = data.path();
    request.dataExtension = QStringLiteral("nc");
    request.fileExtension = QStringLiteral("txt");
    data.mkdir(QString::fromUtf8("旧"));
    QtFileDialogs::Configure(open, request);
    open.setWindowModality(Qt::NonModal);
    open.show();
    ok = Save(&open, out, "file-dialog.png") && ok;
  }
  {
    QFileDialog folder;
    QtFileDialogs::ConfigureFolder(folder, QString::fromUtf8("書き込みフォルダを指定-ケルモ"),
                                   data.path());
    folder.setWindowModality(Qt::NonModal);
    folder.show();
    ok = Save(&folder, out, "folder-dialog.png") && ok;
  }
  form1.command(8)->click();
  if (!form1.form2()) return 1;
  ok = Save(form1.form2(), out, "form2.png") && ok;
  // The general profile chosen, and the main window's title once it is stored.
  form1.form2()->profile()->setCurrentIndex(1);
  ok = Save(form1.form2(), out, "form2-general.png") && ok;
  // Its values: the program starts at the reference point, a tool change takes 6 s.
  form1.form2()->generalCommand()->click();
  GeneralSettingsDialog* general = form1.form2()->generalDialog();
  if (!general) return 1;
  general->box(kerumo::kBoxToolChangeSeconds - kerumo::kBoxRapidX)->setText(QStringLiteral("6"));
  general->box(kerumo::kBoxSpindleStartSeconds - kerumo::kBoxRapidX)->setText(QStringLiteral("2"));
  general->box(kerumo::kBoxStartPosition - kerumo::kBoxRapidX)->setText(QStringLiteral("0,0,0"));
  general->box(kerumo::kBoxReferencePosition - kerumo::kBoxRapidX)
      ->setText(QStringLiteral("0,0,0"));
  general->box(0)->setFocus();
  ok = Save(general, out, "general-settings.png") && ok;
  general->command(0)->click();
  h.messages.answers = {6};
  form1.form2()->command(2)->click();
  Settle();
  ok = SaveScreen(out, "form1-general.png", &form1) && ok;
  return ok ? 0 : 1;
}
