// SPDX-License-Identifier: MIT
#include "ui/form3.h"

#include <QCloseEvent>
#include <QHelpEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolTip>
#include <string_view>

#include "commands/split_messages.h"
#include "ui/look.h"
#include "ui/qt_services.h"
#include "ui/texts.h"

namespace kerumo::ui {

namespace {

// Keeps the running log of the commands as raw text and shows it line by line in a read-only box.
// Form3::SetText splits the log into lines, hands them to LogBox and scrolls to where the new part
// begins. LogBox keeps each whole line beside what was cut from it, so that Fill can refit the
// view at every resize while the tooltip and the copy still give the full text. Closing the window
// resets it, and so does the first Show after that.
const QString kEllipsis = QStringLiteral("…");
const QString kIndent = QStringLiteral("　");

// What follows a file's path on its line: the figures of the file.
QString FiguresStart() {
  // The text before the first '{' of the summary format is the fixed part of the figures, which
  // Fill searches for to find where a path ends.
  const std::string_view summary = split_msg::kSummary;
  return QString::fromUtf8(summary.substr(0, summary.find('{')));
}

bool IsSeparator(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }

}  // namespace

LogBox::LogBox(QWidget* parent) : QPlainTextEdit(parent) {}

void LogBox::SetLines(const std::vector<QString>& lines) {
  lines_.clear();
  for (const QString& l : lines) lines_.push_back({l, -1, QString()});
  Fill();
}

// `cut` is an index into both texts, since everything before it is the same in each; the tail
// resumes in `full` after the removed folders.
QString LogBox::Shown(const Line& line) const {
  if (line.cut < 0) return line.full;
  return line.full.left(line.cut) + kEllipsis + line.full.mid(line.cut + line.removed.size());
}

// Always starts from the full lines, so a wider box brings folders back. With C:\a\b.nc after the
// indent, the first try removes "C:" and shows …\a\b.nc, the next removes "C:\a" and shows …\b.nc.
void LogBox::Fill() {
  const QFontMetrics metrics(font());
  const int room =
      viewport()->width() - 2 * static_cast<int>(document()->documentMargin()) - cursorWidth() - 1;
  const QString figures = FiguresStart();
  for (Line& line : lines_) {
    line.cut = -1;
    line.removed.clear();
    const QString& full = line.full;
    // Only indented lines are taken for file lines; others stay whole even when wider than the
    // box.
    if (!full.startsWith(kIndent) || metrics.horizontalAdvance(full) <= room) continue;
    qsizetype end = full.indexOf(figures, kIndent.size());
    if (end < 0) end = full.size();
    qsizetype last = end - 1;
    while (last > kIndent.size() && !IsSeparator(full[last])) --last;
    if (last <= kIndent.size()) continue;  // no folder to shorten
    // Whole leading folders go first; at the least the file name stays with its separator.
    for (qsizetype at = kIndent.size() + 1; at <= last; ++at) {
      // Cuts are tried at separators only, so a folder's name is never split.
      if (at < last && !IsSeparator(full[at])) continue;
      line.cut = static_cast<int>(kIndent.size());
      line.removed = full.mid(kIndent.size(), at - kIndent.size());
      if (metrics.horizontalAdvance(Shown(line)) <= room) break;
    }
  }
  QStringList shown;
  for (const Line& line : lines_) shown << Shown(line);
  // setPlainText puts the view back to the start, so the scroll position is kept across it.
  const int top = verticalScrollBar()->value();
  setPlainText(shown.join(QLatin1Char('\n')));
  verticalScrollBar()->setValue(top);
}

QString LogBox::FullLine(int line) const {
  return line >= 0 && line < static_cast<int>(lines_.size()) ? lines_[line].full : QString();
}

QString LogBox::ShownLine(int line) const {
  return line >= 0 && line < static_cast<int>(lines_.size()) ? Shown(lines_[line]) : QString();
}

void LogBox::ScrollToLine(int line) {
  // Without wrapping, the vertical scroll bar counts lines.
  verticalScrollBar()->setValue(line);
  horizontalScrollBar()->setValue(0);
  QTextCursor cursor(document()->findBlockByNumber(line));
  setTextCursor(cursor);
  // setTextCursor may scroll to bring the cursor into view, so the line is put at the top once
  // more.
  verticalScrollBar()->setValue(line);
}

QMimeData* LogBox::createMimeDataFromSelection() const {
  // The selected text with every shortened folder whole again.
  const QTextCursor cursor = textCursor();
  // The positions count in the shown text, so each block's share of the selection is worked out
  // there before the folders are put back.
  const int from = cursor.selectionStart();
  const int to = cursor.selectionEnd();
  QStringList parts;
  // A selection ending at the start of a block still takes in that block as an empty part, which
  // keeps the final line break in the copy.
  for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() <= to;
       block = block.next()) {
    const int begin = std::max(from - block.position(), 0);
    // A block's length counts its closing separator, which is not part of its text.
    const int end = std::min(to - block.position(), block.length() - 1);
    QString part = block.text().mid(begin, std::max(end - begin, 0));
    const int n = block.blockNumber();
    // The folders return only if the "…" itself is selected; a selection beginning after it is
    // copied as shown.
    if (n < static_cast<int>(lines_.size()) && lines_[n].cut >= begin && lines_[n].cut < end)
      part.replace(lines_[n].cut - begin, kEllipsis.size(), lines_[n].removed);
    parts << part;
  }
  auto* data = new QMimeData;
  data->setText(parts.join(QLatin1Char('\n')));
  return data;
}

