// SPDX-License-Identifier: MIT
// Where the program puts its windows: by the frame, from the first show, inside the screen.
// Run on the default screen and again at QT_SCALE_FACTOR=2 (tests/ui/CMakeLists.txt).
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include "scripted.h"
#include "ui/form2.h"
#include "ui/form3.h"
#include "ui/form4.h"
#include "ui/general_settings.h"
#include "ui/grid.h"
#include "ui/look.h"
#include "ui/qt_services.h"
#include "ui/text_box.h"
#include "ui/toolpath_window.h"

using namespace kerumo;
using namespace kerumo::ui;
using kerumo::ui::test::Harness;

namespace {

// Opens each kind of window, by the clicks that lead to it or, for the message box, by Build, and
// checks its frame against a designed size and the free area of its screen. A data row gives the
// kind and the size in twips, turned into pixels here; the test makes a new Harness, loads a
// fixture program, follows the row's branch and leaves the window in w for the shared checks. A
// second test reopens the listing after moving it. Frames are polled for, as a window manager may
// add them some time after the show.
QSize Px(double width, double height) { return {TwipsToPxX(width), TwipsToPxY(height)}; }

enum class Kind { Main, Settings, GeneralSettings, CreatedFiles, Listing, Toolpath, MessageBox };

}  // namespace

class PlacementTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    PrepareApplication(*qobject_cast<QApplication*>(qApp));
    qInfo("screen %dx%d, scale %g", QGuiApplication::primaryScreen()->geometry().width(),
          QGuiApplication::primaryScreen()->geometry().height(),
          QGuiApplication::primaryScreen()->devicePixelRatio());
  }

  void everyWindowFitsTheScreenByItsFrame_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QSize>("designed");  // outer size, frame and title included
    QTest::newRow("main") << int(Kind::Main) << Px(7500, 5700);
    QTest::newRow("settings") << int(Kind::Settings) << Px(8500, 3600);
    QTest::newRow("general settings") << int(Kind::GeneralSettings) << Px(9300, 4900);
    QTest::newRow("created files") << int(Kind::CreatedFiles) << Px(7500, 4000);
    QTest::newRow("listing") << int(Kind::Listing) << Px(8000, 2900);
    QTest::newRow("toolpath") << int(Kind::Toolpath) << Px(12000, 9000);
    // A default QSize is invalid (-1 by -1), which turns the size comparison off for this row; the
    // box still has to have a frame and lie inside the screen.
    QTest::newRow("message box") << int(Kind::MessageBox) << QSize();
  }
  // Each window the first of its kind, opened as a user opens it.
  void everyWindowFitsTheScreenByItsFrame() {
    QFETCH(int, kind);
    QFETCH(QSize, designed);
    Harness h;
    Form1& f = *h.form1;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // Queued before the click, because the scripted dialog hands out the front path at once and an
    // empty queue counts as a cancel.
    h.dialogs.paths = {h.Fixture("square_pocket.nc")};
    f.command(1)->click();
    // Declared outside the switch so that the box outlives its case and w stays valid for the
    // checks; declared after h, it is destroyed before the form passed to Build.
    std::unique_ptr<QMessageBox> box;
    QWidget* w = &f;
    switch (static_cast<Kind>(kind)) {
      case Kind::Main:
        break;
      case Kind::Settings:
        f.command(8)->click();
        w = f.form2();
        break;
      case Kind::GeneralSettings:
        f.command(8)->click();
        f.form2()->generalCommand()->click();
        w = f.form2()->generalDialog();
        break;
      case Kind::CreatedFiles:
        // The split time has to be in its box before the click, as the command takes it from
        // there.
        f.text2(0)->setText(QStringLiteral("1"));
        f.command(6)->click();
        w = f.form3();
        break;
      case Kind::Listing:
        f.command(9)->click();
        w = f.form4();
        break;
      case Kind::Toolpath:
        f.command(9)->click();
        f.toolpathAction()->trigger();
        w = f.toolpathWindow();
        break;
      case Kind::MessageBox:
        box = QtMessageBoxes::Build(&f, QString::fromUtf8("ケルモを終了します。"), kStyleQuestion,
                                    QString::fromUtf8(kTitle));
        // Build makes the box application modal; here it only has to stand open while the test
        // goes on.
        box->setWindowModality(Qt::NonModal);
        box->show();
        w = box.get();
        break;
    }
    QVERIFY(w && w->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const QRect area = w->screen()->availableGeometry();
    // The frame is there: its size is what was designed, where the screen has the room.
    QTRY_VERIFY(w->frameGeometry() != w->geometry());
    // boundedTo takes the smaller width and the smaller height separately: 800x600 designed on a
    // 700x900 area gives 700x600.
    if (designed.isValid())
      QTRY_COMPARE(w->frameGeometry().size(), designed.boundedTo(area.size()));
    QVERIFY2(area.contains(w->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                               .arg(w->frameGeometry().x())
                                                               .arg(w->frameGeometry().y())
                                                               .arg(w->frameGeometry().width())
                                                               .arg(w->frameGeometry().height())));
  }

  // The listing comes back over the main window's corner, frame included, every time.
  void theListingSitsOnTheMainWindowsCorner() {
    Harness h;
    Form1& f = *h.form1;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    h.dialogs.paths = {h.Fixture("square_pocket.nc")};
    f.command(1)->click();
    for (int time = 0; time < 2; ++time) {
      f.command(9)->click();
      Form4* listing = f.form4();
      // Until the frame is added both rectangles are equal, and the corners compared next would be
      // those of a bare window.
      QTRY_VERIFY(listing->frameGeometry() != listing->geometry());
      QTRY_COMPARE(listing->frameGeometry().topLeft(), f.frameGeometry().topLeft());
      // The grid fills the inside: no strip under it.
      QTRY_VERIFY(qAbs(listing->grid1()->height() -
                       (listing->frameGeometry().height() - TwipsToPxY(460))) <= 1);
      // Moved off the corner so that the second round shows the click placing the listing again,
      // not merely leaving it where it was.
      listing->move(listing->pos() + QPoint(40, 30));
    }
  }
};

QTEST_MAIN(PlacementTest)
#include "placement_test.moc"
