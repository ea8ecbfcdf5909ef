// Takes screenshots of the four windows, the toolpath window and a message box, filled as
// a user fills them: a program, a header and a footer picked, the machining time computed,
// the program split and listed (the listing in front, on the whole screen), its toolpath
// shown on a chosen row; then a machining time wider than its box, an editor's failure and
// Qt's file and folder dialogs. Usage: kerumo_screenshots DIR (under a real
// display, e.g. xvfb-run).
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "scripted.h"
#include "ui/form1.h"
#include "ui/form2.h"
#include "ui/form3.h"
#include "ui/form4.h"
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

bool SaveScreen(const QString& dir, const char* name) {
  const QString path = dir + "/" + name;
  if (!QGuiApplication::primaryScreen()->grabWindow(0).save(path)) {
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
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(out);
  PrepareApplication(app);

  test::Harness h;
  // A fixed folder, so that the pictures stay the same from run to run.
  QDir data(QDir::tempPath() + QString::fromUtf8("/kerumo/ﾃﾞｰﾀ"));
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
  return ok ? 0 : 1;
}
