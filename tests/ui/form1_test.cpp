// SPDX-License-Identifier: MIT
// The main window driven as a user would: pickers, the commands, the editor, exit.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QtTest>

#ifdef _WIN32
#include <windows.h>

#include "platform/windows_text.h"
#endif
#include "scripted.h"
#include "ui/form2.h"
#include "ui/form3.h"
#include "ui/form4.h"
#include "ui/look.h"
#include "ui/qt_services.h"
#include "ui/text_box.h"

using namespace kerumo;
using namespace kerumo::ui;
using kerumo::ui::test::Harness;

namespace {

// The session keeps its texts as UTF-8 in std::string while widgets and dialog requests use
// QString, so S and Std convert at each comparison. The Japanese literals in this file depend on
// being UTF-8 in the source, since S decodes them as such.
QString S(const char* utf8) { return QString::fromUtf8(utf8); }
std::string Std(const QString& s) { return s.toStdString(); }

// Both filters list the same three description and pattern pairs. They differ in which of the
// first two leads, NC programs here and text files in the next one, and the picker tests compare
// the whole string, so the order is checked too.
const char* const kNcFilter =
    "加工ﾃﾞｰﾀ(*.nc)|*.nc|先頭･最後ﾌｧｲﾙ(*.txt)|*.txt|すべてのﾌｧｲﾙ(*.*)|*.*";
const char* const kHeaderFilter =
    "先頭･最後ﾌｧｲﾙ(*.txt)|*.txt|加工ﾃﾞｰﾀ(*.nc)|*.nc|すべてのﾌｧｲﾙ(*.*)|*.*";

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  // Returning false passes each event on to the widget, so counting leaves its painting unchanged.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// Counts what would bring a window to the front: raising and activation.
class FrontWatch : public QObject {
 public:
  // Counting starts at construction. Build the watch after the test's own showing and activating
  // of windows, or those events are counted as well.
  explicit FrontWatch(QWidget* w) { w->installEventFilter(this); }
  int raised = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::ZOrderChange || event->type() == QEvent::WindowActivate) ++raised;
    return false;
  }
};

// Focus checks need an active window, because QApplication::focusWidget() is null while no window
// of the application has the keyboard. A failed QVERIFY here leaves just this helper: the failure
// is recorded, but the calling test runs on.
void ShowActive(QWidget* w) {
  w->show();
  QApplication::setActiveWindow(w);
  QVERIFY(QTest::qWaitForWindowActive(w));
}

}  // namespace

// Qt Test runs each private slot as a test, and one with a matching _data slot once per row. The
// tests build a new Harness, so boxes, settings and recorded messages do not carry over between
// them. File dialogs, message boxes and program starts are scripted: a test queues paths and
// answers before it clicks, because they are used up during the click, and afterwards reads what
// was asked or started.
class Form1Test : public QObject {
  Q_OBJECT
 private slots:
  // Runs once before the first test, on the application object that QTEST_MAIN has created by
  // then.
  void initTestCase() { PrepareApplication(*qobject_cast<QApplication*>(qApp)); }

  void timeCommandThroughThePicker() {
    Harness h;
    const QString program = h.Fixture("square_pocket.nc");
    // Command1 opens its picker in the folder kept in SymbolTable(12), as pickersChooseAFile
    // shows. Nothing has been picked yet, so that slot is expected to still equal the write
    // folder.
    const std::string folder = h.session().boxes.Text1[3];
    h.dialogs.paths = {program};
    QTest::mouseClick(h.form1->command(1), Qt::LeftButton);
    QCOMPARE(h.dialogs.requests.size(), 1u);
    QCOMPARE(h.dialogs.requests[0].title, S("加工データを指定-ケルモ"));
    QCOMPARE(h.dialogs.requests[0].filter, S(kNcFilter));
    QCOMPARE(Std(h.dialogs.requests[0].initialFolder), folder);
    QVERIFY(h.dialogs.requests[0].fileMustExist);
    QVERIFY(!h.dialogs.requests[0].resolveLinks);
    QCOMPARE(h.form1->text1(0)->text(), program);

    QString timeWhileReporting;
    // The hook runs while the report is up, the one moment when the progress text can be seen:
    // once the click returns, the box already holds the result "3".
    h.messages.onShow = [&](const auto&) { timeWhileReporting = h.form1->text2(10)->text(); };
    QTest::mouseClick(h.form1->command(5), Qt::LeftButton);
    QCOMPARE(h.messages.shown.size(), 1u);
    QCOMPARE(h.messages.shown[0].style, 4160);
    QCOMPARE(h.messages.shown[0].title, std::string("ケルモ"));
    QCOMPARE(h.messages.shown[0].text,
             std::string("開始位置 X0.000 Y0.000 Z50.000\r\n最小値 X0.000 Y-5.000 Z-2.000\r\n"
                         "最大値 X50.000 Y50.000 Z50.000\r\n切削距離長 219mm\r\n20行"));
    // The box is painted before the report: the run still shows its progress text.
    QCOMPARE(timeWhileReporting, S("計算中"));
    QCOMPARE(h.form1->text2(10)->text(), S("3"));
    QCOMPARE(h.form1->text2(1)->text(), S("100"));
    // The override cursor is null when no override is left, so this catches a calculation that
    // ends without taking its busy pointer off.
    QVERIFY(!QApplication::overrideCursor());
  }

