// SPDX-License-Identifier: MIT
// The Qt message boxes and the file dialog as the windows set them up.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include "ui/look.h"
#include "ui/qt_services.h"

using namespace kerumo::ui;

namespace {
QString S(const char* utf8) { return QString::fromUtf8(utf8); }
}  // namespace

// Qt Test runs a slot once for each row of the slot with the same name plus _data, and QFETCH
// finds a column by the variable's name and type, so both must match addColumn.
class ServicesTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { PrepareApplication(*qobject_cast<QApplication*>(qApp)); }

  void messageBoxStyles_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("icon");
    QTest::addColumn<bool>("yesNo");
    QTest::newRow("fault") << 4112 << int(QMessageBox::Critical) << false;
    QTest::newRow("plain") << 4096 << int(QMessageBox::NoIcon) << false;
    QTest::newRow("question") << 4132 << int(QMessageBox::Question) << true;
    // 4116 is 4112 plus 4: the icon stays Critical while the OK button gives way to Yes and No.
    QTest::newRow("discard") << 4116 << int(QMessageBox::Critical) << true;
    QTest::newRow("report") << 4160 << int(QMessageBox::Information) << false;
  }
  void messageBoxStyles() {
    QFETCH(int, style);
    QFETCH(int, icon);
    QFETCH(bool, yesNo);
    // The text mixes a CR LF pair with a lone CR; each must become one line feed, so the pair may
    // not leave an empty line.
    auto box = QtMessageBoxes::Build(nullptr, S("1行目\r\n2行目\r3行目"), style, S("設定-ケルモ"));
    QCOMPARE(int(box->icon()), icon);
    QCOMPARE(box->standardButtons(), yesNo ? QMessageBox::Yes | QMessageBox::No
                                           : QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(box->windowModality(), Qt::ApplicationModal);
    QCOMPARE(box->windowTitle(), S("設定-ケルモ"));
    QCOMPARE(box->text(), S("1行目\n2行目\n3行目"));
    // Plain text keeps Qt from reading anything in a message, such as a file name with angle
    // brackets, as markup.
    QCOMPARE(box->textFormat(), Qt::PlainText);
  }

  void answersAsNumbers_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("answer");
    // The callers work with these numbers, not with Qt's button values; the scripted message boxes
    // return the same 1 for OK and 6 for Yes.
    QTest::newRow("OK") << 4112 << int(QMessageBox::Ok) << 1;
    QTest::newRow("Yes") << 4132 << int(QMessageBox::Yes) << 6;
    QTest::newRow("No") << 4116 << int(QMessageBox::No) << 7;
  }
  void answersAsNumbers() {
    QFETCH(int, style);
    QFETCH(int, button);
    QFETCH(int, answer);
    QtMessageBoxes boxes;
    // Clicks the button of the box once it is open, and sees what pointer it shows.
    Qt::CursorShape pointer = Qt::BlankCursor;
    // Queued before Show, which does not return until the box is closed. The captured locals stay
    // alive because Show is called from this same function.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box);
      // Read before the click, as the click ends the box and with it the pointer set for it.
      pointer = QApplication::overrideCursor()->shape();
      box->button(QMessageBox::StandardButton(button))->click();
    });
    QApplication::setOverrideCursor(Qt::WaitCursor);  // in the middle of a run
    QCOMPARE(boxes.Show(nullptr, S("ケルモを終了します。"), style, S("ケルモ")), answer);
    QCOMPARE(pointer, Qt::ArrowCursor);
    // Override cursors form a stack: the wait cursor is pushed here, Show puts the arrow over it
    // and must take it off again, leaving the wait cursor on top for the restore below.
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QApplication::restoreOverrideCursor();
  }

  void fileDialogSetUp() {
    OpenFileRequest request;
    request.title = S("加工データを指定-ケルモ");
    // Labels and patterns alternate between the bars, so these six parts make three filters. The
    // pattern *.* is expected back as *, since Qt would match *.* only against names with a dot.
    request.filter = S("加工ﾃﾞｰﾀ(*.nc)|*.nc|先頭･最後ﾌｧｲﾙ(*.txt)|*.txt|すべてのﾌｧｲﾙ(*.*)|*.*");
    request.initialFolder = QDir::tempPath();
    QFileDialog dialog;
    QtFileDialogs::Configure(dialog, request);
    QCOMPARE(dialog.windowTitle(), request.title);
    QCOMPARE(dialog.nameFilters(),
             QStringList({S("加工ﾃﾞｰﾀ(*.nc) (*.nc)"), S("先頭･最後ﾌｧｲﾙ(*.txt) (*.txt)"),
                          S("すべてのﾌｧｲﾙ(*.*) (*)")}));
    QCOMPARE(dialog.selectedNameFilter(), S("加工ﾃﾞｰﾀ(*.nc)"));  // shown without the details
    QCOMPARE(dialog.fileMode(), QFileDialog::ExistingFile);
    QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptOpen);
    QVERIFY(dialog.testOption(QFileDialog::DontResolveSymlinks));
    // Canonical paths on both sides, because the temporary folder may be reached through a
    // symbolic link.
    QCOMPARE(QDir(dialog.directory()).canonicalPath(), QDir(QDir::tempPath()).canonicalPath());
    // The type list shows the labels as they are.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // This object name belongs to Qt's own widget dialog, so the box can be found only once the
    // native dialog is turned off.
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types);
    QCOMPARE(types->itemText(0), S("加工ﾃﾞｰﾀ(*.nc)"));
    QCOMPARE(types->currentIndex(), 0);
  }

  // The list names the program's files and folders in Japanese, each column as wide as
  // its texts, the names taking what is left, at the size the dialog opens with and wider.
  void fileListInJapaneseAndInFull() {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(S("サブフォルダ"));
    const QStringList names = {S("O5000.nc"), S("先頭.txt"), S("報告書.odt")};
    for (const QString& name : names) {
      QFile file(dir.filePath(name));
      QVERIFY(file.open(QIODevice::WriteOnly));
      // The sizes differ, 5000 bytes against 12, so the size column has texts of unlike width; the
      // 12 is also read back below.
      file.write(QByteArray(name == names[0] ? 5000 : 12, 'G'));
    }
    OpenFileRequest request;
    request.title = S("加工データを指定-ケルモ");
    request.filter = S("すべてのﾌｧｲﾙ(*.*)|*.*");
    request.initialFolder = dir.path();
    // The two extensions fit names[0] and names[1], whose types are checked word for word below;
    // names[2] has neither, so its type only has to be non-empty.
    request.dataExtension = S("nc");
    request.fileExtension = S("txt");
    QFileDialog dialog;
    QtFileDialogs::Configure(dialog, request);
    // A larger font than Qt's defaults were made for, as on many desktops.
    QFont font = dialog.font();
    font.setPointSizeF(font.pointSizeF() * 1.5);
    dialog.setFont(font);
    dialog.setWindowModality(Qt::NonModal);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* tree = dialog.findChild<QTreeView*>(S("treeView"));
    QVERIFY(tree);
    QAbstractItemModel* model = tree->model();
    // Gives the row of a name, or -1 while it is not listed. Qt's file model reads the folder in
    // the background, hence the polling below.
    auto row = [&](const QString& name) {
      const QModelIndex root = tree->rootIndex();
      for (int r = 0; r < model->rowCount(root); ++r)
        if (model->index(r, 0, root).data().toString() == name) return r;
      return -1;
    };
    QTRY_VERIFY(row(names[2]) >= 0 && row(S("サブフォルダ")) >= 0);
    // Looks the row up anew at each call, since rows can shift as the list fills. An unlisted name
    // gives an invalid index and so an empty text.
    auto cell = [&](const QString& name, int column) {
      return model->index(row(name), column, tree->rootIndex()).data().toString();
    };
    QCOMPARE(cell(S("サブフォルダ"), 2), S("フォルダ"));
    QCOMPARE(cell(names[0], 2), S("NCプログラム"));
    QCOMPARE(cell(names[1], 2), S("テキスト"));
    QCOMPARE(cell(names[1], 1), S("12 バイト"));
    QVERIFY(!cell(names[2], 2).isEmpty());
    // The widest text of a column, header included.
    auto widest = [&](int column) {
      // The header is measured in its own font, which need not be that of the rows.
      int most = tree->header()->fontMetrics().horizontalAdvance(
          model->headerData(column, Qt::Horizontal).toString());
      for (int r = 0; r < model->rowCount(tree->rootIndex()); ++r)
        most = std::max(most, tree->fontMetrics().horizontalAdvance(
                                  model->index(r, column, tree->rootIndex()).data().toString()));
      return most;
    };
    // Both widths are worked out before the first resize, so the second is the opening width plus
    // 300, not a growing one.
    for (int width : {dialog.width(), dialog.width() + 300}) {
      dialog.resize(width, dialog.height());
      // Polls one column until the layout has caught up with the resize; the four columns are then
      // checked without waiting. Strictly greater, because a section needs some margin beside its
      // text.
      QTRY_VERIFY(tree->header()->sectionSize(2) > widest(2));
      for (int column = 0; column <= 3; ++column)
        QVERIFY2(tree->header()->sectionSize(column) > widest(column),
                 qPrintable(QString::number(column)));
      // A maximum of 0 means there is nothing to scroll sideways: the columns fit the view
      // together.
      QCOMPARE(tree->horizontalScrollBar()->maximum(), 0);
    }
  }

  // Qt's own texts in Japanese though the locale is C (set in main below).
  void japaneseTextsWhateverTheLocale() {
    QCOMPARE(qgetenv("LANG"), QByteArray("C.UTF-8"));
    auto box = QtMessageBoxes::Build(nullptr, S("?"), 4132, S("ケルモ"));
    QCOMPARE(box->button(QMessageBox::Yes)->text(), S("はい(&Y)"));
    QCOMPARE(box->button(QMessageBox::No)->text(), S("いいえ(&N)"));
    QFileDialog dialog;
    QtFileDialogs::Configure(dialog, OpenFileRequest{});
    // Qt's translations reach only its own dialog, not one drawn by the desktop.
    QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));
    auto* cancel = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel);
    QCOMPARE(cancel->text(), S("キャンセル"));
    // QLocale() is the program's default locale, while the date check further down asks
    // QLocale::system(), which is a separate setting.
    QCOMPARE(QLocale().language(), QLocale::Japanese);