bool LogBox::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const int n = cursorForPosition(help->pos()).blockNumber();
    if (n < static_cast<int>(lines_.size()) && lines_[n].cut >= 0)
      QToolTip::showText(help->globalPos(), lines_[n].full, viewport());
    else
      QToolTip::hideText();
    return true;
  }
  return QPlainTextEdit::viewportEvent(event);
}

void LogBox::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  Fill();
}

Form3::Form3()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("Form3"));
  SetWindowLook(this);
  setWindowTitle(QString::fromUtf8(text::kCreatedFilesCaption));
  text1_ = new LogBox(this);
  text1_->setObjectName(QStringLiteral("Text1"));
  text1_->setReadOnly(true);
  text1_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text1_->setFont(TextFont());
  // The box keeps its designed size whatever the window's size.
  text1_->setGeometry(TwipsRect(0, 0, 7400, 3550));
  // Needs text1_, which SetText fills, so it comes last.
  Reset();
}

void Form3::Reset() {
  SetText(std::string());
  SetOuterBounds(this, 4065, 1410, 7380, 3540, true);
}

// An unloaded window is reset first, so text or bounds given to it before this call are lost; set
// them after Show.
void Form3::Show() {
  if (!loaded_) {
    Reset();
    loaded_ = true;
  }
  ++showCount_;
  ShowRestored(this);
}

void Form3::SetBounds(int left, int top, int width, int height) {
  SetOuterBounds(this, left, top, width, height, true);
}

std::string Form3::Text() const { return text_; }

void Form3::SetText(const std::string& text) {
  // A command adds its log after the earlier ones: the box shows the new log from its start.
  const bool added = !text_.empty() && text.size() > text_.size() && text.starts_with(text_);
  int first = 0;
  if (added) {
    // With one '\n' a line, an earlier log "a", "b" without a final break gives 2 here; the break
    // leading the addition makes it 3, and the last step takes it to 2, the index of the first new
    // line.
    first = static_cast<int>(ShownText(QString::fromStdString(text_)).count(QLatin1Char('\n'))) + 1;
    std::string_view rest = std::string_view(text).substr(text_.size());
    while (rest.starts_with(kCrLf)) {
      rest.remove_prefix(2);
      ++first;
    }
    --first;  // the line break that ends the earlier log
  }
  // Replaced only now, because the comparison above needs the earlier log.
  text_ = text;
  const QStringList lines = ShownText(QString::fromStdString(text)).split(QLatin1Char('\n'));
  text1_->SetLines(std::vector<QString>(lines.begin(), lines.end()));
  text1_->ScrollToLine(first);
}

void Form3::closeEvent(QCloseEvent* event) {
  // Closing unloads the window: the next split command opens it afresh.
  loaded_ = false;
  Reset();
  event->accept();
}

}  // namespace kerumo::ui
