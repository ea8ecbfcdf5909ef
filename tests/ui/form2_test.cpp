// SPDX-License-Identifier: MIT
// The settings window driven as a user would: its checks, the pending marks, the questions.
#include "ui/form2.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "scripted.h"
#include "ui/general_settings.h"
#include "ui/look.h"
#include "ui/text_box.h"

using namespace kerumo;
using namespace kerumo::ui;
using kerumo::ui::test::Harness;

namespace {

// Decodes the bytes as UTF-8, so the Japanese texts expected below match only if narrow literals
// are compiled as UTF-8.
QString S(const char* utf8) { return QString::fromUtf8(utf8); }
std::string Std(const QString& s) { return s.toStdString(); }

// Opens the settings window from the main window's button.
Form2* Open(Harness& h) {
  // The click stands for a user's, so the main window has to be on the screen first. On a
  // reopening it is already shown and this changes nothing.
  h.form1->show();
  QTest::mouseClick(h.form1->command(8), Qt::LeftButton);
  Form2* form2 = h.form1->form2();
  // Null comes back when the click opened nothing or when the window did not become active in
  // time, so callers check the result with QVERIFY. Activation matters because
  // QApplication::focusWidget() and the Alt shortcuts work only in the active window.
  if (form2) {
    QApplication::setActiveWindow(form2);
    if (!QTest::qWaitForWindowActive(form2)) return nullptr;
  }
  return form2;
}

// "Text1_3", "Text2_0" ...: the box of the settings window by name.
TextBox* Box(Form2* f, const QString& name) {
  // The index is the last character alone, so "Text1_3" gives text1(3), and only indexes 0 to 9
  // can be named. A name that does not start with "Text1" is looked up among the text2 boxes.
  const int index = name.right(1).toInt();
  return name.startsWith("Text1") ? f->text1(index) : f->text2(index);
}

// Opens the general profile's dialog from the settings window's button.
GeneralSettingsDialog* OpenGeneral(Form2* f) {
  // The click returns while the dialog is still open, which lets a test go on to work in it. A
  // dialog run in a nested event loop would block here until it was closed.
  QTest::mouseClick(f->generalCommand(), Qt::LeftButton);
  GeneralSettingsDialog* d = f->generalDialog();
  if (d) {
    QApplication::setActiveWindow(d);
    if (!QTest::qWaitForWindowActive(d)) return nullptr;
  }
  return d;
}

// The kBox ids run on from kBoxRapidX while the dialog counts its boxes from 0, so kBoxRapidX
// itself becomes box(0). Ids below it have no box here.
TextBox* BoxOf(GeneralSettingsDialog* d, int box) { return d->box(box - kBoxRapidX); }

// Replaces a box's text as a user types it.
void Type(TextBox* box, const QString& text) {
  // Deleting the selection as a step of its own makes empty text work too: keyClicks sends nothing
  // for it, and the box is left blank. The text should be ASCII, since each character is sent as a
  // key.
  box->setFocus(Qt::TabFocusReason);
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Delete);
  QTest::keyClicks(box, text);
}

// The access-key letters of the texts of `window`'s labels, buttons and check boxes.
QStringList AccessKeys(QWidget* window) {
  // Collects one upper-case letter for each text that has an '&' with a character after it, so
  // "汎用(&U)..." gives "U". Repeats are kept, because the callers look for duplicates. The search
  // goes down through nested children, so a dialog owned by the window would be counted as well.
  QStringList keys;
  auto add = [&](const QString& text) {
    const int at = text.indexOf('&');
    if (at >= 0 && at + 1 < text.size()) keys << text.mid(at + 1, 1).toUpper();
  };
  for (QLabel* l : window->findChildren<QLabel*>()) add(l->text());
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) add(b->text());
  return keys;
}

}  // namespace

// Each test builds its own Harness, changes the settings record if it needs to, and only then
// opens the window, which loads its boxes from that record. Message boxes and file choosers are
// scripted: answers and paths are queued before the click that uses them, and what was shown is
// read back from h.messages.shown and h.dialogs.requests. A slot with a matching _data slot runs
// once per row, each time with a fresh Harness.
class Form2Test : public QObject {
  Q_OBJECT
 private slots:
  // Runs once, before the first test, on the application object that QTEST_MAIN has created.
  void initTestCase() { PrepareApplication(*qobject_cast<QApplication*>(qApp)); }

