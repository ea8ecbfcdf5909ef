// SPDX-License-Identifier: MIT
// The window program's command line, its start without a display, and the About box.
#include "ui/command_line.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QtTest>
#include <cstdio>

#include "scripted.h"
#include "ui/look.h"
#include "ui/text_box.h"

using namespace kerumo;
using namespace kerumo::ui;
using kerumo::ui::test::Harness;

namespace {

using Environment = QMap<QString, QString>;

// Decodes a UTF-8 literal, so the Japanese messages below can be compared as QString.
QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// What one ReadCommandLine call returned, with the text it wrote to each of the two streams.
struct Printed {
  StartRequest request;
  QString out, err;
};

// Takes over `f` and closes it, so a stream can be read back once. The rewind is needed because
// writing left the position at the end.
QString ReadBack(std::FILE* f) {
  std::rewind(f);
  // Bytes are gathered whole and decoded once at the end. Decoding each buffer by itself would
  // break a three-byte kana that begins at byte 4095 of the first 4096.
  QByteArray bytes;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, qsizetype(n));
  std::fclose(f);
  return QString::fromUtf8(bytes);
}

// Runs the parser inside the test process. `arguments` must begin with the program's name, unlike
// those for Start, where QProcess supplies it.
Printed Read(const QStringList& arguments) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  Printed p;
  p.request = ReadCommandLine(arguments, out, err);
  std::fflush(err);
  p.out = ReadBack(out);
  p.err = ReadBack(err);
  return p;
}

// The installed program as a user starts it, with `environment` changed.
struct Run {
  // Stays -1 when the program could not be started or ran out of time. No row expects -1, so such
  // a run fails the status check.
  int status = -1;
  bool crashed = false;
  QString out, err;
};

// The child gets this process's environment, first without the names in `unset`, then with
// `environment` laid over it. A name in both therefore ends up set: the "unreachable display" row
// removes DISPLAY and then gives it as ":97".
Run Start(const QStringList& arguments, const QMap<QString, QString>& environment,
          const QStringList& unset = {}) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const QString& name : unset) env.remove(name);
  for (auto i = environment.begin(); i != environment.end(); ++i) env.insert(i.key(), i.value());
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(QStringLiteral(KERUMO_WINDOW_PROGRAM), arguments);
  Run r;
  // False after 30 seconds, and also at once if the program cannot be started. The second wait
  // lets a killed child end before `process` is destroyed.
  if (!process.waitForFinished(30000)) {
    process.kill();
    process.waitForFinished();
    return r;
  }
  r.crashed = process.exitStatus() == QProcess::CrashExit;
  r.status = process.exitCode();
  r.out = QString::fromUtf8(process.readAllStandardOutput());
  r.err = QString::fromUtf8(process.readAllStandardError());
  return r;
}

// All three have to go. A test run under QT_QPA_PLATFORM=offscreen would otherwise pass that
// setting on to the child, which could then start without any display.
const QStringList kDisplays = {QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY"),
                               QStringLiteral("QT_QPA_PLATFORM")};

}  // namespace