  // The text alone would match even if the repaint were still queued; the paint count proves that
  // RefreshMainWindow drew it before returning. The counter goes on after the window is exposed,
  // so the first drawing is not counted.
  void refreshPaintsAtOnce() {
    Harness h;
    h.form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.form1.get()));
    PaintCounter counter;
    h.form1->text2(10)->installEventFilter(&counter);
    h.session().boxes.Text2[10] = "計算中";
    h.form1->RefreshMainWindow();  // no event loop runs between here and the checks
    QCOMPARE(h.form1->text2(10)->text(), S("計算中"));
    QVERIFY(counter.paints > 0);
  }

  // Qt stacks override cursors, and each one set needs its own restore. Two calls with true
  // followed by one with false must leave none, so the second call must not push another.
  void busyPointerIsOneOverride() {
    Harness h;
    h.form1->SetBusyPointer(true);
    h.form1->SetBusyPointer(true);
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    h.form1->SetBusyPointer(false);
    QVERIFY(!QApplication::overrideCursor());
  }

  // Each row names a button, what its dialog must look like, and the SymbolTable slot that
  // supplies the first folder and takes the chosen one. Header and footer share slot 13.
  void pickersChooseAFile_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("folderSlot");  // -1: the picker opens in Text1(3)
    QTest::newRow("Command1") << 1 << S("加工データを指定-ケルモ") << S(kNcFilter) << 12;
    QTest::newRow("Command2") << 2 << S("先頭ファイルを指定-ケルモ") << S(kHeaderFilter) << 13;
    QTest::newRow("Command3") << 3 << S("最後ファイルを指定-ケルモ") << S(kHeaderFilter) << 13;
    // The folder chooser (no filter) takes an empty folder.
    QTest::newRow("Command4") << 4 << S("書き込みフォルダを指定-ケルモ") << QString() << -1;
  }
  void pickersChooseAFile() {
    QFETCH(int, button);
    QFETCH(QString, title);
    QFETCH(QString, filter);
    QFETCH(int, folderSlot);
    Harness h;
    Session& s = h.session();
    // The three folders differ from each other, so a picker that opens in the wrong one fails the
    // comparison. They need not exist, as the scripted dialog just records the request.
    s.tables.SymbolTable[12] = "/nc/";
    s.tables.SymbolTable[13] = "/header/";
    s.boxes.Text1[3] = "/write/";
    s.boxes.Text2[10] = std::string("7");  // a literal trips GCC 12's -Wrestrict at -O3
    h.form1->RefreshMainWindow();
    QDir(h.dir.path()).mkdir("sub");
    const QString chosen = h.File("sub/a b.txt", "x");
    // The slot is to keep the folder of the chosen file with its closing separator: picking "sub/a
    // b.txt" under the test folder leaves the path up to and including "sub/".
    const std::string folderPart = Std(QDir::toNativeSeparators(h.dir.path() + "/sub/"));
    QDir(h.dir.path()).mkdir("empty");
    const QString emptyFolder = QDir::toNativeSeparators(h.dir.path() + "/empty/");
    h.dialogs.paths = {button == 4 ? emptyFolder : chosen};

    QTest::mouseClick(h.form1->command(button), Qt::LeftButton);
    QCOMPARE(h.dialogs.requests.size(), 1u);
    const OpenFileRequest& r = h.dialogs.requests[0];
    QCOMPARE(r.title, title);
    QCOMPARE(r.filter, filter);
    // The last case takes the row with -1, whose chooser opens in the write folder.
    QCOMPARE(Std(r.initialFolder), folderSlot == 12   ? std::string("/nc/")
                                   : folderSlot == 13 ? std::string("/header/")
                                                      : std::string("/write/"));
    // Buttons 1 to 4 fill boxes 0 to 3, so Command4 writes Text1(3), the write folder itself.
    const int box = button - 1;
    const std::string expected = button == 4 ? Std(emptyFolder) : Std(chosen);
    QCOMPARE(s.boxes.Text1[static_cast<std::size_t>(box)], expected);
    QCOMPARE(Std(h.form1->text1(box)->text()), expected);
    if (folderSlot >= 0)
      QCOMPARE(s.tables.SymbolTable[static_cast<std::size_t>(folderSlot)], folderPart);
    // Only a new NC program empties the machining time.
    QCOMPARE(h.form1->text2(10)->text(), button == 1 ? QString() : S("7"));
    QVERIFY(h.messages.shown.empty());
  }

  // Cancelling Command2 or Command3 while the box is filled asks whether to clear it: answer 6
  // clears, 7 keeps. An empty box, the NC program and the write folder are left as they are
  // without a question.
  void pickersCancelled_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("question");  // empty: nothing is asked
    QTest::addColumn<QString>("after");
    const QString header = S("先頭ファイルの表示を消去しますか？。");
    const QString footer = S("最後ファイルの表示を消去しますか？。");
    QTest::newRow("NC file kept") << 1 << S("/p.nc") << 6 << QString() << S("/p.nc");
    QTest::newRow("empty header") << 2 << QString() << 6 << QString() << QString();
    QTest::newRow("header kept") << 2 << S("/h.txt") << 7 << header << S("/h.txt");
    QTest::newRow("header cleared") << 2 << S("/h.txt") << 6 << header << QString();
    QTest::newRow("footer cleared") << 3 << S("/f.txt") << 6 << footer << QString();
    QTest::newRow("footer kept") << 3 << S("/f.txt") << 7 << footer << S("/f.txt");
    QTest::newRow("write folder kept") << 4 << S("/w/") << 6 << QString() << S("/w/");
  }
  void pickersCancelled() {
    QFETCH(int, button);
    QFETCH(QString, before);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QFETCH(QString, after);
    Harness h;
    Session& s = h.session();
    const std::size_t box = static_cast<std::size_t>(button - 1);
    s.boxes.Text1[box] = Std(before);
    s.boxes.Text2[10] = std::string("7");  // a literal trips GCC 12's -Wrestrict at -O3
    h.form1->RefreshMainWindow();
    // The answer is queued in every row, also where nothing should be asked. There the check that
    // no message was shown is what decides.
    h.messages.answers = {answer};
    // An empty path is how the scripted dialog reports a cancel.
    h.dialogs.paths = {QString()};
    QTest::mouseClick(h.form1->command(button), Qt::LeftButton);
    if (question.isEmpty()) {
      QVERIFY(h.messages.shown.empty());
    } else {
      QCOMPARE(h.messages.shown.size(), 1u);
      QCOMPARE(h.messages.shown[0].style, 4132);
      QCOMPARE(h.messages.shown[0].title, std::string("ケルモ"));
      QCOMPARE(h.messages.shown[0].text, Std(question));
    }
    QCOMPARE(h.form1->text1(button - 1)->text(), after);
    // A cancelled pick must leave the machining time alone, also for Command1, where a completed
    // pick would empty it.
    QCOMPARE(s.boxes.Text2[10], std::string("7"));
  }

  void headerAndFooterShareTheirFolder() {
    Harness h;
    Session& s = h.session();
    // Read before any pick, so that the last check can show the NC program's folder was not moved
    // by choosing a header.
    const std::string start = s.tables.SymbolTable[12];
    QDir(h.dir.path()).mkdir("parts");
    h.dialogs.paths = {h.File("parts/head.txt", "(HEAD)")};
    QTest::mouseClick(h.form1->command(2), Qt::LeftButton);
    // Both later pickers are cancelled, since just their starting folders matter. The requests are
    // numbered in click order: 0 the header, 1 the footer, 2 the NC program. The footer box is
    // empty, so its cancel raises no question.
    h.dialogs.paths = {QString(), QString()};
    QTest::mouseClick(h.form1->command(3), Qt::LeftButton);
    QTest::mouseClick(h.form1->command(1), Qt::LeftButton);
    QCOMPARE(h.dialogs.requests[1].initialFolder,
             QDir::toNativeSeparators(h.dir.path() + "/parts/"));
    QCOMPARE(Std(h.dialogs.requests[2].initialFolder), start);
  }

  // The rows follow the order of the checks: the editor is looked at before the box, so with both
  // empty the message is about the editor. A name that is not found and a lookup that fails are
  // told apart by style, 4096 against 4112, and the second puts the system's error text first.
  void editorLaunch_data() {
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("editor");  // "ok": an existing file
    QTest::addColumn<QString>("file");    // "ok": an existing file with blanks and shell characters
    QTest::addColumn<QString>("startError");
    QTest::addColumn<int>("style");  // 0: no message
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("starts");
    // A name of 300 characters is longer than common file systems allow in one path component, so
    // the lookup itself fails instead of reporting a missing file.
    const QString tooLong = QString(300, QLatin1Char('a'));
#ifdef _WIN32
    // Windows words its errors in the system's language, so the expected text is asked from the
    // same function instead of being written out.
    const QString tooLongText =
        QString::fromStdString(kerumo::WindowsErrorText(ERROR_FILENAME_EXCED_RANGE));
#else
    const QString tooLongText = S("File name too long");
#endif
    QTest::newRow("write folder, no editor")
        << 3 << QString() << QString() << QString() << 0 << QString() << false;
    QTest::newRow("no editor before the empty box")
        << 0 << QString() << QString() << QString() << 4112
        << S("エディタ名 が指定されていません。\r\nファイル名 を表示できません。") << false;
    QTest::newRow("editor missing")
        << 1 << S("/no/such/editor") << S("ok") << QString() << 4096
        << S("エディタ名 で指定したファイルが見つかりません。\r\n先頭ファイル を表示できません。")
        << false;
    // Messages are compared character by character. The blank after ファイル名 is a full-width one here
    // and a half-width one in the row without an editor, so the two texts cannot be merged.
    QTest::newRow("editor lookup error")
        << 0 << "/tmp/" + tooLong << S("ok") << QString() << 4112
        << tooLongText + S("\r\nエディタ名 で指定したファイルが見つかりません。\r\n"
                           "ファイル名　を表示できません。")
        << false;
    QTest::newRow("box empty") << 2 << S("ok") << QString() << QString() << 4112
                               << S("最後ファイル が入力されていません。\r\n選択し直して下さい。")
                               << false;
    QTest::newRow("file missing")
        << 0 << S("ok") << S("/no/such/file.nc") << QString() << 4096
        << S("ファイル名 で指定したファイルが見つかりません。\r\n選択し直して下さい。") << false;
    QTest::newRow("file lookup error")
        << 1 << S("ok") << "/tmp/" + tooLong << QString() << 4112
        << tooLongText + S("\r\n先頭ファイル で指定したファイルが見つかりません。\r\n"
                           "選択し直して下さい。")
        << false;
    QTest::newRow("started") << 0 << S("ok") << S("ok") << QString() << 0 << QString() << true;
    // The last column is true although the start fails: the starter records the attempt before the
    // error is reported, and the test checks its program and argument as well.
    QTest::newRow("start fails") << 0 << S("ok") << S("ok") << S("Permission denied") << 4112
                                 << S("Permission denied\r\nファイル名 "
                                      "で指定したファイルを指定した エディタ で表示できません。")
                                 << true;
  }
  void editorLaunch() {
    QFETCH(int, box);
    QFETCH(QString, editor);
    QFETCH(QString, file);
    QFETCH(QString, startError);
    QFETCH(int, style);
    QFETCH(QString, message);
    QFETCH(bool, starts);
    Harness h;
    Session& s = h.session();
    // "ok" stands for a file made in this test's own folder, which the _data function cannot name
    // because no Harness exists yet when it runs.
    const QString editorPath = editor == "ok" ? h.File("my editor", "#!/bin/sh\n") : editor;
    const QString filePath = file == "ok" ? h.File("a b $(x);c.nc", "%\r\n") : file;
    s.settings.EditorPath = Std(editorPath);
    s.boxes.Text1[static_cast<std::size_t>(box)] = Std(filePath);
    h.form1->RefreshMainWindow();
    // An empty text lets the start succeed; any other is returned as the reason it failed.
    h.starter.failWith = startError;
    ShowActive(h.form1.get());
    // The focus starts on a button, so finding it on the box at the end is owed to the
    // double-click and what it set off.
    h.form1->command(1)->setFocus();

    QTest::mouseDClick(h.form1->text1(box), Qt::LeftButton);
    if (style == 0) {
      QVERIFY(h.messages.shown.empty());
    } else {
      QCOMPARE(h.messages.shown.size(), 1u);
      QCOMPARE(h.messages.shown[0].style, style);
      QCOMPARE(h.messages.shown[0].title, std::string("ケルモ"));
      // A failed start names the editor first.
      if (!startError.isEmpty()) message = editorPath + "\r\n" + message;
      QCOMPARE(QString::fromStdString(h.messages.shown[0].text), message);
    }
    // A refusal must come before the starter is reached, so a row that shows a message about a
    // path also has to leave the list of starts empty.
    QCOMPARE(h.starter.starts.size(), starts ? 1u : 0u);
    if (starts) {
      // The editor gets the path as one argument, blanks and shell characters untouched.
      QCOMPARE(h.starter.starts[0].program, editorPath);
      QCOMPARE(h.starter.starts[0].arguments, QStringList{filePath});
    }
    // After a refusal about the box itself the focus goes to the box.
    const bool boxRefused = message.contains(S("選択し直して下さい。"));
    // This covers the empty box, the missing file and the failed file lookup, whose messages ask
    // for a new choice. Where the editor is at fault, the focus is not checked.
    if (boxRefused) QCOMPARE(QApplication::focusWidget(), h.form1->text1(box));
  }

  // A relative name starting with "-" reaches the editor absolute, never as an option.
  void editorGetsTheFileAbsolute() {
    Harness h;
    const QString previous = QDir::currentPath();
    // The current folder belongs to the whole process. It is put back before the first check,
    // because a failing check returns from the test at once and would leave the later tests in
    // this folder.
    QDir::setCurrent(h.dir.path());
    h.File("-x.nc", "%\r\n");
    h.session().boxes.Text1[0] = "-x.nc";
    h.form1->RefreshMainWindow();
    QTest::mouseDClick(h.form1->text1(0), Qt::LeftButton);
    QDir::setCurrent(previous);
    QVERIFY(h.messages.shown.empty());
    QCOMPARE(h.starter.starts.size(), 1u);
    QCOMPARE(h.starter.starts[0].arguments,
             QStringList{QDir::toNativeSeparators(h.dir.path() + "/-x.nc")});
  }

  // A machining time too wide for its box shows whole in a smaller font, and as a tooltip;
  // the box keeps its designed size.
  void valuesFitTheirBoxes_data() {
    QTest::addColumn<QString>("time");
    QTest::addColumn<bool>("smaller");
    QTest::newRow("short") << S("3") << false;
    QTest::newRow("seven digits") << S("1385827") << true;
    QTest::newRow("ten digits") << S("1234567890") << true;
  }
  void valuesFitTheirBoxes() {
    QFETCH(QString, time);
    QFETCH(bool, smaller);
    Harness h;
    TextBox* box = h.form1->text2(10);
    // Taken before the text changes, so the later comparison shows that the font gave way and not
    // the box.
    const QSize designed = box->size();
    h.session().boxes.Text2[10] = Std(time);
    h.form1->RefreshMainWindow();
    QCOMPARE(box->text(), time);
    QCOMPARE(box->size(), designed);
    QVERIFY(QFontMetrics(box->font()).horizontalAdvance(time) <= box->TextRoom());
    // 11.25 points is the designed size, so "smaller" is true exactly when the font had to shrink.
    // "3" keeps it, "1385827" does not. The value has an exact binary form, which allows the plain
    // comparison further down.
    QCOMPARE(box->font().pointSizeF() < 11.25, smaller);
    // The tooltip appears just when the font was reduced; a text that fits at the designed size
    // has none.
    QCOMPARE(box->toolTip(), smaller ? time : QString());
    // A shorter text later gets the designed font back.
    h.session().boxes.Text2[10] = std::string("1");  // a literal trips GCC 12 at -O3
    h.form1->RefreshMainWindow();
    QCOMPARE(box->font().pointSizeF(), 11.25);
  }

  // The listing comes to the front; its page question and report are asked over it.
  void listingComesToTheFront() {
    Harness h;
    // The same program gives 22 rows in listingAndSplitFromTheButtons, well above a limit of 10,
    // so building the listing stops to ask its page question.
    h.session().settings.AbsoRowLimit = 10;
    h.dialogs.paths = {h.Fixture("square_pocket.nc")};
    QTest::mouseClick(h.form1->command(1), Qt::LeftButton);
    ShowActive(h.form1.get());
    h.messages.answers = {6, 6};
    // As on a desktop: a box answered gives the activation back to its parent.
    // The command puts the listing where the main window is, frame and all; the page
    // question opens over the listing wherever it is then (here moved by the user).
    QRect listingPlaced, listingMoved, question;
    // The scripted boxes open no window of their own, so this hook builds a real one from the same
    // parent, text and style to learn where it would appear. The test on question keeps this to
    // the first page question; later messages merely hand the activation back.
    h.messages.onShow = [&](const test::ScriptedMessageBoxes::Shown& shown) {
      if (shown.style == kStyleQuestion && question.isNull()) {
        QWidget* listing = shown.parent->window();
        listingPlaced = listing->frameGeometry();
        // The move makes the listing's current place differ from its first one. Without it, a
        // question centred on a remembered position would pass as well.
        listing->move(listing->pos() + QPoint(150, 90));
        listingMoved = listing->frameGeometry();
        const auto box = QtMessageBoxes::Build(shown.parent, QString::fromStdString(shown.text),
                                               shown.style, QString::fromStdString(shown.title));
        // A modal box would block the listing while open. The hook must go on and close it, as the
        // answer comes from the queue.
        box->setWindowModality(Qt::NonModal);
        box->show();
        // The frame is read once the window is exposed, when its final place is known. If that
        // never happens, the rectangle stays null and the check after the click fails.
        if (QTest::qWaitForWindowExposed(box.get())) question = box->frameGeometry();
        box->close();
      }
      if (shown.parent) shown.parent->window()->activateWindow();
    };
    QTest::mouseClick(h.form1->command(9), Qt::LeftButton);
    Form4* form4 = h.form1->form4();
    QVERIFY(!h.messages.shown.empty());
    for (const auto& shown : h.messages.shown) QCOMPARE(shown.parent, form4);
    // Activation reaches the application through the event loop, so the check is repeated until it
    // holds or times out.
    QTRY_COMPARE(QApplication::activeWindow(), form4);
    QCOMPARE(listingPlaced.topLeft(), h.form1->frameGeometry().topLeft());
    QCOMPARE(listingPlaced.size(), QSize(TwipsToPxX(8000), TwipsToPxY(2900)));
    QVERIFY(!question.isNull());
    // Centred over the listing's current frame, not its first place 150 pixels off.
    const int off = (question.center() - listingMoved.center()).manhattanLength();
    // The distance adds the horizontal and vertical offsets. A question centred on the listing's
    // first place would be 150 + 90 = 240 off, far above the 40 allowed for frame and rounding
    // differences.
    QVERIFY2(listingMoved.contains(question.center()) && off < 40,
             qPrintable(QString::number(off)));
  }

  void realEditorGetsThePathAsOneArgument() {
    Harness h;
    // This test needs a real process, so it builds its own Form1 around this starter and borrows
    // just the scripted boxes and dialogs from the Harness. The starter is declared first because
    // the window is given its address and must be destroyed before it.
    QtProgramStarter starter;
#ifdef _WIN32
    // The stand-in editor writes what it was given into "seen" and ends well.
    const QString editor = h.dir.filePath("editor.exe");
    QVERIFY(QFile::copy(S(KERUMO_FAKE_EDITOR), editor));
    Form1 form1({&h.messages, &h.dialogs, &starter}, {h.session().boxes.Text1[3], Std(editor)});
#else
    Form1 form1({&h.messages, &h.dialogs, &starter},
                {h.session().boxes.Text1[3], Std(h.File("editor.sh",
                                                        "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" "
                                                        "> \"$(dirname \"$0\")/seen\"\n"))});
    // The script needs the execute permission to be started at all. Taking it away again further
    // down is what provokes the failed start.
    QFile::setPermissions(h.dir.filePath("editor.sh"), QFile::ReadOwner | QFile::ExeOwner);
#endif
    // If a shell ever read this name, "$(touch x)" would run and leave a file called "x". The test
    // checks that none appeared.
    const QString path = h.File("a b $(touch x);c.nc", "%\r\n");
    form1.session().boxes.Text1[0] = Std(path);
    form1.RefreshMainWindow();
    QTest::mouseDClick(form1.text1(0), Qt::LeftButton);
    QVERIFY(h.messages.shown.empty());
    QFile seen(h.dir.filePath("seen"));
    // The editor is a separate process, so its result is waited for, up to ten seconds. The size
    // is tested too because the file exists, still empty, before its contents are written.
    QTRY_VERIFY_WITH_TIMEOUT(seen.exists() && seen.size() > 0, 10000);
    seen.open(QIODevice::ReadOnly);
    // The number before the bar is the argument count: a path split at its blanks would give more
    // than 1 and a shortened first argument.
    QCOMPARE(QString::fromUtf8(seen.readAll()), "1|" + path);
    QVERIFY(!QFile::exists(h.dir.filePath("x")));

    // A file that cannot be run: the platform's description, then the message.
#ifdef _WIN32
    form1.session().settings.EditorPath = Std(h.File("editor.txt", "not a program"));
#else
    QFile::setPermissions(h.dir.filePath("editor.sh"), QFile::ReadOwner);
    form1.session().settings.EditorPath = Std(h.dir.filePath("editor.sh"));
#endif
    QTest::mouseDClick(form1.text1(0), Qt::LeftButton);
    QCOMPARE(h.messages.shown.size(), 1u);
    QCOMPARE(h.messages.shown[0].style, 4112);
    const std::string& text = h.messages.shown[0].text;
    const std::string tail =
        "\r\nファイル名 で指定したファイルを指定した エディタ で表示できません。";
    // The words of the system's error differ between platforms, so just the closing message is
    // compared, together with the demand that something longer than a line break stands before it.
    QVERIFY2(text.size() > tail.size() + 2 && text.ends_with(tail), text.c_str());
  }

  void exitQuestionClosesTheOtherWindowsWhateverTheAnswer() {
    Harness h;
    // The signal tells a real exit from a refused one: its count stays 0 after answer 7 and
    // becomes 1 after answer 6.
    QSignalSpy closed(h.form1.get(), &Form1::closed);
    h.form1->show();
    h.session().createdFiles->Show();
    h.session().createdFiles->SetText("作成ファイル");
    h.session().listing->Show();
    h.messages.answers = {7};
    QTest::mouseClick(h.form1->command(7), Qt::LeftButton);
    QCOMPARE(h.messages.shown.size(), 1u);
    QCOMPARE(h.messages.shown[0].text, std::string("ケルモを終了します。"));
    QCOMPARE(h.messages.shown[0].style, 4132);
    QVERIFY(h.form1->isVisible());
    QVERIFY(!h.form1->form3()->isVisible());
    QVERIFY(!h.form1->form4()->isVisible());
    QCOMPARE(h.session().createdFiles->Text(), std::string());  // closing unloads it
    QCOMPARE(closed.count(), 0);

    // Opened again because the first question has already closed it, so the second pass also has a
    // window to close.
    h.session().listing->Show();
    h.messages.answers = {6};
    // QWidget::close() returns true when the window accepted the close, so this line also shows
    // that answer 6 let it through. The message count goes to 2 because the list was not cleared
    // in between.
    QVERIFY(h.form1->close());  // the close box asks the same question
    QCOMPARE(h.messages.shown.size(), 2u);
    QVERIFY(!h.form1->isVisible());
    QVERIFY(!h.form1->form4()->isVisible());
    QCOMPARE(closed.count(), 1);
  }

  void settingsButtonTakesOffPendingMarks() {
    Harness h;
    Settings& s = h.session().settings;
    // A pending mark is a 2 on top of the saved choice. Opening the settings takes it off: 3
    // becomes 1 and 2 becomes 0, which the first two check boxes of Form2 then show as checked and
    // unchecked.
    s.HeadTailCharOption = 3;
    s.ProgramNumberCharOption = 2;
    h.form1->show();
    QTest::mouseClick(h.form1->command(8), Qt::LeftButton);
    QCOMPARE(s.HeadTailCharOption, 1);
    QCOMPARE(s.ProgramNumberCharOption, 0);
    QVERIFY(!h.form1->isVisible());
    // The pointer is tested first so that a window that was never created fails the check instead
    // of crashing the test.
    QVERIFY(h.form1->form2() && h.form1->form2()->isVisible());
    QVERIFY(h.form1->form2()->check1(0)->isChecked());
    QVERIFY(!h.form1->form2()->check1(1)->isChecked());
  }

  // The controls are found by object name, such as "Text1_0", so renaming one in the form breaks
  // its row. Positions are in twips, 1440 to the inch.
  void geometryAsDesigned_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("twips");
    QTest::newRow("Text1(0)") << S("Text1_0") << QRect(1320, 120, 4695, 330);
    QTest::newRow("Command1") << S("Command1") << QRect(6120, 120, 1095, 375);
    QTest::newRow("Command5") << S("Command5") << QRect(120, 2520, 1815, 375);
    QTest::newRow("Text2(10)") << S("Text2_10") << QRect(3600, 2520, 855, 330);
    QTest::newRow("Command8") << S("Command8") << QRect(5040, 2520, 1575, 375);
    QTest::newRow("Label1(5)") << S("Label1_5") << QRect(1320, 3120, 2175, 255);
    QTest::newRow("Label1(9)") << S("Label1_9") << QRect(120, 4200, 1335, 255);
    QTest::newRow("Text2(9)") << S("Text2_9") << QRect(6360, 4680, 855, 330);
  }
  void geometryAsDesigned() {
    QFETCH(QString, control);
    QFETCH(QRect, twips);
    Harness h;
    auto* w = h.form1->findChild<QWidget*>(control);
    QVERIFY(w);
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
    // At 96 dpi a pixel is 15 twips: Command1 at 6120, 120 with 1095 by 375 twips becomes 408, 8
    // with 73 by 25 pixels. Position and size are rounded separately, so a layout that rounds the
    // right edge instead could differ by a pixel.
    auto px = [&](int t) { return qRound(t * dpi / 1440.0); };
    QCOMPARE(w->geometry(),
             QRect(px(twips.x()), px(twips.y()), px(twips.width()), px(twips.height())));
    // The window: 7500 by 5700 twips outside, centred on the screen.
    h.form1->show();
    // The frame around a window is known only after the window system has placed it, so the outer
    // size is waited for. At 96 dpi it is 500 by 380 pixels.
    QTRY_COMPARE(h.form1->frameGeometry().size(), QSize(px(7500), px(5700)));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect outer = h.form1->frameGeometry();
    // One pixel of slack covers the half pixel lost when the space left over is odd.
    QVERIFY(qAbs(outer.x() - (screen.width() - outer.width()) / 2) <= 1);
    QVERIFY(qAbs(outer.y() - (screen.height() - outer.height()) / 2) <= 1);
  }

  void looksAndFonts() {
    Harness h;
    Form1& f = *h.form1;
    QCOMPARE(f.windowTitle(), S("ケルモ"));
    QVERIFY(!(f.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    // Equal limits are what keep the window from being resized.
    QCOMPARE(f.minimumSize(), f.maximumSize());
    QCOMPARE(f.palette().color(QPalette::Window), QColor(128, 128, 128));
    QVERIFY(!f.windowIcon().isNull());
    QVERIFY(f.text1(0)->isReadOnly());
    QCOMPARE(f.text1(0)->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    QCOMPARE(f.text1(0)->palette().color(QPalette::Base), QColor(192, 192, 192));
    QVERIFY(f.text2(10)->isReadOnly());
    QCOMPARE(f.text2(10)->alignment(), Qt::AlignCenter);
    QVERIFY(!f.text2(0)->isReadOnly());
    QCOMPARE(f.text2(0)->alignment(), Qt::AlignCenter);
    QCOMPARE(f.label1(0)->palette().color(QPalette::WindowText), QColor(Qt::white));
    QVERIFY(f.label1(0)->alignment() & Qt::AlignRight);
    QCOMPARE(f.command(5)->text(), S("加工時間計算(&K)"));
    QCOMPARE(f.label1(5)->text(), S("分割時間 単位 分(&B):"));
    QCOMPARE(f.text1(3)->text(), QString::fromStdString(h.session().boxes.Text1[3]));
    QCOMPARE(f.text2(1)->text(), S("5000"));
    // The Windows fonts by name, drawn with the IPA fonts.
    QCOMPARE(f.command(5)->font().family(), S("ＭＳ Ｐゴシック"));
    // QFont::family() returns the name that was asked for, whatever is drawn. QFontInfo below
    // tells the font really used, so both are needed to show that the substitution works.
    QCOMPARE(f.label1(0)->font().family(), S("ＭＳ Ｐ明朝"));
    QCOMPARE(f.text2(0)->font().pointSizeF(), 11.25);
#ifdef _WIN32
    // Windows names a font in the system's language ("IPA Pゴシック" on a Japanese one).
    QCOMPARE(QFontInfo(f.command(5)->font()).family(), QFontInfo(QFont(S("IPAPGothic"))).family());
    QCOMPARE(QFontInfo(f.text1(0)->font()).family(), QFontInfo(QFont(S("IPAPMincho"))).family());
    // If neither IPA font could be found, both sides of the two lines above could fall back to the
    // same font and still agree. Gothic and Mincho differing rules that out.
    QVERIFY(QFontInfo(f.command(5)->font()).family() != QFontInfo(f.text1(0)->font()).family());
#else
    QCOMPARE(QFontInfo(f.command(5)->font()).family(), S("IPAPGothic"));
    QCOMPARE(QFontInfo(f.text1(0)->font()).family(), S("IPAPMincho"));
#endif
  }

  void tabOrderAccessKeysAndSelectAll() {
    Harness h;
    Form1& f = *h.form1;
    ShowActive(&f);
    // Read-only boxes are tab stops too, and Text2(10) stands between the time command and the
    // split time. A control added to the form needs its place in this list.
    QWidget* expected[] = {f.text1(0),   f.command(1), f.text1(1),   f.command(2), f.text1(2),
                           f.command(3), f.text1(3),   f.command(4), f.command(5), f.text2(10),
                           f.text2(0),   f.text2(1),   f.text2(2),   f.text2(3),   f.text2(4),
                           f.text2(5),   f.text2(6),   f.text2(7),   f.text2(8),   f.text2(9),
                           f.command(6), f.command(7), f.command(8), f.command(9)};
    f.text1(0)->setFocus();
    for (QWidget* w : expected) {
      QCOMPARE(QApplication::focusWidget(), w);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // One more Tab after the last button has to lead round to the first box.
    QCOMPARE(QApplication::focusWidget(), f.text1(0));

    // Alt+1 moves to program number 1 and selects its text; typing replaces it.
    QTest::keyClick(&f, Qt::Key_1, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), f.text2(1));
    QCOMPARE(f.text2(1)->selectedText(), S("5000"));
    QTest::keyClicks(f.text2(1), "6000");
    QCOMPARE(h.session().boxes.Text2[1], std::string("6000"));
    QTest::keyClick(&f, Qt::Key_B, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), f.text2(0));
    // A path box selects its whole text too.
    f.text1(3)->setFocus();
    QCOMPARE(f.text1(3)->selectedText(), f.text1(3)->text());
  }

  void splitRefusalFocusesTheBox() {
    Harness h;
    ShowActive(h.form1.get());
    h.dialogs.paths = {h.Fixture("square_pocket.nc")};
    QTest::mouseClick(h.form1->command(1), Qt::LeftButton);
    QTest::keyClick(h.form1.get(), Qt::Key_2, Qt::AltModifier);
    QTest::keyClicks(h.form1->text2(2), "5001");
    QTest::keyClick(h.form1.get(), Qt::Key_3, Qt::AltModifier);
    QTest::keyClicks(h.form1->text2(3), "5001");
    // The focus is moved off the boxes before the command runs, so that finding it on Text2(3)
    // afterwards is the work of the refusal.
    h.form1->command(6)->setFocus();
    QTest::keyClick(h.form1.get(), Qt::Key_J, Qt::AltModifier);
    QTRY_COMPARE(h.messages.shown.size(), 1u);  // an access key clicks a moment later
    QCOMPARE(h.messages.shown[0].text,
             std::string("プロ番号２と プロ番号３が同じになっています。\r\n"
                         "入力し直して下さい。ファイルの分割はできません。"));
    QCOMPARE(QApplication::focusWidget(), h.form1->text2(3));
    // The second of the two equal numbers is the one to correct, and it is selected so that typing
    // replaces it.
    QCOMPARE(h.form1->text2(3)->selectedText(), S("5001"));
  }

  // A result window behind the main window stays there when the next command is refused;
  // the box the refusal names keeps the focus.
  void aRefusalLeavesTheWindowsAsTheyWere_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("message");
    QTest::newRow("split, file exists")
        << 6 << S("Text2_1") << S("プロ番号１ で指定したファイルがすでにあります。");
    QTest::newRow("listing, program moved away")
        << 9 << S("Command9") << S("ファイル名 で指定したファイルが見つかりません。");
  }
  void aRefusalLeavesTheWindowsAsTheyWere() {
    QFETCH(int, command);
    QFETCH(QString, focus);
    QFETCH(QString, message);
    Harness h;
    Form1& f = *h.form1;
    const QString program = h.Fixture("square_pocket.nc");
    h.dialogs.paths = {program};
    QTest::mouseClick(f.command(1), Qt::LeftButton);
    ShowActive(&f);
    QTest::keyClicks(f.text2(0), "1");
    QTest::mouseClick(f.command(command), Qt::LeftButton);
    // The cast is needed because the two branches are pointers to different classes, and the
    // conditional operator finds no common type for them by itself.
    QWidget* result = command == 6 ? static_cast<QWidget*>(f.form3()) : f.form4();
    // Waiting until the result window is active lets the activation of the first run arrive now,
    // before the watch is set.
    QTRY_COMPARE(QApplication::activeWindow(), result);
    // The user goes back to the main window, the result window stays open behind it.
    ShowActive(&f);
    // The split needs no such step: its first run has already written the file for program number
    // 1, so running it again is refused.
    if (command == 9) QFile::rename(program, program + ".moved");
    FrontWatch watch(result);
    h.messages.shown.clear();
    QTest::mouseClick(f.command(command), Qt::LeftButton);
    QCOMPARE(h.messages.shown.size(), 1u);
    QVERIFY2(S(h.messages.shown[0].text.c_str()).contains(message),
             h.messages.shown[0].text.c_str());
    QVERIFY(result->isVisible());
    // A raise or activation may still be queued when the click returns. Delivering the waiting
    // events first makes a count of 0 mean something.
    QApplication::processEvents();
    QCOMPARE(watch.raised, 0);
    QCOMPARE(QApplication::activeWindow(), &f);
    QWidget* box = f.findChild<QWidget*>(focus);
    QCOMPARE(QApplication::focusWidget(), box);
    QVERIFY(box->isVisible());
  }

  // A second split adds its log under the first: the box shows it from its start, and every
  // file's figures without scrolling sideways, however deep the write folder.
  void aSecondLogIsShownFromItsStart() {
    Harness h;
    Form1& f = *h.form1;
    const QString deep = h.dir.filePath(S("工場/第二工場/マシニングセンタ/分割したプログラム"));
    QVERIFY(QDir().mkpath(deep));
    h.session().boxes.Text1[3] = Std(QDir::toNativeSeparators(deep + "/"));
    h.dialogs.paths = {h.Fixture("square_pocket.nc")};
    QTest::mouseClick(f.command(1), Qt::LeftButton);
    ShowActive(&f);
    f.text2(0)->setText(S("1"));
    LogBox* box = f.form3()->text1();
    // Each round uses another program number, because a number whose file exists would be refused.
    // The log grows by one block each time, so the later rounds have more to scroll past.
    for (const char* first : {"5000", "6000", "7000"}) {
      f.text2(1)->setText(S(first));
      QTest::mouseClick(f.command(6), Qt::LeftButton);
      QVERIFY(h.messages.shown.empty());
      // Every log opens with the same heading, so the last line equal to it is the start of the
      // newest one.
      QTextBlock last;
      for (QTextBlock b = box->document()->begin(); b.isValid(); b = b.next())
        if (b.text() == S("作成ファイル")) last = b;
      // The new log's first line in view, at the top unless the box cannot scroll so far.
      const QRect at = box->cursorRect(QTextCursor(last));
      QVERIFY(box->viewport()->rect().contains(at));
      QScrollBar* down = box->verticalScrollBar();
      QVERIFY(at.top() < box->fontMetrics().height() || down->value() == down->maximum());
      // The line under the heading names the first file. ShownLine gives the text as displayed,
      // where a deep folder may be shortened, but the file name and the machining time after it
      // must survive.
      QVERIFY(
          box->ShownLine(last.blockNumber() + 1).contains(S("O") + S(first) + S(".nc　加工時間 ")));
      QCOMPARE(box->horizontalScrollBar()->maximum(), 0);
    }
    // While everything fits, the scroll bar's value and maximum are both 0 and the check in the
    // loop passes without proof. This shows that the box did have to scroll.
    QVERIFY(box->verticalScrollBar()->value() > 0);
  }

  void listingAndSplitFromTheButtons() {
    Harness h;
    const QString program = h.Fixture("square_pocket.nc");
    h.dialogs.paths = {program};
    QTest::mouseClick(h.form1->command(1), Qt::LeftButton);
    h.form1->show();

    QTest::mouseClick(h.form1->command(9), Qt::LeftButton);
    Form4* form4 = h.form1->form4();
    QVERIFY(form4->isVisible());
    QCOMPARE(form4->windowTitle(), S("アブソ-ケルモ　") + program);
    // The rows run from 0 to 21: row 0 holds the column headings and row 21 the program's closing
    // "%".
    QCOMPARE(form4->Rows(), 22);
    QCOMPARE(form4->Cell(0, 5), std::string("半径"));
    QCOMPARE(form4->Cell(21, 1), std::string("%"));
    QCOMPARE(h.messages.shown.back().style, 4160);
    // Command5 was not pressed here, and picking the program empties this box, so the listing must
    // have filled in the machining time itself.
    QCOMPARE(h.form1->text2(10)->text(), S("3"));

    // Split time 1 minute: the files go into the write folder, the log into Form3.
    h.messages.shown.clear();
    QTest::keyClicks(h.form1->text2(0), "1");
    QTest::mouseClick(h.form1->command(6), Qt::LeftButton);
    Form3* form3 = h.form1->form3();
    QVERIFY(form3->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), form3);
    const std::string log = form3->Text();
    QVERIFY2(log.starts_with("作成ファイル\r\n　" + h.session().boxes.Text1[3] + "O5000.nc"),
             log.c_str());
    QVERIFY(QFile::exists(h.dir.filePath("O5000.nc")));
    // The box shows the log line by line; a folder too long for the box shortened.
    const QStringList lines = QString::fromStdString(log).split("\r\n");
    QCOMPARE(form3->text1()->document()->blockCount(), lines.size());
    // FullLine gives a line as it stands in the log, even where the box displays it shortened, so
    // it has to match the stored text exactly.
    for (int i = 0; i < lines.size(); ++i) QCOMPARE(form3->text1()->FullLine(i), lines[i]);
    QVERIFY(h.messages.shown.empty());
  }

  // An input method commits "５０００" and "３"; the program-number box turns half-width
  // when it loses the focus, the split-time box when the command reads it.
  void fullWidthDigitsAreTakenHalfWidth() {
    Harness h;
    ShowActive(h.form1.get());
    h.dialogs.paths = {h.Fixture("square_pocket.nc")};
    QTest::mouseClick(h.form1->command(1), Qt::LeftButton);
    // keyClicks types keys one by one, whereas an input method delivers finished text in one
    // event, which is what is sent here. Selecting all first makes it replace the old value.
    auto commit = [](TextBox* box, const QString& text) {
      box->setFocus(Qt::TabFocusReason);
      QVERIFY(box->hasFocus());
      box->selectAll();
      QInputMethodEvent event;
      event.setCommitString(text);
      QApplication::sendEvent(box, &event);
      QCOMPARE(box->text(), text);
    };
    commit(h.form1->text2(1), S("５０００"));
    commit(h.form1->text2(0), S("３"));
    // Focusing the split-time box for the second commit took the focus from this one, and that is
    // what turned its digits half-width.
    QCOMPARE(h.form1->text2(1)->text(), S("5000"));
    QCOMPARE(h.session().boxes.Text2[1], std::string("5000"));
    QCOMPARE(h.form1->text2(0)->text(), S("３"));  // still in the box

    // click() does not move the focus as a mouse press might, so the conversion seen next comes
    // from the command reading the box and not from the box losing the focus.
    h.form1->command(6)->click();  // the focus stays in the split-time box
    QVERIFY2(h.messages.shown.empty(),
             h.messages.shown.empty() ? "" : h.messages.shown[0].text.c_str());
    QCOMPARE(h.form1->text2(0)->text(), S("3"));
    QCOMPARE(h.session().boxes.Text2[0], std::string("3"));
    QVERIFY(QFile::exists(h.dir.filePath("O5000.nc")));
    QVERIFY(h.form1->form3()->Text().find(h.session().boxes.Text1[3] + "O5000.nc") !=
            std::string::npos);
  }

 private:
};

// Supplies main() with a QApplication and runs the slots above. The moc file has to be included
// after the class because Q_OBJECT is used in a source file, not a header.
QTEST_MAIN(Form1Test)
#include "form1_test.moc"