#ifdef _WIN32
    QSKIP(
        "Windows takes the dialogs' date format from its regional settings, not from the "
        "environment: a Japanese Windows shows 2026/12/20, Wine here its own locale's");
#endif
    // The file dialog's dates follow the system locale.
    QCOMPARE(QLocale::system().toString(QDate(2026, 12, 20), QLocale::ShortFormat),
             S("2026/12/20"));
  }

  // The folder chooser takes an empty folder and gives it with its trailing separator.
  void folderChooserTakesAnEmptyFolder() {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(S("空"));
    const QString empty = dir.filePath(S("空"));
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      QCOMPARE(dialog->windowTitle(), S("書き込みフォルダを指定-ケルモ"));
      QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
      QVERIFY(dialog->testOption(QFileDialog::ShowDirsOnly));
      dialog->selectFile(empty);
      // accept is protected in QFileDialog, so it is called by name through the meta-object.
      QMetaObject::invokeMethod(dialog, "accept");
    });
    QtFileDialogs dialogs;
    // GetFolder is given a folder ending in a slash, and the chosen one must come back with
    // exactly one separator at its end.
    QCOMPARE(dialogs.GetFolder(nullptr, S("書き込みフォルダを指定-ケルモ"), dir.path() + "/"),
             QDir::toNativeSeparators(empty) + QDir::separator());
  }

  // A program that ends at once with an error is reported with what it wrote; one that
  // ends well, or goes on, is not.
  void starterReportsAQuickFailure_data() {
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("started");
    QTest::addColumn<QString>("error");
#ifdef _WIN32
    // The stand-in editor's lines: error output, exit status, milliseconds before it ends.
    QTest::newRow("no handler") << QByteArray("no method available for opening\n3\n") << false
                                << S("no method available for opening");
    QTest::newRow("silent failure") << QByteArray("\n4\n") << false << S("終了コード 4");
    QTest::newRow("ends well") << QByteArray("warning\n0\n") << true << QString();
    // The status is a failure, but it comes after 12000 ms, past the 6000 ms the starter is given
    // below, so the start still counts as good.
    QTest::newRow("goes on") << QByteArray("\n1\n12000") << true << QString();
#else
    QTest::newRow("no handler") << QByteArray("echo 'no method available for opening' >&2; exit 3")
                                << false << S("no method available for opening");
    QTest::newRow("silent failure") << QByteArray("exit 4") << false << S("終了コード 4");
    // Error output alone is no failure: with exit status 0 the warning is dropped and the error
    // stays empty.
    QTest::newRow("ends well") << QByteArray("echo warning >&2; exit 0") << true << QString();
    // Three seconds outlast the starter's usual second of waiting.
    QTest::newRow("goes on") << QByteArray("sleep 3") << true << QString();
#endif
  }
  void starterReportsAQuickFailure() {
    QFETCH(QByteArray, script);
    QFETCH(bool, started);
    QFETCH(QString, error);
    QTemporaryDir dir;
#ifdef _WIN32
    const QString editor = dir.filePath(S("editor.exe"));
    QVERIFY(QFile::copy(S(KERUMO_FAKE_EDITOR), editor));
    QFile f(dir.filePath(S("editor.txt")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(script);
    f.close();
#else
    const QString editor = dir.filePath(S("editor"));
    QFile f(editor);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + script + "\n");
    f.close();
    // A new file is not executable, and the owner needs the read right too, because the shell
    // opens the script to run it.
    f.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
#endif
#ifdef _WIN32
    // Wine can take more than the usual second to start the stand-in and see it end.
    QtProgramStarter starter(6000);
#else
    QtProgramStarter starter;
#endif
    QString reported;
    QCOMPARE(starter.StartDetached(editor, {dir.filePath(S("a.nc"))}, reported), started);
    QCOMPARE(reported, error);
  }

  void nameFiltersOfJoinedPairs() {
    QCOMPARE(QtFileDialogs::NameFilters(S("実行ﾌｧｲﾙ(*.exe)|*.exe|すべてのﾌｧｲﾙ(*.*)|*.*")),
             QStringList({S("実行ﾌｧｲﾙ(*.exe) (*.exe)"), S("すべてのﾌｧｲﾙ(*.*) (*)")}));
    // Patterns parted by semicolons must come out parted by spaces, the form Qt expects inside the
    // brackets.
    QCOMPARE(QtFileDialogs::NameFilters(S("Text|*.txt;*.doc")),
             QStringList({S("Text (*.txt *.doc)")}));
    // An empty string gives no filter at all, not a list with one blank entry.
    QCOMPARE(QtFileDialogs::NameFilters(QString()), QStringList());
  }
};

// Written out instead of QTEST_MAIN because the environment has to be settled before QApplication
// is constructed, when Qt takes up its locale.
int main(int argc, char** argv) {
  // As on a machine whose locale is not Japanese.
  qputenv("LANG", "C.UTF-8");
  // LC_ALL outranks LANG and LANGUAGE can override the message language, so a value left by the
  // caller would undo the setting above.
  qunsetenv("LC_ALL");
  qunsetenv("LANGUAGE");
  PrepareEnvironment();
  QApplication app(argc, argv);
  ServicesTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "services_test.moc"
