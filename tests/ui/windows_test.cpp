// SPDX-License-Identifier: MIT
// The created-files and listing windows through the interfaces the commands use.
#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolTip>
#include <QtTest>
#include <random>

#include "ui/form3.h"
#include "ui/form4.h"
#include "ui/grid.h"
#include "ui/look.h"

using namespace kerumo::ui;

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }
int Px(double twips) {
  return qRound(twips * QGuiApplication::primaryScreen()->logicalDotsPerInchX() / 1440.0);
}

// Within a pixel: the window's size is whole pixels before the twips are taken off.
bool Near(QSize a, QSize b) {
  return qAbs(a.width() - b.width()) <= 1 && qAbs(a.height() - b.height()) <= 1;
}

// Fills a listing the way the listing command does: headers, start row, `lines` rows.
void FillListing(Form4& f, int lines) {
  const int widths[6] = {1000, 2500, 1000, 1000, 1000, 1000};
  const char* headers[6] = {"行", "データ", "X", "Y", "Z", "半径"};
  for (int c = 0; c < 6; ++c) {
    f.CentreFixedCells(c);
    f.SetColumnWidth(c, widths[c]);
    f.SetCell(0, c, headers[c]);
  }
  f.SetCell(1, 0, "開始位置");
  for (int line = 1; line <= lines; ++line) {
    f.SetRows(line + 2);
    f.SetCell(line + 1, 0, std::to_string(line));
    f.SetCell(line + 1, 1, "G01X" + std::to_string(line) + ".");
    f.SetCell(line + 1, 2, std::to_string(line) + ".000");
  }
}

// A grid that counts its paints.
class CountingGrid : public Grid {
 public:
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent* event) override {
    ++paints;
    Grid::paintEvent(event);
  }
};

// The paints made since the last call, once they have stopped coming: a loaded machine can
// hold a deferred paint past the grid's interval, so this waits until a quiet spell.
int PaintsAfterInterval(CountingGrid& g) {
  for (int spell = 0, seen = -1; spell < 40 && g.paints != seen; ++spell) {
    seen = g.paints;
    QTest::qWait(150);
    QCoreApplication::processEvents();
  }
  const int paints = g.paints;
  g.paints = 0;
  return paints;
}

}  // namespace

class WindowsTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { PrepareApplication(*qobject_cast<QApplication*>(qApp)); }

  void createdFilesWindow() {
    Form3 f;
    QCOMPARE(f.windowTitle(), S("作成ﾌｧｲﾙ-ケルモ"));
    QVERIFY(f.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(f.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!f.windowIcon().isNull());
    f.Show();
    f.SetBounds(1000, 500, 7500, 4000);
    QCOMPARE(f.frameGeometry(), QRect(Px(1000), Px(500), Px(7500), Px(4000)));
    // The box keeps its designed size.
    QCOMPARE(f.text1()->geometry(), QRect(0, 0, Px(7400), Px(3550)));
    QVERIFY(f.text1()->isReadOnly());
    QCOMPARE(f.text1()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(f.text1()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(f.text1()->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(f.text1()->font().family(), S("ＭＳ Ｐ明朝"));

    const std::string log = "作成ファイル\r\n　/w/O5000.nc　加工時間 30分\r\n\r\n\r\n作成ファイル";
    f.SetText(log);
    QCOMPARE(f.Text(), log);
    QCOMPARE(f.text1()->document()->blockCount(), 5);
    QCOMPARE(f.text1()->document()->findBlockByNumber(1).text(), S("　/w/O5000.nc　加工時間 30分"));

    // Closing unloads: the next show starts empty, where the window was designed.
    f.close();
    QVERIFY(!f.loaded());
    f.Show();
    QCOMPARE(f.Text(), std::string());
    QCOMPARE(f.pos(), QPoint(Px(4065), Px(1410)));
  }

  // A file's line too wide for the box: the folder shortened, the figures in view, the
  // tooltip and the copy whole.
  void longPathsShowTheirFigures_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("shortened");
    const QString figures = S("　加工時間 12分　切削距離長 3456mm　789行");
    QTest::newRow("short") << S("　/w/O5000.nc") + figures << false;
    QTest::newRow("deep folder")
        << S("　/home/工場/第二工場/マシニングセンタ/分割したプログラム/O5001.nc") + figures
        << true;
    QTest::newRow("Windows folder")
        << S("　C:\\Users\\工場\\Documents\\ﾃﾞｰﾀ\\分割したプログラム\\O5002.nc") + figures << true;
    QTest::newRow("no figures (a failed file)")
        << S("　/home/工場/第二工場/マシニングセンタ/分割したプログラム/"
             "とても長い名前の一時フォルダ/O5003.nc")
        << true;
  }
  void longPathsShowTheirFigures() {
    QFETCH(QString, line);
    QFETCH(bool, shortened);
    Form3 f;
    f.Show();
    const std::string log = "作成ファイル\r\n" + line.toStdString();
    f.SetText(log);
    QCOMPARE(f.Text(), log);
    LogBox* box = f.text1();
    QCOMPARE(box->FullLine(1), line);
    const QString shown = box->ShownLine(1);
    QCOMPARE(shown != line, shortened);
    QCOMPARE(box->horizontalScrollBar()->maximum(), 0);
    if (shortened) {
      QVERIFY2(shown.startsWith(S("　…")), qPrintable(shown));
      // The file name and what follows it stay as they are.
      const qsizetype name = line.lastIndexOf(QRegularExpression(S("[/\\\\]")));
      QVERIFY(shown.endsWith(line.mid(name)));
    }
    // The tooltip over the line, and the copy of everything, give it whole.
    const QRect at = box->cursorRect(QTextCursor(box->document()->findBlockByNumber(1)));
    QHelpEvent help(QEvent::ToolTip, at.center(), box->viewport()->mapToGlobal(at.center()));
    QApplication::sendEvent(box->viewport(), &help);
    QCOMPARE(QToolTip::text(), shortened ? line : QString());
    QToolTip::hideText();
    box->selectAll();
    box->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), S("作成ファイル\n") + line);
    // A part of the line around the shortened folder.
    QTextCursor part(box->document()->findBlockByNumber(1));
    part.setPosition(part.position() + 1);
    part.setPosition(part.position() + 4, QTextCursor::KeepAnchor);
    box->setTextCursor(part);
    box->copy();
    const QString expected =
        shortened ? line.mid(1, line.size() - shown.size() + 4) : line.mid(1, 4);
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
  }

  void listingGridKeepsItsHeadersInView() {
    Form4 f;
    f.Show();
    f.SetBounds(0, 0, 8000, 2900);
    FillListing(f, 200);
    Grid* g = f.grid1();
    g->updateScrollBars();
    QCOMPARE(f.Rows(), 202);
    QCOMPARE(g->fixedRows(), 2);
    QCOMPARE(g->fixedColumns(), 1);
    QCOMPARE(g->columnWidth(1), Px(2500));
    QVERIFY(g->fixedCellsCentred(3));
    QCOMPARE(f.Cell(0, 5), std::string("半径"));

    // Scrolled to the end: the two fixed rows stay on top, the last line below them.
    g->verticalScrollBar()->setValue(g->verticalScrollBar()->maximum());
    const int h = g->rowHeight();
    QCOMPARE(g->rowAt(h / 2), 0);
    QCOMPARE(g->rowAt(h + h / 2), 1);
    QVERIFY(g->rowAt(2 * h + h / 2) > 150);
    const int visible = (g->viewport()->height() - 2 * h) / h;
    QCOMPARE(g->rowAt(2 * h + (visible - 1) * h + h / 2), 201);
    // Scrolled sideways in a narrower window: the line-number column stays at the left.
    f.SetBounds(0, 0, 5000, 2900);
    g->updateScrollBars();
    g->horizontalScrollBar()->setValue(g->horizontalScrollBar()->maximum());
    QVERIFY(g->horizontalScrollBar()->maximum() > 0);
    QCOMPARE(g->columnAt(Px(1000) / 2), 0);
    QVERIFY(g->columnAt(Px(1000) + 2) > 1);
    // What is painted there: the header's fixed colour on top, the normal cells' below.
    const QImage shot = g->viewport()->grab().toImage();
    QCOMPARE(QColor(shot.pixel(Px(1000) + 20, 1)), g->palette().color(QPalette::Button));
    QCOMPARE(QColor(shot.pixel(Px(1000) + 20, 2 * h + 2)), g->palette().color(QPalette::Base));

    // Cutting back to a new page keeps the fixed rows.
    f.SetRows(3);
    QCOMPARE(f.Rows(), 3);
    QCOMPARE(f.Cell(0, 1), std::string("データ"));
    QCOMPARE(f.Cell(2, 1), std::string("G01X1."));
    QCOMPARE(f.Cell(5, 1), std::string());
  }

  void gridFollowsTheWindow() {
    Form4 f;
    f.Show();
    f.SetBounds(300, 200, 8000, 2900);
    QCOMPARE(f.frameGeometry().topLeft(), QPoint(Px(300), Px(200)));
    QVERIFY(Near(f.grid1()->size(), QSize(Px(8000 - 110), Px(2900 - 460))));
    // The user drags the border: the grid takes the outer size less 110 by 460 twips.
    f.resize(Px(9000), Px(5000));
    const QSize outer = f.frameGeometry().size();
    const QSize fitted(outer.width() - Px(110), outer.height() - Px(460));
    QVERIFY(Near(f.grid1()->size(), fitted));
    f.setWindowState(Qt::WindowMinimized);
    QVERIFY(f.isMinimized());
    f.resize(Px(6000), Px(3000));
    QCOMPARE(f.grid1()->size(), fitted);
  }

  void choosingARowIsReported() {
    Form4 f;
    f.Show();
    f.SetBounds(0, 0, 8000, 2900);
    FillListing(f, 50);
    f.grid1()->updateScrollBars();
    QSignalSpy selected(&f, &Form4::rowSelected);
    Grid* g = f.grid1();
    const int h = g->rowHeight();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(Px(1000) + 10, 3 * h + h / 2));
    QCOMPARE(f.selectedRow(), 3);
    QTest::keyClick(g, Qt::Key_Down);
    QCOMPARE(f.selectedRow(), 4);
    QTest::keyClick(g, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(f.selectedRow(), 51);
    const int visible = (g->viewport()->height() - 2 * h) / h;
    QCOMPARE(g->rowAt(2 * h + (visible - 1) * h + h / 2), 51);
    QCOMPARE(selected.count(), 3);
    QCOMPARE(selected.last().at(0).toInt(), 51);
    // A click on a fixed cell chooses nothing.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(5, h / 2));
    QCOMPARE(f.selectedRow(), 51);
  }

  // A whole row at once reads back as written cell by cell, over a row that held longer,
  // shorter or Japanese text, and past the last row.
  void aWholeRowIsWrittenAsItsCells() {
    Form4 f;
    f.Show();
    FillListing(f, 3);
    const kerumo::GridRow rows[] = {
        {"1", "G01X1.(日本語)", "1.000", "-0.500", "", ""},
        {"22", "G0", "", "", "", "12345.678"},
        {"", "", "", "", "", ""},
    };
    for (int row : {2, 3, 6}) {
      for (const kerumo::GridRow& cells : rows) {
        f.SetRow(row, cells);
        QCOMPARE(f.Rows(), std::max(5, row + 1));
        for (int c = 0; c < 6; ++c) QCOMPARE(f.Cell(row, c), std::string(cells[c]));
      }
    }
    QCOMPARE(f.Cell(4, 1), std::string("G01X3."));
  }
  // The grid's flat page against a plain model of rows of strings: rows written whole or
  // cell by cell, cut back and grown again, the columns changed, read back every step.
  void gridReadsBackWhatWasWrittenInAnyOrder() {
    Grid g;
    g.setColumnCount(6);
    std::vector<std::vector<std::string>> model;
    std::mt19937 random(5);
    const std::vector<std::string> texts = {
        "", "1", "-12.345", "G02X1.I1.", "(日本語のコメント)", std::string(300, 'X')};
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const auto text = [&] { return texts[static_cast<std::size_t>(pick(int(texts.size())))]; };
    std::size_t columns = 6;
    const auto fit = [&](int row) {
      if (static_cast<std::size_t>(row) >= model.size())
        model.resize(static_cast<std::size_t>(row) + 1, std::vector<std::string>(columns));
    };
    for (int step = 0; step < 20000; ++step) {
      const int what = pick(40);
      if (what == 0) {
        const int rows = pick(3) == 0 ? pick(3000) : pick(12);
        g.setRowCount(rows);
        model.resize(static_cast<std::size_t>(rows), std::vector<std::string>(columns));
      } else if (what == 1 && pick(50) == 0) {  // rare, so that the text grows past a page
        columns = static_cast<std::size_t>(4 + pick(4));
        g.setColumnCount(static_cast<int>(columns));
        for (auto& row : model) row.resize(columns);
      } else if (what < 20) {
        const int row = pick(static_cast<int>(model.size()) + 2);
        std::vector<std::string> cells(static_cast<std::size_t>(pick(int(columns) + 1)));
        for (std::string& cell : cells) cell = text();
        const std::vector<std::string_view> views(cells.begin(), cells.end());
        if (pick(2) == 0) {
          g.setRowText(row, views);
        } else {  // the cells one after another in one text
          std::string joined;
          std::vector<std::uint32_t> ends;
          for (const std::string& cell : cells)
            ends.push_back(std::uint32_t((joined += cell).size()));
          g.setRowText(row, joined, ends);
        }
        fit(row);
        for (std::size_t c = 0; c < cells.size(); ++c) model[std::size_t(row)][c] = cells[c];
      } else {
        const int row = pick(static_cast<int>(model.size()) + 2);
        const int column = pick(static_cast<int>(columns));
        const std::string t = text();
        if (pick(2) == 0)
          g.setText(row, column, std::string_view(t));
        else
          g.setText(row, column, QString::fromStdString(t));
        fit(row);
        model[std::size_t(row)][std::size_t(column)] = t;
      }
      QCOMPARE(g.rowCount(), static_cast<int>(model.size()));
      if (model.empty()) continue;
      const int row = pick(static_cast<int>(model.size()));
      for (std::size_t c = 0; c < columns; ++c)
        QCOMPARE(g.text(row, int(c)).toStdString(), model[std::size_t(row)][c]);
    }
  }
  // Rows written or added where the grid shows none of them cost no paint (a listing writes
  // a page of rows below the view); a row in view, the rows coming into the free space below
  // the last, a cut back and a scroll still show at once.
  void onlyChangesInViewArePainted() {
    CountingGrid g;
    g.setColumnCount(3);
    g.setFixedRows(1);
    g.resize(300, 10 * g.rowHeight() + g.rowHeight() / 2);  // the last row half in view
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    const auto row = [&](int r) {
      const std::string text = "G01X" + std::to_string(r);
      const std::uint32_t ends[] = {1, std::uint32_t(text.size()), std::uint32_t(text.size())};
      g.setRowText(r, text, ends);
    };
    for (int r = 0; r < 3; ++r) row(r);
    PaintsAfterInterval(g);
    row(3);  // into the free space below the last row
    QVERIFY(PaintsAfterInterval(g) > 0);
    g.setRowCount(40);
    QVERIFY(PaintsAfterInterval(g) > 0);
    for (int r = 40; r < 400; ++r) row(r);  // all below the view
    for (int r = 20; r < 30; ++r) g.setText(r, 1, std::string_view("X1."));
    g.setRowCount(500);
    QCOMPARE(PaintsAfterInterval(g), 0);
    g.setText(0, 1, std::string_view("データ"));  // the fixed row
    QVERIFY(PaintsAfterInterval(g) > 0);
    row(2);
    QVERIFY(PaintsAfterInterval(g) > 0);
    row(10);
    QVERIFY(PaintsAfterInterval(g) > 0);
    g.setRowCount(5);  // a new page: rows in view go
    QVERIFY(PaintsAfterInterval(g) > 0);
    g.setRowCount(500);
    g.updateScrollBars();
    g.verticalScrollBar()->setValue(g.verticalScrollBar()->maximum());
    PaintsAfterInterval(g);
    row(499);  // scrolled to the end: the last row is in view
    QVERIFY(PaintsAfterInterval(g) > 0);
    row(10);
    QCOMPARE(PaintsAfterInterval(g), 0);
    QCOMPARE(g.text(499, 1), S("01X499"));
  }
};

QTEST_MAIN(WindowsTest)
#include "windows_test.moc"