// Qt Test runs the private slots in order and feeds each `_data` slot's rows to the slot of the
// same name. Most tests work in this process through Read and Harness; withoutADisplay starts the
// real program through Start.
class CommandLineTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { PrepareApplication(*qobject_cast<QApplication*>(qApp)); }

  // An empty `out` or `err` means that the stream must stay empty, not that its content is
  // ignored.
  void readsTheCommandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("exits");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");  // the start of standard output
    QTest::addColumn<QString>("err");  // a part of standard error
    const QString missing = QDir::temp().filePath(QStringLiteral("kerumo-missing-program.nc"));
    const QString folder = QStringLiteral(KERUMO_UI_FIXTURES);
    const QString program = folder + QStringLiteral("/square_pocket.nc");
    QTest::newRow("nothing") << QStringList{"kerumo"} << false << 0 << QString() << QString();
    QTest::newRow("a program") << QStringList{"kerumo", program} << false << 0 << QString()
                               << QString();
    QTest::newRow("help") << QStringList{"kerumo", "--help"} << true << 0 << S("使い方: kerumo [")
                          << QString();
    QTest::newRow("-h") << QStringList{"kerumo", "-h"} << true << 0 << S("使い方: kerumo [")
                        << QString();
    QTest::newRow("version") << QStringList{"kerumo", "--version"} << true << 0
                             << S("kerumo " KERUMO_VERSION "\n") << QString();
    QTest::newRow("bad option") << QStringList{"kerumo", "--bogus"} << true << 2 << QString()
                                << S("kerumo: '--bogus' は未知のオプションです。\n"
                                     "使い方は kerumo --help で表示します。\n");
    // Qt's own options are not taken; named as typed, not letter by letter.
    QTest::newRow("Qt's option") << QStringList{"kerumo", "-platform", "offscreen", "--version"}
                                 << true << 2 << QString()
                                 << S("kerumo: '-platform' は未知のオプションです。\n");
    // The value after the equals sign is dropped from the name, and both unknown options are
    // reported in one message.
    QTest::newRow("two bad options") << QStringList{"kerumo", "-style=fusion", "--bogus"} << true
                                     << 2 << QString() << S("-style, --bogus");
    QTest::newRow("missing file") << QStringList{"kerumo", missing} << true << 2 << QString()
                                  << S("kerumo: ファイルが見つかりません。⇒") + missing + "\n";
    QTest::newRow("a folder") << QStringList{"kerumo", folder} << true << 2 << QString()
                              << S("kerumo: ファイルではありません。⇒") + folder + "\n";
    // The same path given twice still counts as two programs.
    QTest::newRow("two programs") << QStringList{"kerumo", program, program} << true << 2
                                  << QString() << S("NC プログラムは一つだけ指定して下さい。");
  }
  void readsTheCommandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, exits);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const Printed p = Read(arguments);
    QCOMPARE(p.request.exit, exits);
    QCOMPARE(p.request.status, status);
    QVERIFY2(p.out.startsWith(out), qPrintable(p.out));
    // Every string starts with the empty string, so the check above would let unexpected output
    // through.
    if (out.isEmpty()) QCOMPARE(p.out, QString());
    QVERIFY2(p.err.contains(err), qPrintable(p.err));
    if (err.isEmpty()) QCOMPARE(p.err, QString());
  }

  void helpNamesTheProgramAndItsOptions() {
    const Printed p = Read({QStringLiteral("kerumo"), QStringLiteral("--help")});
    for (const char* part : {"使い方: kerumo [", "[PROGRAM]", "--help", "--version"})
      QVERIFY2(p.out.contains(S(part)), part);
    // Not the path the program was started from.
    QVERIFY(!p.out.contains(QCoreApplication::arguments().constFirst()));
  }

  void aRelativeProgramIsTakenAsThePickerTakesIt() {
    // The picker's way first, in one window; the command line's in another.
    Harness picked;
    const QString program = picked.Fixture(QStringLiteral("square_pocket.nc"));
    picked.dialogs.paths = {program};
    QTest::mouseClick(picked.form1->command(1), Qt::LeftButton);

    const QString before = QDir::currentPath();
    QDir::setCurrent(picked.dir.path());
    const Printed p = Read({QStringLiteral("kerumo"), QStringLiteral("square_pocket.nc")});
    // The current directory belongs to the whole process. It is put back before the first check,
    // because a failing check returns from the test at once and would leave later tests in the
    // harness's folder.
    QDir::setCurrent(before);
    QVERIFY(!p.request.exit);
    Harness started;
    // Without this value the empty-field checks at the end would pass even if opening a program
    // cleared nothing.
    started.session().boxes.Text2[10].assign(1, '3');  // an earlier time command's minutes
    // The old directory is current again here, so the request must already hold the full path, not
    // the bare name that was typed.
    started.form1->OpenProgram(p.request.program);

    QCOMPARE(started.form1->text1(0)->text(), program);
    QCOMPARE(started.session().boxes.Text1[0], picked.session().boxes.Text1[0]);
    QCOMPARE(started.session().tables.SymbolTable[kSymNcFolder],
             picked.session().tables.SymbolTable[kSymNcFolder]);
    QCOMPARE(started.form1->text2(10)->text(), QString());
    QCOMPARE(started.session().boxes.Text2[10], std::string());
  }

  // Status 1 stands for a missing display and 2 for a bad command line.
  void withoutADisplay_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("unset");
    QTest::addColumn<Environment>("environment");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    const QMap<QString, QString> none;
    // A display named but not there: Qt's own failure, caught.
    const QMap<QString, QString> deadX11{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":97"}};
    const QString noDisplay = S(kNoDisplay);
    QTest::newRow("plain") << QStringList{} << kDisplays << none << 1 << QString() << noDisplay;
    QTest::newRow("unreachable display")
        << QStringList{} << kDisplays << deadX11 << 1 << QString() << noDisplay;
    // Help and version must work with no display at all, so the arguments have to be dealt with
    // before a display is required.
    QTest::newRow("help") << QStringList{"--help"} << kDisplays << none << 0
                          << S("使い方: kerumo [") << QString();
    QTest::newRow("version") << QStringList{"--version"} << kDisplays << none << 0
                             << S("kerumo " KERUMO_VERSION "\n") << QString();
    // Nothing needs unsetting, since the given platform replaces an inherited one. With offscreen
    // there is a platform to start on, so only the missing file can account for the error.
    QTest::newRow("missing file, offscreen")
        << QStringList{"/nonexistent/pocket.nc"} << QStringList{}
        << QMap<QString, QString>{{"QT_QPA_PLATFORM", "offscreen"}} << 2 << QString()
        << S("kerumo: ファイルが見つかりません。⇒/nonexistent/pocket.nc\n"
             "使い方は kerumo --help で表示します。\n");
  }
  void withoutADisplay() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, unset);
    QFETCH(Environment, environment);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