  void loadShowsTheSettings() {
    Harness h;
    // A depth that OK would refuse is still shown as stored: loading does not check values.
    h.session().settings.CutDepth = -7;
    h.session().settings.EditorPath = "/opt/ed";
    Form2* f = Open(h);
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), S("設定-ケルモ"));
    QCOMPARE(f->text1(0)->text(), S("-7"));
    QCOMPARE(f->text1(4)->text(), S("15000"));
    QCOMPARE(f->text2(0)->text(), S("nc"));
    QCOMPARE(f->text2(1)->text(), S("txt"));
    QCOMPARE(f->text2(2)->text(), S("/opt/ed"));
    QVERIFY(f->text2(2)->isReadOnly());
    QVERIFY(!f->text1(0)->isReadOnly());
    QCOMPARE(f->palette().color(QPalette::Window), QColor(128, 128, 128));
    QCOMPARE(f->check1(0)->palette().color(QPalette::WindowText), QColor(Qt::white));
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
    // The layout is given in units of 1440 to the inch and rounded to pixels. At 96 dpi, 8500
    // becomes 566.67 and so 567, and 3600 becomes 240.
    auto px = [&](int t) { return qRound(t * dpi / 1440.0); };
    QCOMPARE(f->frameGeometry().size(), QSize(px(8500), px(3600)));  // outer size
    QCOMPARE(f->text2(2)->geometry(), QRect(px(1320), px(2640), px(6975), px(330)));
    QCOMPARE(f->command(2)->geometry(), QRect(px(7080), px(360), px(975), px(375)));
    // Alt+G: the row limit, selected whole.
    QTest::keyClick(f, Qt::Key_G, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), f->text1(4));
    QCOMPARE(f->text1(4)->selectedText(), S("15000"));
  }

  // Each row types one text into one box and clicks OK. The reset texts are the values a fresh
  // Harness starts with, since a refused box goes back to what is stored.
  void okChecks_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");  // empty: accepted
    QTest::addColumn<QString>("reset");    // what the box shows after a refusal
    // Ends the refusals of a wrong text. The refusals of an empty box end differently, so those
    // rows spell out their whole message.
    const QString again = S("\r\n入力し直して下さい。");
    QTest::newRow("nc") << S("Text2_0") << S("nc") << QString() << QString();
    QTest::newRow("abc") << S("Text2_1") << S("abc") << QString() << QString();
    QTest::newRow("upper case") << S("Text2_0") << S("NC")
                                << S("データ拡張子 に英字小文字以外の文字が含まれています。⇒NC") +
                                       again
                                << S("nc");
    // Three characters long, so the length rule is met and only the letter rule can refuse it.
    QTest::newRow("blank") << S("Text2_1") << S("t t")
                           << S("ファイル拡張子 に英字小文字以外の文字が含まれています。⇒t t") +
                                  again
                           << S("txt");
    // Full-width letters are refused and quoted as typed. They are not turned into half-width ones
    // as the digits of the number boxes are.
    QTest::newRow("full width") << S("Text2_0") << S("ｎｃ")
                                << S("データ拡張子 に英字小文字以外の文字が含まれています。⇒ｎｃ") +
                                       again
                                << S("nc");
    // All lower-case letters, so the row gets past the letter rule and reaches the length rule.
    QTest::newRow("four letters") << S("Text2_0") << S("abcd")
                                  << S("データ拡張子 が三文字以内ではありません。⇒abcd") + again
                                  << S("nc");
    QTest::newRow("empty extension")
        << S("Text2_1") << QString()
        << S("ファイル拡張子 が入力されていません。\r\n入力して下さい。") << S("txt");
    QTest::newRow("zero") << S("Text1_0") << S("0")
                          << S("切込量 にはゼロ超過の整数を入力して下さい。⇒0") + again << S("5");
    QTest::newRow("negative") << S("Text1_1") << S("-3")
                              << S("切込量送り速度 にはゼロ超過の整数を入力して下さい。⇒-3") + again
                              << S("30");
    // A fraction gets the message about integers above zero, not the one for text that is no
    // number.
    QTest::newRow("fraction") << S("Text1_2") << S("2.5")
                              << S("早送りの送り速度 にはゼロ超過の整数を入力して下さい。⇒2.5") +
                                     again
                              << S("3000");
    QTest::newRow("letters")
        << S("Text1_3") << S("abc")
        << S("入力した 小数点位置 の値が大き過ぎるか、数値ではありません。⇒abc") + again << S("3");
    // One more than 2147483647, the largest signed 32-bit value, so it is refused as too large
    // although every character is a digit.
    QTest::newRow("beyond 32 bits")
        << S("Text1_0") << S("2147483648")
        << S("入力した 切込量 の値が大き過ぎるか、数値ではありません。⇒2147483648") + again
        << S("5");
    QTest::newRow("empty number")
        << S("Text1_2") << QString()
        << S("早送りの送り速度 が入力されていません。\r\n入力して下さい。") << S("3000");
    // This row and the next stand on either side of the row limit: 16000 passes, 16001 does not.
    QTest::newRow("16000 rows") << S("Text1_4") << S("16000") << QString() << QString();
    QTest::newRow("16001 rows")
        << S("Text1_4") << S("16001")
        << S("アブソ表示の行数 には16000以下の整数を入力して下さい。⇒16001") + again << S("15000");
    // Far above 16000, yet accepted, so the upper limit is not applied to this feed box.
    QTest::newRow("no limit elsewhere") << S("Text1_2") << S("1000000") << QString() << QString();
  }
  void okChecks() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, reset);
    Harness h;
    Form2* f = Open(h);
    QVERIFY(f);
    f->text1(1)->setText("45");  // an edit elsewhere, kept after a refusal
    TextBox* edited = Box(f, box);
    edited->setFocus();
    edited->selectAll();
    QTest::keyClick(edited, Qt::Key_Delete);
    // Typed as keys; full-width text arrives whole, as from an input method.
    if (typed.toLatin1() == typed.toUtf8())
      QTest::keyClicks(edited, typed);
    else
      edited->insert(typed);
    QTest::mouseClick(f->command(2), Qt::LeftButton);

    // Must hold before shown[0] is read. The store question comes first in every row, ahead of the
    // checks; no answer is queued, and the test expects the storing to go ahead.
    QVERIFY(h.messages.shown.size() >= 1);
    QCOMPARE(h.messages.shown[0].text, std::string("変更した内容で設定します。"));
    QCOMPARE(h.messages.shown[0].style, 4132);
    QCOMPARE(h.messages.shown[0].title, std::string("設定-ケルモ"));
    // An accepted row shows nothing beyond the question, hides the settings window, brings the
    // main window back and stores the other edit, 45, as well.
    if (message.isEmpty()) {
      QCOMPARE(h.messages.shown.size(), 1u);
      QVERIFY(!f->isVisible());
      QVERIFY(h.form1->isVisible());
      // Polled, because focus moves only once the main window has been activated, which takes some
      // turns of the event loop.
      QTRY_COMPARE(QApplication::focusWidget(), h.form1->command(1));
      QCOMPARE(h.session().settings.PlungeFeed, 45);
      return;
    }
    QCOMPARE(h.messages.shown.size(), 2u);
    QCOMPARE(h.messages.shown[1].style, 4112);
    QCOMPARE(h.messages.shown[1].title, std::string("設定-ケルモ"));
    QCOMPARE(QString::fromStdString(h.messages.shown[1].text), message);
    QVERIFY(f->isVisible());
    QCOMPARE(edited->text(), reset);
    QCOMPARE(QApplication::focusWidget(), edited);
    // The "negative" row edits this very box, so its 45 was overwritten and the comparison would
    // be wrong there.
    if (edited != f->text1(1)) QCOMPARE(f->text1(1)->text(), S("45"));
    // Still the starting value 30 and not 45: one refused box keeps the whole window from being
    // stored, good edits included.
    QCOMPARE(h.session().settings.PlungeFeed, 30);  // nothing stored
  }

  // "３０００" from an input method, and OK clicked without leaving the box.
  void fullWidthDigitsAreTakenHalfWidth() {
    Harness h;
    // Differs from the 3000 that is typed below. With the usual starting value of 3000 the test
    // would pass even if nothing were stored.
    h.session().settings.RapidFeed = 2000;
    Form2* f = Open(h);
    QVERIFY(f);
    TextBox* rapid = f->text1(2);
    rapid->setFocus();
    rapid->selectAll();
    QInputMethodEvent event;
    event.setCommitString(S("３０００"));
    QApplication::sendEvent(rapid, &event);
    // While the box keeps the focus, the text stays as the input method committed it.
    QCOMPARE(rapid->text(), S("３０００"));
    // click() does not move the focus as a mouse click could, so the box is never left, and the
    // full-width digits have to be read by OK itself.
    f->command(2)->click();
    QCOMPARE(h.messages.shown.size(), 1u);  // the question only
    QCOMPARE(h.session().settings.RapidFeed, 3000);
    QVERIFY(!f->isVisible());
  }

  void extensionsAreCheckedBeforeNumbers() {
    Harness h;
    Form2* f = Open(h);
    QVERIFY(f);
    // Both boxes are wrong at once. Only the extension is reported, and the "0" is still in its
    // box afterwards, so checking stops at the first refusal and resets just the refused box.
    f->text2(0)->setText("NC");
    f->text1(0)->setText("0");
    QTest::mouseClick(f->command(2), Qt::LeftButton);
    QCOMPARE(h.messages.shown.size(), 2u);
    QCOMPARE(h.messages.shown[1].text,
             std::string("データ拡張子 に英字小文字以外の文字が含まれています。⇒NC\r\n"
                         "入力し直して下さい。"));
    QCOMPARE(f->text1(0)->text(), S("0"));
  }

  void editorMustExist() {
    Harness h;
    h.session().settings.EditorPath.clear();
    Form2* f = Open(h);
    QVERIFY(f);
    // Queued before the browse button is clicked, because the scripted chooser hands it out during
    // the click. Browsing itself accepts the missing file; it is refused only at OK.
    h.dialogs.paths = {S("/no/such/editor")};
    QTest::mouseClick(f->command(1), Qt::LeftButton);
    QCOMPARE(f->text2(2)->text(), QDir::toNativeSeparators(S("/no/such/editor")));
    QTest::mouseClick(f->command(2), Qt::LeftButton);
    QCOMPARE(h.messages.shown.size(), 2u);
    QCOMPARE(h.messages.shown[1].style, 4096);
    QCOMPARE(
        h.messages.shown[1].text,
        std::string("エディタ名 で指定したファイルが見つかりません。\r\n入力し直して下さい。"));
    // The refusal has put the stored value back, so the next click on OK finds an empty box.
    QCOMPARE(f->text2(2)->text(), QString());  // back to the stored, empty editor
    // An empty editor box is accepted.
    QTest::mouseClick(f->command(2), Qt::LeftButton);
    QVERIFY(!f->isVisible());
  }

  // The stored option holds the tick and whether it was changed: 0 and 1 are off and on as loaded,
  // 2 and 3 are off and on after a change. Ticking a 0 therefore gives 3, unticking a 1 gives 2,
  // and an untouched box keeps its number.
  void pendingMarks_data() {
    QTest::addColumn<int>("before");
    QTest::addColumn<bool>("click");
    QTest::addColumn<int>("after");
    QTest::newRow("ticked") << 0 << true << 3;
    QTest::newRow("unticked") << 1 << true << 2;
    QTest::newRow("left on") << 1 << false << 1;
    QTest::newRow("left off") << 0 << false << 0;
  }
  void pendingMarks() {
    QFETCH(int, before);
    QFETCH(bool, click);
    QFETCH(int, after);
    Harness h;
    h.session().settings.HeadTailCharOption = static_cast<std::uint8_t>(before);
    Form2* f = Open(h);
    QVERIFY(f);
    if (click) QTest::mouseClick(f->check1(0), Qt::LeftButton);
    QTest::mouseClick(f->command(2), Qt::LeftButton);
    QCOMPARE(int(h.session().settings.HeadTailCharOption), after);
    // The second option was not clicked, so it keeps its plain 1 and gets no pending mark from its
    // neighbour.
    QCOMPARE(int(h.session().settings.ProgramNumberCharOption), 1);
  }

  // The reading profile's box stands in the free cell of the right column; the main window's
  // title says which profile is in force.
  void profileIsChosenAndShown() {
    Harness h;
    Form2* f = Open(h);
    QVERIFY(f);
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
    auto px = [&](int t) { return qRound(t * dpi / 1440.0); };
    QCOMPARE(f->profile()->geometry(), QRect(px(5640), px(2160), px(1095), px(330)));
    QCOMPARE(f->profile()->currentText(), S("標準"));
    QCOMPARE(f->profile()->count(), 2);
    // Index 0 is the standard profile and index 1 the general one. The choice reaches the record
    // and the main window's title only through OK.
    f->profile()->setCurrentIndex(1);
    QTest::mouseClick(f->command(2), Qt::LeftButton);
    QCOMPARE(int(h.session().settings.ReadingProfile), int(kProfileGeneral));
    QCOMPARE(h.form1->windowTitle(), S("ケルモ [読み方: 汎用]"));
    // Back to the standard: the designed title again.
    f = Open(h);
    QVERIFY(f);
    // The reopened window shows the profile stored a moment ago, so the box is loaded from the
    // record at each opening.
    QCOMPARE(f->profile()->currentText(), S("汎用"));
    f->profile()->setCurrentIndex(0);
    QTest::mouseClick(f->command(2), Qt::LeftButton);
    QCOMPARE(h.form1->windowTitle(), S("ケルモ"));
  }

  // 汎用(&U)... stands in the free place of the button column and opens the dialog, modal,
  // on the record's values; the designed controls keep their places (loadShowsTheSettings).
  void generalButtonOpensTheDialog() {
    Harness h;
    Form2* f = Open(h);
    QVERIFY(f);
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
    auto px = [&](int t) { return qRound(t * dpi / 1440.0); };
    QPushButton* button = f->generalCommand();
    QCOMPARE(button->text(), S("汎用(&U)..."));
    QCOMPARE(button->geometry(), QRect(px(7080), px(1680), px(1095), px(375)));
    // Only direct children are compared, since their geometry shares the button's coordinates; a
    // deeper widget's would be relative to another parent. Hidden ones cannot collide on the
    // screen and are skipped.
    for (QWidget* w : f->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (w != button && w->isVisible())
        QVERIFY2(!w->geometry().intersects(button->geometry()), qPrintable(w->objectName()));
    // U is taken by nothing else; T is the designed pair (Check1(0) and Label1(6)).
    QStringList keys = AccessKeys(f);
    // The keys were gathered before the dialog was opened. It is a child of this window, so its
    // own letters would otherwise be counted too.
    QCOMPARE(keys.count(S("U")), 1);
    // With the intended double letter taken out, a set of the rest is smaller than the list
    // exactly when some other letter repeats.
    keys.removeAll(S("T"));
    QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());

    QTest::keyClick(f, Qt::Key_U, Qt::AltModifier);
    // Polled because a button reached by its shortcut is clicked with a short animation, so the
    // dialog comes a moment after the key.
    QTRY_VERIFY(f->generalDialog());
    GeneralSettingsDialog* d = f->generalDialog();
    QVERIFY(d->isVisible());
    QCOMPARE(d->windowModality(), Qt::ApplicationModal);
    QCOMPARE(d->windowTitle(), S("汎用の読み方の設定-ケルモ"));
    // One entry for each box in index order, so a box added to the dialog needs one here, or the
    // loop below reads past the end. The rapid feeds and the two positions start blank, the other
    // numbers with three decimals.
    const QString loaded[] = {"", "", "", "0.600", "0.250", "0.000", "0.000", "", ""};
    for (int i = 0; i < GeneralSettingsDialog::kBoxes; ++i) QCOMPARE(d->box(i)->text(), loaded[i]);
    QVERIFY(!d->check(0)->isChecked());
    QVERIFY(!d->check(1)->isChecked());
    QCOMPARE(d->retract()->currentText(), S("G28"));
    // A second click while it is open opens no second one.
    f->generalCommand()->click();
    // The call to click() goes straight to the button. A real mouse click would be held back by
    // the modal dialog and would prove nothing about a second opening.
    QCOMPARE(f->findChildren<GeneralSettingsDialog*>().size(), 1);
  }

  void tabOrderOfTheSettingsWindow() {
    Harness h;
    Form2* f = Open(h);
    QVERIFY(f);
    // The read-only editor box comes last although it cannot be typed into. The focus is compared
    // before each Tab, and the check after the loop proves that the order closes into a ring.
    QWidget* expected[] = {f->check1(0),  f->check1(1),  f->text1(0),         f->text1(1),
                           f->text1(2),   f->text1(3),   f->text1(4),         f->text2(0),
                           f->text2(1),   f->profile(),  f->generalCommand(), f->command(1),
                           f->command(2), f->command(3), f->text2(2)};
    f->check1(0)->setFocus(Qt::TabFocusReason);
    for (QWidget* w : expected) {
      QCOMPARE(QApplication::focusWidget(), w);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(QApplication::focusWidget(), f->check1(0));
  }

  // Tab goes down the left column, then the right one, then the positions; every access
  // key is the dialog's own and reaches its control.
  void tabOrderAndAccessKeysOfTheDialog() {
    Harness h;
    Form2* f = Open(h);
    QVERIFY(f);
    GeneralSettingsDialog* d = OpenGeneral(f);
    QVERIFY(d);
    // The order is not that of the indexes: box(5) stands between box(2) and box(3), and the
    // retract choice between box(4) and box(6).
    QWidget* expected[] = {d->check(0), d->check(1), d->box(0),     d->box(1),    d->box(2),
                           d->box(5),   d->box(3),   d->box(4),     d->retract(), d->box(6),
                           d->box(7),   d->box(8),   d->command(0), d->command(1)};
    d->check(0)->setFocus(Qt::TabFocusReason);
    for (QWidget* w : expected) {
      QCOMPARE(QApplication::focusWidget(), w);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(QApplication::focusWidget(), d->check(0));

    const QStringList keys = AccessKeys(d);
    QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
    // Letters whose label passes the focus on to its control. E is tried separately below because
    // it belongs to a check box, where the key changes the tick.
    const struct {
      Qt::Key key;
      QWidget* target;
    } labels[] = {{Qt::Key_X, d->box(0)},   {Qt::Key_Y, d->box(1)}, {Qt::Key_Z, d->box(2)},
                  {Qt::Key_R, d->box(3)},   {Qt::Key_L, d->box(4)}, {Qt::Key_M, d->box(5)},
                  {Qt::Key_S, d->box(6)},   {Qt::Key_P, d->box(7)}, {Qt::Key_G, d->box(8)},
                  {Qt::Key_Q, d->retract()}};
    for (const auto& l : labels) {
      QTest::keyClick(d, l.key, Qt::AltModifier);
      QCOMPARE(QApplication::focusWidget(), l.target);
    }
    QTest::keyClick(d, Qt::Key_E, Qt::AltModifier);
    // A shortcut on a check box also clicks with a delay, so the tick is waited for.
    QTRY_VERIFY(d->check(0)->isChecked());
  }

  // A start position given in the dialog makes the first move's distance known.
  void aStartPositionReachesTheRun_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("startLine");  // the report's first line
    QTest::addColumn<QString>("unknownMoves");
    // The program's first move goes to X10 Y0 Z5. Without a start position its length cannot be
    // known, which makes one unknown move; the later moves start from known places, so a given
    // start brings the count to 0.
    QTest::newRow("not given") << QString() << S("開始位置 X不明 Y不明 Z不明") << S("1回");
    QTest::newRow("at 0,0,0") << S("0,0,0") << S("開始位置 X0.000 Y0.000 Z0.000") << S("0回");
    // Digits and separators are both full width, and both "，" and "、" divide the numbers: the text
    // reads as 10, 0 and 5.
    QTest::newRow("full width") << S("１０，０、５") << S("開始位置 X10.000 Y0.000 Z5.000")
                                << S("0回");
  }
  void aStartPositionReachesTheRun() {
    QFETCH(QString, start);
    QFETCH(QString, startLine);
    QFETCH(QString, unknownMoves);
    Harness h;
    h.form1->show();
    // Queued before the main window's button is clicked, which takes it as the chosen program.
    h.dialogs.paths = {h.File("start.nc",
                              "%\r\nO1000\r\nG90 G54 G00 X10. Y0. Z5.\r\nG01 Z-1. F100.\r\nX20.\r\n"
                              "G00 Z5.\r\nM30\r\n%\r\n")};
    QTest::mouseClick(h.form1->command(1), Qt::LeftButton);
    Form2* f = Open(h);
    QVERIFY(f);
    // Index 1 is the general profile, the one whose values the dialog edits.
    f->profile()->setCurrentIndex(1);
    GeneralSettingsDialog* d = OpenGeneral(f);
    QVERIFY(d);
    BoxOf(d, kBoxStartPosition)->setFocus(Qt::TabFocusReason);
    BoxOf(d, kBoxStartPosition)->insert(start);  // as an input method commits it
    QTest::mouseClick(d->command(0), Qt::LeftButton);
    // Checked without waiting: after OK the dialog is gone by the time the click returns.
    QVERIFY(!f->generalDialog());
    QVERIFY(h.messages.shown.empty());  // the dialog's OK asks nothing
    QTest::mouseClick(f->command(2), Qt::LeftButton);
    QVERIFY(!f->isVisible());
    // Drops the window's own store question, so that the single message counted below is the run's
    // report.
    h.messages.shown.clear();
    QTest::mouseClick(h.form1->command(5), Qt::LeftButton);
    QCOMPARE(h.messages.shown.size(), 1u);
    const QString report = QString::fromStdString(h.messages.shown[0].text);
    // The line end is part of the comparison, so a longer first line that merely begins the same
    // way does not pass.
    QVERIFY2(report.startsWith(startLine + "\r\n"), qPrintable(report));
    QVERIFY2(report.contains(S("\r\n位置不明の移動 ") + unknownMoves), qPrintable(report));
  }

  // A refused value: the core's text, the box back to what the dialog showed, the focus
  // there, the dialog open with the other edits kept, nothing taken.
  void aBadValueIsRefusedInTheDialog_data() {
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("reset");
    const QString again = S("\r\n入力し直して下さい。");
    // Goes between a box's name and the text typed. The row for an empty clearance box therefore
    // has nothing after the arrow.
    const QString range = S(" には0超過100以下の数値を入力して下さい。⇒");
    const QString position = S(" は X,Y,Z の三つの数値で入力して下さい(空欄は不明)。⇒");
    QTest::newRow("rapid fraction")
        << int(kBoxRapidY) << S("1.5")
        << S("Y軸早送り速度 にはゼロ超過の整数を入力して下さい。⇒1.5") + again << QString();
    QTest::newRow("peck zero") << int(kBoxPeckReturn) << S("0") << S("戻り量") + range + "0" + again
                               << S("0.600");
    // This box may not be left blank, whereas a blank position is allowed and means unknown.
    QTest::newRow("clearance empty")
        << int(kBoxPeckClearance) << QString() << S("逃げ量") + range + again << S("0.250");
    // One above the upper limit of 3600. Zero is allowed here, unlike in the peck boxes.
    QTest::newRow("spindle too long")
        << int(kBoxSpindleStartSeconds) << S("3601")
        << S("主軸起動時間(秒) には0以上3600以下の数値を入力して下さい。⇒3601") + again
        << S("0.000");
    QTest::newRow("two numbers") << int(kBoxStartPosition) << S("1,2")
                                 << S("開始位置") + position + "1,2" + again << QString();
    // Three well-formed numbers, but the last is too large. The message is the same as for a wrong
    // count of numbers.
    QTest::newRow("beyond any machine")
        << int(kBoxReferencePosition) << S("0,0,200000")
        << S("原点位置") + position + "0,0,200000" + again << QString();
  }
  void aBadValueIsRefusedInTheDialog() {
    QFETCH(int, box);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, reset);
    Harness h;
    Form2* f = Open(h);
    QVERIFY(f);
    GeneralSettingsDialog* d = OpenGeneral(f);
    QVERIFY(d);
    // The second edit must not land in the box under test, so another box is used when the row
    // already takes this one.
    TextBox* other = BoxOf(d, box == kBoxToolChangeSeconds ? kBoxRapidX : kBoxToolChangeSeconds);
    Type(other, S("7"));
    TextBox* edited = BoxOf(d, box);
    Type(edited, typed);
    QTest::mouseClick(d->command(0), Qt::LeftButton);
    QCOMPARE(h.messages.shown.size(), 1u);
    QCOMPARE(h.messages.shown[0].style, 4112);
    QCOMPARE(h.messages.shown[0].title, std::string("設定-ケルモ"));
    QCOMPARE(QString::fromStdString(h.messages.shown[0].text), message);
    QVERIFY(d->isVisible());
    // Still the same dialog object, not one opened anew after the refusal.
    QCOMPARE(f->generalDialog(), d);
    QCOMPARE(edited->text(), reset);
    QCOMPARE(QApplication::focusWidget(), edited);
    QCOMPARE(other->text(), S("7"));
  }

  // 取消, Escape and the close box keep the values held before; an OK'd value is held by
  // the settings window and stored by its OK, whichever profile is chosen.
  void cancelKeepsTheOldValues_data() {
    QTest::addColumn<int>("how");  // 0 the 取消 button, 1 Escape, 2 the close box
    QTest::newRow("取消") << 0;
    QTest::newRow("Escape") << 1;
    QTest::newRow("close box") << 2;
  }
  void cancelKeepsTheOldValues() {
    QFETCH(int, how);
    Harness h;
    // Not the usual 0.6, so the "0.500" seen below can only have come from this record.
    h.session().settings.General.PeckReturn = 0.5;
    Form2* f = Open(h);
    QVERIFY(f);
    // Escape goes to whichever control has the focus, as a user's key would, and has to reach the
    // dialog from there.
    auto cancel = [&](GeneralSettingsDialog* d) {
      if (how == 0)
        QTest::mouseClick(d->command(1), Qt::LeftButton);
      else if (how == 1)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      else
        d->close();
    };
    GeneralSettingsDialog* d = OpenGeneral(f);
    QVERIFY(d);
    QCOMPARE(BoxOf(d, kBoxPeckReturn)->text(), S("0.500"));
    Type(BoxOf(d, kBoxPeckReturn), S("0.8"));
    QTest::mouseClick(d->check(1), Qt::LeftButton);
    cancel(d);
    // Waited for, since the three ways of closing need not all be finished when the call returns.
    QTRY_VERIFY(!f->generalDialog());
    QVERIFY(f->isVisible());
    QVERIFY(h.messages.shown.empty());
    d = OpenGeneral(f);
    QVERIFY(d);
    // Neither the typed 0.8 nor the tick survived: a reopened dialog starts from the values held,
    // not from what was last on the screen.
    QCOMPARE(BoxOf(d, kBoxPeckReturn)->text(), S("0.500"));
    QVERIFY(!d->check(1)->isChecked());

    // Taken with OK, shown again, kept through a cancel, stored by the window's OK.
    Type(BoxOf(d, kBoxPeckReturn), S("0.8"));
    d->retract()->setCurrentIndex(1);
    QTest::mouseClick(d->command(0), Qt::LeftButton);
    QVERIFY(!f->generalDialog());
    QCOMPARE(h.session().settings.General.PeckReturn, 0.5);  // not before the window's OK
    d = OpenGeneral(f);
    QVERIFY(d);
    // Shown as it was typed, "0.8" and not "0.800": the window holds the text taken from the
    // dialog, while a value loaded from the record gets three decimals.
    QCOMPARE(BoxOf(d, kBoxPeckReturn)->text(), S("0.8"));
    Type(BoxOf(d, kBoxPeckReturn), S("0.9"));
    cancel(d);
    QTRY_VERIFY(!f->generalDialog());
    // The standard profile is still chosen, and yet OK below stores the general values. It stores
    // 0.8, which was taken, and not 0.9, which was cancelled.
    QCOMPARE(f->profile()->currentText(), S("標準"));
    QTest::mouseClick(f->command(2), Qt::LeftButton);
    QVERIFY(!f->isVisible());
    QCOMPARE(h.session().settings.General.PeckReturn, 0.8);
    QCOMPARE(h.session().settings.General.RestartRetract, kRetractG53);
    QCOMPARE(int(h.session().settings.ReadingProfile), int(kProfileStandard));
  }

  // The settings window's own cancel drops what the dialog took.
  void discardingTheWindowDropsTheDialogsValues() {
    Harness h;
    Form2* f = Open(h);
    QVERIFY(f);
    GeneralSettingsDialog* d = OpenGeneral(f);
    QVERIFY(d);
    Type(BoxOf(d, kBoxStartPosition), S("1,2,3"));
    QTest::mouseClick(d->command(0), Qt::LeftButton);
    // 6 stands for Yes and 7 for No in the scripted answers. It is queued only now because the
    // dialog's OK asks nothing.
    h.messages.answers = {6};  // "変更内容を破棄します。" Yes
    QTest::mouseClick(f->command(3), Qt::LeftButton);
    QVERIFY(!f->isVisible());
    QVERIFY(!h.session().settings.General.StartKnown);
    // Reopening shows that the window holds no leftover either: the position box is blank again,
    // as in the record.
    f = Open(h);
    QVERIFY(f);
    d = OpenGeneral(f);
    QVERIFY(d);
    QCOMPARE(BoxOf(d, kBoxStartPosition)->text(), QString());
  }

  void questionsBeforeStoringAndDiscarding() {
    Harness h;
    Form2* f = Open(h);
    QVERIFY(f);
    f->text1(0)->setText("8");
    // With No the window stays open and keeps the edit. The answer is queued anew before each
    // question in this test.
    h.messages.answers = {7};  // "変更した内容で設定します。" No
    QTest::mouseClick(f->command(2), Qt::LeftButton);
    QVERIFY(f->isVisible());
    QCOMPARE(f->text1(0)->text(), S("8"));

    h.messages.answers = {7};  // cancel, "変更内容を破棄します。" No
    QTest::mouseClick(f->command(3), Qt::LeftButton);
    QCOMPARE(h.messages.shown.back().text, std::string("変更内容を破棄します。"));
    QCOMPARE(h.messages.shown.back().style, 4116);
    QCOMPARE(h.messages.shown.back().title, std::string("設定-ケルモ"));
    QVERIFY(f->isVisible());
    // The main window stays hidden for as long as the settings window is open.
    QVERIFY(!h.form1->isVisible());

    h.messages.answers = {6};  // the close box asks the same; Yes
    // close() returns true only if the window agreed to close, which here depends on the Yes.
    QVERIFY(f->close());
    QVERIFY(h.form1->isVisible());
    QTRY_COMPARE(QApplication::focusWidget(), h.form1->command(1));
    // The 8 typed at the start was dropped. The three messages counted next are the store
    // question, the one from the cancel button and the one from the close box.
    QCOMPARE(h.session().settings.CutDepth, 5);
    QCOMPARE(h.messages.shown.size(), 3u);
  }

  // Escape is 取消: the discard question, then back to the main window.
  void escapeIsCancel_data() {
    // The names are the controls' object names, looked up with findChild. The rows try different
    // kinds of control because each sees the key before the window does.
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("answer");
    QTest::newRow("number box, Yes") << S("Text1_2") << 6;
    QTest::newRow("check box, Yes") << S("Check1_0") << 6;
    QTest::newRow("OK button, No") << S("Command2") << 7;
  }
  void escapeIsCancel() {
    QFETCH(QString, focus);
    QFETCH(int, answer);
    Harness h;
    Form2* f = Open(h);
    QVERIFY(f);
    f->text1(2)->setText("4000");
    QWidget* w = f->findChild<QWidget*>(focus);
    w->setFocus(Qt::TabFocusReason);
    h.messages.answers = {answer};
    QTest::keyClick(w, Qt::Key_Escape);
    QCOMPARE(h.messages.Texts(), std::vector<std::string>{"変更内容を破棄します。"});
    // Yes (6) leads back to the main window; No (7) stays here with the edit kept. Neither stores
    // the 4000.
    QCOMPARE(h.form1->isVisible(), answer == 6);
    QCOMPARE(h.session().settings.RapidFeed, 3000);
    if (answer == 7) QCOMPARE(f->text1(2)->text(), S("4000"));
  }

  // A click into a box selects its whole text as Tab does: typing replaces it.
  void aClickSelectsTheWholeBox_data() {
    QTest::addColumn<double>("where");  // across the box, 0 left to 1 right
    QTest::newRow("left") << 0.05;
    QTest::newRow("middle") << 0.5;
    QTest::newRow("right") << 0.95;
  }
  void aClickSelectsTheWholeBox() {
    QFETCH(double, where);
    Harness h;
    Form2* f = Open(h);
    QVERIFY(f);
    TextBox* box = f->text1(2);
    // Puts the focus elsewhere first, so that the click below is the one that gives it to the box.
    f->text1(0)->setFocus(Qt::TabFocusReason);
    const QPoint at(int(box->width() * where), box->height() / 2);
    QTest::mouseClick(box, Qt::LeftButton, {}, at);
    QCOMPARE(QApplication::focusWidget(), box);
    QCOMPARE(box->selectedText(), S("3000"));
    QInputMethodEvent typed;  // as an input method commits it
    typed.setCommitString(S("５０００"));
    // The commit replaces the selection. Had the click only placed the cursor, the new digits
    // would have been added to "3000".
    QApplication::sendEvent(box, &typed);
    QCOMPARE(box->text(), S("５０００"));
    f->text1(0)->setFocus(Qt::TabFocusReason);
    // Leaving the box is what turns the digits half-width; until then the text stays as committed.
    QCOMPARE(box->text(), S("5000"));
    // A further click into the box that has the focus places the cursor.
    QTest::mouseClick(box, Qt::LeftButton, {}, at);
    // The click before this one brought the focus back and selected everything again. This one
    // finds the focus already there and clears the selection.
    QTest::mouseClick(box, Qt::LeftButton, {}, at);
    QVERIFY(!box->hasSelectedText());
  }

  void browseForTheEditor_data() {
    // Cancelling the chooser leads to a question only if there is a path to clear: Yes (6) empties
    // the box and No (7) keeps it. In the rows with no question the answer goes unused.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("chosen");  // empty: cancelled
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("after");
    // A chosen path is shown with the system's separators.
    QTest::newRow("chosen") << S("/old") << S("/usr/bin/vi") << 6 << false
                            << QDir::toNativeSeparators(S("/usr/bin/vi"));
    QTest::newRow("cancel, keep") << S("/old") << QString() << 7 << true << S("/old");
    QTest::newRow("cancel, clear") << S("/old") << QString() << 6 << true << QString();
    QTest::newRow("cancel, empty") << QString() << QString() << 6 << false << QString();
  }
  void browseForTheEditor() {
    QFETCH(QString, before);
    QFETCH(QString, chosen);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(QString, after);
    Harness h;
    h.session().settings.EditorPath = Std(before);
    Form2* f = Open(h);
    QVERIFY(f);
    // An empty path plays the part of a cancelled chooser.
    h.dialogs.paths = {chosen};
    h.messages.answers = {answer};
    QTest::mouseClick(f->command(1), Qt::LeftButton);
    QCOMPARE(h.dialogs.requests.size(), 1u);
    QCOMPARE(h.dialogs.requests[0].title, S("エディタ名を指定-ケルモ"));
#ifdef _WIN32
    // Programs there are known by their extension.
    QCOMPARE(h.dialogs.requests[0].filter, S("実行ﾌｧｲﾙ(*.exe)|*.exe|すべてのﾌｧｲﾙ(*.*)|*.*"));
    QVERIFY(!h.dialogs.requests[0].firstFilterExecutables);
#else
    // Programs have no common extension here, so the first filter matches every name and a
    // separate flag asks for executables only.
    QCOMPARE(h.dialogs.requests[0].filter, S("実行ﾌｧｲﾙ|*|すべてのﾌｧｲﾙ(*.*)|*.*"));
    QVERIFY(h.dialogs.requests[0].firstFilterExecutables);
#endif
    QCOMPARE(h.dialogs.requests[0].initialFolder, QString());
    QCOMPARE(h.messages.shown.size(), asked ? 1u : 0u);
    if (asked)
      QCOMPARE(h.messages.shown[0].text, std::string("エディタ名の表示を消去しますか？。"));
    QCOMPARE(f->text2(2)->text(), after);
    QCOMPARE(QApplication::focusWidget(), f->command(1));
  }
};

// Creates the application object and runs the private slots. The moc output is included below
// because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(Form2Test)
#include "form2_test.moc"
