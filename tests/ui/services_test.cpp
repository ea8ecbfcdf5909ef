// The Qt message boxes and the file dialog as the windows set them up.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QTimer>
#include <QtTest>

#include "ui/look.h"
#include "ui/qt_services.h"

using namespace kerumo::ui;

namespace {
QString S(const char* utf8) { return QString::fromUtf8(utf8); }
}  // namespace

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
    QTest::newRow("discard") << 4116 << int(QMessageBox::Critical) << true;
    QTest::newRow("report") << 4160 << int(QMessageBox::Information) << false;
  }
  void messageBoxStyles() {
    QFETCH(int, style);
    QFETCH(int, icon);
    QFETCH(bool, yesNo);
    auto box = QtMessageBoxes::Build(nullptr, S("1行目\r\n2行目\r3行目"), style, S("設定-ケルモ"));
    QCOMPARE(int(box->icon()), icon);
    QCOMPARE(box->standardButtons(), yesNo ? QMessageBox::Yes | QMessageBox::No
                                           : QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(box->windowModality(), Qt::ApplicationModal);
    QCOMPARE(box->windowTitle(), S("設定-ケルモ"));
    QCOMPARE(box->text(), S("1行目\n2行目\n3行目"));
    QCOMPARE(box->textFormat(), Qt::PlainText);
  }

  void answersAsNumbers_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("answer");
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
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box);
      pointer = QApplication::overrideCursor()->shape();
      box->button(QMessageBox::StandardButton(button))->click();
    });
    QApplication::setOverrideCursor(Qt::WaitCursor);  // in the middle of a run
    QCOMPARE(boxes.Show(nullptr, S("ケルモを終了します。"), style, S("ケルモ")), answer);
    QCOMPARE(pointer, Qt::ArrowCursor);
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QApplication::restoreOverrideCursor();
  }

  void fileDialogSetUp() {
    OpenFileRequest request;
    request.title = S("加工データを指定-ケルモ");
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
    QCOMPARE(QDir(dialog.directory()).canonicalPath(), QDir(QDir::tempPath()).canonicalPath());
    // The type list shows the labels as they are.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types);
    QCOMPARE(types->itemText(0), S("加工ﾃﾞｰﾀ(*.nc)"));
    QCOMPARE(types->currentIndex(), 0);
  }

  void nameFiltersOfJoinedPairs() {
    QCOMPARE(QtFileDialogs::NameFilters(S("実行ﾌｧｲﾙ(*.exe)|*.exe|すべてのﾌｧｲﾙ(*.*)|*.*")),
             QStringList({S("実行ﾌｧｲﾙ(*.exe) (*.exe)"), S("すべてのﾌｧｲﾙ(*.*) (*)")}));
    QCOMPARE(QtFileDialogs::NameFilters(S("Text|*.txt;*.doc")),
             QStringList({S("Text (*.txt *.doc)")}));
    QCOMPARE(QtFileDialogs::NameFilters(QString()), QStringList());
  }
};

QTEST_MAIN(ServicesTest)
#include "services_test.moc"