#ifdef _WIN32
    // A Windows session always has a display: without arguments the window would open.
    if (arguments.isEmpty()) QSKIP("Windows has no session without a display");
#endif
    Run r = Start(arguments, environment, unset);
#ifdef _WIN32
    // The C runtime's text-mode streams end lines with CR LF.
    r.out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    r.err.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
#endif
    // Checked first because an exit code means nothing after a crash. A run that timed out passes
    // here and fails on its status.
    QVERIFY(!r.crashed);
    QCOMPARE(r.status, status);
    QVERIFY2(r.out.startsWith(out), qPrintable(r.out));
    // Nothing but the one line: no abort, no Qt plugin message.
    if (err.isEmpty())
      QCOMPARE(r.err, QString());
    else
      QCOMPARE(r.err, err);
  }

  void f1OpensTheAboutBox() {
    Harness h;
    h.form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.form1.get()));
    QTest::keyClick(h.form1.get(), Qt::Key_F1);
    // Looked up straight after the key press, so F1 must create the box at once and return without
    // waiting for it to be closed.
    auto* box = h.form1->findChild<QMessageBox*>(QStringLiteral("AboutBox"));
    QVERIFY(box);
    // Polls with the event loop running, as the box may become visible only after further events.
    QTRY_VERIFY(box->isVisible());
    QCOMPARE(box->windowTitle(), S("ケルモについて"));
    for (const char* part : {"ケルモ", "バージョン " KERUMO_VERSION, "MIT ライセンス"})
      QVERIFY2(box->text().contains(S(part)), part);
    box->close();
  }
};

// The generated main makes the QApplication that initTestCase casts to. The moc output is included
// below because the Q_OBJECT class is declared in a source file, not a header.
QTEST_MAIN(CommandLineTest)
#include "command_line_test.moc"
