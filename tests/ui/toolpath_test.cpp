// SPDX-License-Identifier: MIT
// The toolpath window reached from the listing window: title, views and fit, pan and zoom,
// the split markers, and the selection shared with the listing grid.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "scripted.h"
#include "ui/form4.h"
#include "ui/grid.h"
#include "ui/look.h"
#include "ui/text_box.h"
#include "ui/toolpath_canvas.h"
#include "ui/toolpath_window.h"

using namespace kerumo;
using namespace kerumo::ui;
using kerumo::ui::test::Harness;

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// Feed moves at F50, a quarter arc and rapids: about 2.2 minutes, so a split time of 1
// makes two files.
const char* const kProgram =
    "%\r\n"
    "O1\r\n"
    "G92X0Y0Z10.\r\n"      // 3: no move
    "G90G17G00X0Y0\r\n"    // 4
    "G01Z-1.F50\r\n"       // 5: down
    "X40.\r\n"             // 6: along X
    "G03X60.Y20.J20.\r\n"  // 7: a quarter about (40, 20)
    "G01Y40.\r\n"          // 8: along Y
    "G00Z10.\r\n"          // 9
    "X0Y0\r\n"             // 10
    "M30\r\n"
    "%\r\n";

// A main window with the program picked, the split boxes filled, the listing shown and the
// toolpath window opened from it by its key.
struct Opened {
  Harness h;
  QString program;
  ToolpathWindow* window = nullptr;

  // `selectLine`: the grid's row of that line is chosen before the window is asked for.
  explicit Opened(int rowsPerPage = 15000, int selectLine = 0, const char* text = kProgram,
                  std::uint8_t profile = kProfileStandard) {
    program = h.File(QStringLiteral("tp.nc"), text);
    h.session().settings.AbsoRowLimit = rowsPerPage;
    h.session().settings.ReadingProfile = profile;
    h.dialogs.paths = {program};
    h.form1->command(1)->click();
    h.form1->text2(0)->setText(QStringLiteral("1"));
    h.form1->text2(1)->setText(QStringLiteral("5000"));
    h.form1->text2(2)->setText(QStringLiteral("5001"));
    h.messages.answers = {kAnswerNo};  // a short page ends the listing there
    h.form1->command(9)->click();
    Form4* listing = h.form1->form4();
    listing->show();
    QApplication::setActiveWindow(listing);
    if (!QTest::qWaitForWindowActive(listing)) return;
    if (selectLine > 0) grid()->setCurrentCell(Row(selectLine), 1);
    QTest::keyClick(listing, Qt::Key_T, Qt::ControlModifier);
    window = h.form1->toolpathWindow();
    if (window && !QTest::qWaitForWindowExposed(window)) window = nullptr;
  }
  Grid* grid() const { return h.form1->form4()->grid1(); }
  int Row(int line) const {
    for (int r = 2; r < grid()->rowCount(); ++r)
      if (grid()->text(r, 0) == QString::number(line)) return r;
    return -1;
  }
};

// A mouse event with the buttons held, as a real drag sends it.
void Send(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButton button,
          Qt::MouseButtons held) {
  QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &e);
}

bool NearPoint(QPointF a, QPointF b, double tolerance = 0.5) {
  return std::hypot(a.x() - b.x(), a.y() - b.y()) <= tolerance;
}

// What the canvas showed at each paint of a picture taken while the run went on.
class PartialPaints : public QObject {
 public:
  struct Paint {
    int lines, segments;
    double scale;
    QRectF extents;
    bool windowVisible;
  };
  explicit PartialPaints(ToolpathCanvas* canvas) : canvas_(canvas) {
    canvas->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && canvas_->Partial())
      paints.push_back({canvas_->PartialLines(), canvas_->PartialSegments(), canvas_->Scale(),
                        canvas_->ExtentsPixels(), canvas_->window()->isVisible()});
    return false;
  }
  std::vector<Paint> paints;

 private:
  ToolpathCanvas* canvas_;
};

}  // namespace

class ToolpathTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { PrepareApplication(*qobject_cast<QApplication*>(qApp)); }

  void opensFromTheListingSilentlyWithItsTitle() {
    Opened o;
    Form4* listing = o.h.form1->form4();
    QAction* action = listing->toolpathAction();
    QCOMPARE(action->text(), S("ツールパス表示(&T)"));
    QCOMPARE(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
    QVERIFY(o.grid()->actions().contains(action));
    QCOMPARE(o.grid()->contextMenuPolicy(), Qt::ActionsContextMenu);

    QVERIFY(o.window);
    QVERIFY(o.window->isVisible());
    QCOMPARE(o.window->windowTitle(), S("ツールパス-ケルモ　") + o.program);
    // Only the listing's report: the toolpath run asks and tells nothing.
    QCOMPARE(o.h.messages.shown.size(), 1u);
    QCOMPARE(o.h.messages.shown[0].style, kStyleReport);
    QCOMPARE(o.h.form1->text2(10)->text(), S("3"));
    QCOMPARE(o.window->collector().MoveCount(), 7u);

    // The split plan of the boxes: file 2 starts after the first cutting line past 1 minute.
    const std::vector<SplitMarker>& m = o.window->markers();
    QCOMPARE(m.size(), 2u);
    QCOMPARE(m[0].program, std::string("O5000"));
    QCOMPARE(m[1].program, std::string("O5001"));
    QCOMPARE(m[1].line, 7);
    QVERIFY(o.window->statusLabel()->text().contains(S("分割 2ファイル")));

    // Asked again, the same window runs again.
    action->trigger();
    QCOMPARE(o.h.form1->toolpathWindow(), o.window);
    QCOMPARE(o.h.messages.shown.size(), 1u);

    // A split the split command refuses is not marked; the status line says why, in the
    // refusal's words.
    o.h.form1->text2(2)->setText(QStringLiteral("5000"));
    action->trigger();
    QVERIFY(o.window->markers().empty());
    QVERIFY(o.window->statusLabel()->text().contains(
        S("プロ番号１と プロ番号２が同じになっています。")));
    QCOMPARE(o.h.messages.shown.size(), 1u);
  }

  // The main window reaches it too, by its key or its context menu, without the listing.
  void opensFromTheMainWindow_data() {
    QTest::addColumn<bool>("byKey");
    QTest::newRow("Ctrl+T") << true;
    QTest::newRow("context menu") << false;
  }
  void opensFromTheMainWindow() {
    QFETCH(bool, byKey);
    Harness h;
    Form1& f = *h.form1;
    h.dialogs.paths = {h.File(QStringLiteral("tp.nc"), kProgram)};
    f.command(1)->click();
    f.show();
    QApplication::setActiveWindow(&f);
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QAction* action = f.toolpathAction();
    QCOMPARE(action->text(), S("ツールパス表示(&T)"));
    QCOMPARE(f.contextMenuPolicy(), Qt::ActionsContextMenu);
    QVERIFY(f.actions().contains(action));
    // Told where a user looks first: the tooltip of the listing button.
    QVERIFY2(f.command(9)->toolTip().contains(QStringLiteral("Ctrl+T")),
             qPrintable(f.command(9)->toolTip()));
    f.text2(1)->setFocus();
    if (byKey)
      QTest::keyClick(f.text2(1), Qt::Key_T, Qt::ControlModifier);
    else
      action->trigger();
    ToolpathWindow* window = f.toolpathWindow();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(!f.form4()->isVisible());
    QCOMPARE(window->collector().MoveCount(), 7u);
    QVERIFY(h.messages.shown.empty());
  }

  void fitCoversTheExtentsInEveryView() {
    Opened o;
    QVERIFY(o.window);
    ToolpathCanvas* canvas = o.window->canvas();
    const QRectF inside = QRectF(canvas->rect()).adjusted(-0.5, -0.5, 0.5, 0.5);
    for (int view = 0; view < 4; ++view) {
      o.window->viewBox()->setCurrentIndex(view);
      QCOMPARE(static_cast<int>(canvas->View()), view);
      canvas->Pan(QPointF(500, 300));  // fit must undo any move
      canvas->Zoom(4, QPointF(10, 10));
      QTest::mouseClick(o.window->fitButton(), Qt::LeftButton);
      const QRectF box = canvas->ExtentsPixels();
      QVERIFY2(inside.contains(box), qPrintable(QStringLiteral("view %1").arg(view)));
      // Filled on at least one side, up to the margin.
      QVERIFY(box.width() >= canvas->width() - 60 || box.height() >= canvas->height() - 60);
      QVERIFY(NearPoint(box.center(), QRectF(canvas->rect()).center(), 1));
    }
    // F fits too.
    canvas->Pan(QPointF(-400, 0));
    QApplication::setActiveWindow(o.window);
    QVERIFY(QTest::qWaitForWindowActive(o.window));
    QTest::keyClick(o.window, Qt::Key_F);
    QVERIFY(inside.contains(canvas->ExtentsPixels()));
  }

  void panAndZoomMoveOnlyThePicture() {
    Opened o;
    QVERIFY(o.window);
    ToolpathCanvas* canvas = o.window->canvas();
    const Point3 corner{40, 0, -1};
    const QPointF before = canvas->ToPixel(corner);

    // A drag moves the picture with the mouse and selects nothing.
    const QPointF from(100, 100), to(160, 130);
    Send(canvas, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    Send(canvas, QEvent::MouseMove, from + QPointF(30, 15), Qt::NoButton, Qt::LeftButton);
    Send(canvas, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    Send(canvas, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    QVERIFY(NearPoint(canvas->ToPixel(corner), before + (to - from)));
    QCOMPARE(canvas->HighlightedLine(), 0);

    // The wheel zooms about the cursor: the point under it stays.
    const QPointF at = canvas->ToPixel(corner);
    const double scale = canvas->Scale();
    QWheelEvent wheel(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, 240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(canvas, &wheel);
    QVERIFY(canvas->Scale() > scale * 1.2);
    QVERIFY(NearPoint(canvas->ToPixel(corner), at));
  }

  // Opened on a row, the window shows that line's move and the time elapsed at its end.
  void opensOnTheChosenRowWithItsElapsedTime() {
    Opened o(15000, 8);
    QVERIFY(o.window);
    QCOMPARE(o.window->canvas()->HighlightedLine(), 8);
    QCOMPARE(o.grid()->currentRow(), o.Row(8));
    const QString status = o.window->statusLabel()->text();
    QVERIFY2(status.endsWith(S("行 8　経過時間(分) 2.05")), qPrintable(status));
    // Another move: its own time.
    o.grid()->setCurrentCell(o.Row(6), 1);
    QVERIFY2(o.window->statusLabel()->text().endsWith(S("行 6　経過時間(分) 1.02")),
             qPrintable(o.window->statusLabel()->text()));
  }

  // Files that start at nearly the same point: their labels are placed apart, each beside
  // its point.
  void splitLabelsNeverOverlap() {
    // A minute a line at F10, back and forth over 10 mm, then far away: a file a line, all
    // starting within a few pixels.
    const char* const program =
        "%\r\nO1\r\nG92X0Y0Z0\r\nG90G17G01X10.F10\r\nX0\r\nX10.\r\nX0\r\nX10.\r\nX0\r\n"
        "G00X1000.\r\nM30\r\n%\r\n";
    Opened o(15000, 0, program);
    QVERIFY(o.window);
    for (int box = 3; box <= 9; ++box) o.h.form1->text2(box)->setText(QString::number(4999 + box));
    o.h.form1->form4()->toolpathAction()->trigger();
    const ToolpathCanvas* canvas = o.window->canvas();
    const std::vector<SplitMarker>& markers = o.window->markers();
    QVERIFY2(markers.size() >= 5, qPrintable(QString::number(markers.size())));
    const std::vector<QRectF> labels = canvas->MarkerLabels();
    QCOMPARE(labels.size(), markers.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
      for (std::size_t j = i + 1; j < labels.size(); ++j)
        QVERIFY2(!labels[i].intersects(labels[j]),
                 qPrintable(QStringLiteral("%1 %2").arg(i).arg(j)));
      // Next to its point: within a few label heights.
      const QPointF at = canvas->ToPixel(markers[i].position);
      const QPointF nearest(std::clamp(at.x(), labels[i].left(), labels[i].right()),
                            std::clamp(at.y(), labels[i].top(), labels[i].bottom()));
      QVERIFY(std::hypot(nearest.x() - at.x(), nearest.y() - at.y()) <
              12 + static_cast<double>(markers.size()) * (labels[i].height() + 2));
      QVERIFY(QRectF(canvas->rect()).contains(labels[i]));
    }
  }

  void clickingAMoveSelectsItsRow_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<int>("line");
    QTest::newRow("line along X") << 20.0 << 0.0 << 6;
    QTest::newRow("on the arc") << 40 + 20 * std::cos(-kPiQuarter)
                                << 20 + 20 * std::sin(-kPiQuarter) << 7;
    QTest::newRow("line along Y") << 60.0 << 30.0 << 8;
    QTest::newRow("rapid back") << 30.0 << 20.0 << 10;
  }
  void clickingAMoveSelectsItsRow() {
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(int, line);
    Opened o;
    QVERIFY(o.window);
    ToolpathCanvas* canvas = o.window->canvas();
    // A few pixels off the move still takes it.
    const QPoint at = (canvas->ToPixel({x, y, 0}) + QPointF(2, 3)).toPoint();
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(canvas->HighlightedLine(), line);
    QCOMPARE(o.grid()->currentRow(), o.Row(line));
    QVERIFY(o.window->statusLabel()->text().contains(S("行 %1").arg(line)));

    // Away from every move: nothing is selected, the grid keeps its row.
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    QCOMPARE(canvas->HighlightedLine(), 0);
    QCOMPARE(o.grid()->currentRow(), o.Row(line));
  }

  void aLineOffTheListedPageIsNotSelected() {
    Opened o(5);  // the grid holds lines 1 to 5
    QVERIFY(o.window);
    ToolpathCanvas* canvas = o.window->canvas();
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier,
                      canvas->ToPixel({60, 30, 0}).toPoint());
    QCOMPARE(canvas->HighlightedLine(), 8);
    QCOMPARE(o.grid()->currentRow(), -1);
    QVERIFY(o.window->statusLabel()->text().contains(S("アブソ表示の現在のページにない行")));
  }

  void selectingARowHighlightsItsMove() {
    Opened o;
    QVERIFY(o.window);
    ToolpathCanvas* canvas = o.window->canvas();
    // Line 8 goes from (60, 20) to (60, 40): on the page y is -Y.
    o.grid()->setCurrentCell(o.Row(8), 1);
    QCOMPARE(canvas->HighlightedLine(), 8);
    const QRectF page = canvas->HighlightPath().boundingRect();
    QVERIFY(NearPoint(page.topLeft(), QPointF(60, -40), 1e-9));
    QVERIFY(NearPoint(page.bottomRight(), QPointF(60, -20), 1e-9));

    // The arc's highlight is the arc itself: it reaches out to the bulge at X 54.1, Y 5.9.
    o.grid()->setCurrentCell(o.Row(7), 1);
    QCOMPARE(canvas->HighlightedLine(), 7);
    QVERIFY(canvas->HighlightPath().intersects(QRectF(54.1, -5.9, 0.1, 0.1)));

    // A line without a move marks where the tool stands: the start for line 3.
    o.grid()->setCurrentCell(o.Row(3), 1);
    QCOMPARE(canvas->HighlightedLine(), 3);
    QCOMPARE(canvas->HighlightPath().elementCount(), 1);
    QVERIFY(NearPoint(canvas->HighlightPath().currentPosition(), QPointF(0, 0), 1e-9));

    // A highlight outside the picture brings it into view.
    canvas->Pan(QPointF(5000, 5000));
    o.grid()->setCurrentCell(o.Row(6), 1);
    QVERIFY(canvas->rect().contains(canvas->ToPixel({20, 0, -1}).toPoint()));
  }

  void aLargePictureMovesAtOnceAndIsRepaintedOffTheUiThread() {
    Opened o;
    QVERIFY(o.window);
    ToolpathCanvas* canvas = o.window->canvas();
    const QImage direct = canvas->grab().toImage();
    canvas->SetImageFrom(0);  // as for a huge program
    canvas->repaint();
    QVERIFY(canvas->PictureIsCurrent());

    // Pan and zoom show the image moved at once; the fresh one follows.
    canvas->Zoom(1.5, QPointF(40, 40));
    canvas->Pan(QPointF(37, -23));
    canvas->repaint();
    QVERIFY(!canvas->PictureIsCurrent());
    QTRY_VERIFY(canvas->PictureIsCurrent());

    // Back at the fit, the image looks as the moves drawn directly.
    canvas->Fit();
    canvas->repaint();
    QTRY_VERIFY(canvas->PictureIsCurrent());
    const QImage viaImage = canvas->grab().toImage();
    QCOMPARE(viaImage.size(), direct.size());
    int differing = 0;
    for (int y = 0; y < direct.height(); ++y)
      for (int x = 0; x < direct.width(); ++x)
        if (std::abs(qBlue(direct.pixel(x, y)) - qBlue(viaImage.pixel(x, y))) > 40 ||
            std::abs(qRed(direct.pixel(x, y)) - qRed(viaImage.pixel(x, y))) > 40)
          ++differing;
    // The moves cover some 1700 pixels; through the image no more than a few may differ.
    QVERIFY2(differing <= 20, qPrintable(QString::number(differing)));

    // Closing while an image is under way drops the picture; the image is waited for.
    canvas->Pan(QPointF(5, 5));
    canvas->repaint();
    o.window->close();
    QVERIFY(canvas->PictureIsCurrent());  // nothing left to show
  }

  // With no thread to be had, the image is painted on the UI thread instead of ending the
  // program.
  void eachDrilledHoleIsADotInThePlaneView() {
    // Three drilled holes, seen from above as points: a path of no length shows nothing.
    Opened o(15000, 0,
             "G90G54G0X0Y0Z10.\r\n"
             "G81G98X10.Y10.Z-5.R2.F100.\r\n"
             "X30.\r\n"
             "X30.Y30.\r\n"
             "G80\r\n"
             "M30\r\n",
             kProfileGeneral);
    QVERIFY(o.window);
    ToolpathCanvas* canvas = o.window->canvas();
    // A pixel of the feed's colour at the point or next to it.
    const auto feedAt = [&](const QImage& image, const Point3& p) {
      const QPoint at = canvas->ToPixel(p).toPoint() * image.devicePixelRatio();
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const QRgb c = image.pixel(at + QPoint(dx, dy));
          if (qBlue(c) > 150 && qRed(c) < 100) return true;
        }
      return false;
    };
    for (bool viaImage : {false, true}) {
      canvas->SetImageFrom(viaImage ? 0 : 1000000);
      canvas->Fit();
      canvas->repaint();
      QTRY_VERIFY(canvas->PictureIsCurrent());
      const QImage image = canvas->grab().toImage();
      QVERIFY(feedAt(image, {10, 10, 0}));
      QVERIFY(feedAt(image, {30, 10, 0}));
      QVERIFY(feedAt(image, {30, 30, 0}));
      QVERIFY(!feedAt(image, {20, 20, 0}));
    }
  }

  void anImageWithoutAThreadIsPaintedAtOnce() {
    Opened o;
    QVERIFY(o.window);
    ToolpathCanvas* canvas = o.window->canvas();
    canvas->SetImageFrom(0);
    canvas->SetImageThreadFails(true);
    canvas->repaint();
    canvas->Zoom(1.5, QPointF(40, 40));
    canvas->Pan(QPointF(37, -23));
    canvas->repaint();
    QVERIFY(canvas->PictureIsCurrent());  // with a thread, only once the image came
  }

  void picturesOfTheRunSoFarComeWhileItGoesOn() {
    Opened o;
    QVERIFY(o.window);
    o.h.form1->text2(0)->setText(QStringLiteral("100"));  // one file
    // A zigzag up Y: the extents grow as the run goes on.
    QByteArray text = "%\r\nO1\r\nG92X0Y0Z0\r\nG90G17G01F1000\r\n";
    for (int i = 1; i <= 12000; ++i)
      text += QStringLiteral("X%1.Y%2\r\n").arg(i % 2).arg(i * 0.01, 0, 'f', 2).toLatin1();
    text += "M30\r\n%\r\n";
    o.h.session().boxes.Text1[0] = o.h.File(QStringLiteral("long.nc"), text).toStdString();
    const std::size_t boxes = o.h.messages.shown.size();
    ToolpathCanvas* canvas = o.window->canvas();
    PartialPaints watch(canvas);

    // Closed, the window comes back with the first picture: every check of the clock
    // (4096 lines) makes one.
    o.window->close();
    o.window->setPictureInterval(0);
    o.h.form1->form4()->toolpathAction()->trigger();
    QVERIFY2(o.h.messages.shown.size() == boxes, o.h.messages.shown.back().text.c_str());
    QCOMPARE(o.window->partialPictures(), 2);
    QCOMPARE(watch.paints.size(), 2u);
    const QRectF inside = QRectF(canvas->rect()).adjusted(-0.5, -0.5, 0.5, 0.5);
    for (std::size_t i = 0; i < watch.paints.size(); ++i) {
      const PartialPaints::Paint& p = watch.paints[i];
      QVERIFY(p.windowVisible);
      QVERIFY(p.segments > 0);
      QVERIFY(p.lines > 0 && p.lines < o.window->collector().Lines());
      // Fitted to the extents so far, which grow: the scale falls picture by picture.
      QVERIFY(inside.contains(p.extents));
      QVERIFY(p.extents.height() >= canvas->height() - 60);
      if (i > 0) QVERIFY(p.lines > watch.paints[i - 1].lines);
      if (i > 0) QVERIFY(p.scale < watch.paints[i - 1].scale * 0.9);
    }
    // Then the whole picture with the final fit, which picks and highlights moves again.
    QVERIFY(!canvas->Partial());
    QVERIFY(canvas->Scale() < watch.paints.back().scale * 0.9);
    QVERIFY(inside.contains(canvas->ExtentsPixels()));
    QCOMPARE(canvas->LineAt(canvas->ToPixel({0.5, 0.005, 0})), 5);
    QVERIFY2(o.window->statusLabel()->text().startsWith(S("12006行")),
             qPrintable(o.window->statusLabel()->text()));

    // None when none are asked for.
    watch.paints.clear();
    o.window->setPictureInterval(-1);
    o.h.form1->form4()->toolpathAction()->trigger();
    QCOMPARE(o.window->partialPictures(), 0);
    QVERIFY(watch.paints.empty());
  }

  void aFaultClosesTheWindow() {
    Opened o;
    QVERIFY(o.window);
    const QString faulty = o.h.File(QStringLiteral("bad.nc"), "%\r\nO1\r\nX10.\r\n%\r\n");
    o.h.session().boxes.Text1[0] = faulty.toStdString();
    o.h.form1->form4()->toolpathAction()->trigger();
    QVERIFY(!o.window->isVisible());
    QCOMPARE(o.h.messages.shown.back().style, kStyleFault);
    QCOMPARE(o.h.form1->text2(10)->text(), QString());
  }

 private:
  static constexpr double kPiQuarter = 0.78539816339744830962;
};

QTEST_MAIN(ToolpathTest)
#include "toolpath_test.moc"
