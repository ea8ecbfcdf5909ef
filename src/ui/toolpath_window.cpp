// SPDX-License-Identifier: MIT
#include "ui/toolpath_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "analyser/messages.h"
#include "commands/commands.h"
#include "commands/plot.h"
#include "platform/numbers.h"
#include "ui/form4.h"
#include "ui/grid.h"
#include "ui/look.h"
#include "ui/qt_text.h"
#include "ui/texts.h"
#include "ui/toolpath_canvas.h"

namespace kerumo::ui {

namespace {

// While the run goes on: a picture every this many milliseconds at most, the clock looked at
// every this many lines.
constexpr int kPictureInterval = 250;
constexpr int kLinesPerLook = 4096;
// How long a picture during the run waits for a window just shown to be put on the screen.
constexpr int kMostMappingWaitMs = 500;

// Asks for a picture when one is due, looking at the clock only every few thousand lines.
// The interval counts from the end of the last picture, so the pictures take a bounded
// share of the run whatever they cost.
class PictureClock : public AnalysisObserver {
 public:
  PictureClock(int intervalMs, std::function<void()> picture)
      : interval_(intervalMs), picture_(std::move(picture)) {}
  void OnRunStart(int) override {
    lines_ = 0;
    clock_.start();
  }
  void OnLineAccepted(const AcceptedLine&) override {
    if (++lines_ % kLinesPerLook != 0 || clock_.elapsed() < interval_) return;
    picture_();
    clock_.start();
  }

 private:
  int interval_;
  std::function<void()> picture_;
  long long lines_ = 0;
  QElapsedTimer clock_;
};

}  // namespace

ToolpathWindow::ToolpathWindow(Session& session, Form4* listing)
    : QWidget(nullptr, Qt::Window),
      session_(session),
      listing_(listing),
      pictureInterval_(kPictureInterval) {
  setObjectName(QStringLiteral("ToolpathWindow"));
  SetWindowLook(this);
  setWindowTitle(Q(text::kToolpathCaption));
  QPalette white = palette();
  white.setColor(QPalette::WindowText, Qt::white);

  auto* viewLabel = new QLabel(Q(text::kToolpathViewLabel), this);
  viewLabel->setFont(TextFont());
  viewLabel->setPalette(white);
  viewBox_ = new QComboBox(this);
  viewBox_->setObjectName(QStringLiteral("ViewBox"));
  viewBox_->setFont(ButtonFont());
  for (const char* name : text::kToolpathViews) viewBox_->addItem(Q(name));
  viewLabel->setBuddy(viewBox_);
  fitButton_ = new QPushButton(Q(text::kToolpathFit), this);
  fitButton_->setObjectName(QStringLiteral("FitButton"));
  fitButton_->setFont(ButtonFont());
  position_ = new QLabel(this);
  position_->setFont(TextFont());
  position_->setPalette(white);
  canvas_ = new ToolpathCanvas(this);
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("Status"));
  status_->setFont(TextFont());
  status_->setPalette(white);

  auto* bar = new QHBoxLayout;
  bar->addWidget(viewLabel);
  bar->addWidget(viewBox_);
  bar->addWidget(fitButton_);
  bar->addStretch(1);
  bar->addWidget(position_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->setSpacing(4);
  layout->addLayout(bar);
  layout->addWidget(canvas_, 1);
  layout->addWidget(status_);

  connect(viewBox_, &QComboBox::currentIndexChanged, this,
          [this](int index) { canvas_->SetView(static_cast<ToolpathView>(index)); });
  connect(fitButton_, &QPushButton::clicked, canvas_, &ToolpathCanvas::Fit);
  auto* fitKey = new QShortcut(QKeySequence(Qt::Key_F), this);
  connect(fitKey, &QShortcut::activated, canvas_, &ToolpathCanvas::Fit);
  connect(canvas_, &ToolpathCanvas::lineClicked, this, &ToolpathWindow::MoveClicked);
  connect(canvas_, &ToolpathCanvas::hovered, this, [this](std::optional<QPointF> page) {
    if (!page || canvas_->View() == ToolpathView::Iso) {
      position_->clear();
      return;
    }
    const char* axes[3][2] = {{"X", "Y"}, {"Z", "X"}, {"Y", "Z"}};
    const auto& names = axes[static_cast<int>(canvas_->View())];
    position_->setText(Q(names[0]) + Q(Format000(page->x())) + QStringLiteral("  ") + Q(names[1]) +
                       Q(Format000(-page->y())));
  });
  if (listing_) connect(listing_, &Form4::rowSelected, this, &ToolpathWindow::GridRowSelected);
}

ToolpathWindow::~ToolpathWindow() = default;

bool ToolpathWindow::Load() {
  // The previous picture goes first: two collectors of a huge program need not fit at once.
  canvas_->SetData(nullptr, nullptr);
  collector_.reset();
  markers_.clear();
  partialPictures_ = 0;
  partialPicturesMs_ = 0;
  auto collector = std::make_unique<ToolpathCollector>();
  std::vector<SplitMarker> markers;
  std::string whyNoMarks;
  PictureClock clock(pictureInterval_, [this, &c = *collector] { ShowPartial(c); });
  bool collected = false;
  // Out of memory in a huge program ends this run with the command's fault box, not the
  // program.
  RunGuarded(session_, kClosingToolpath, [&] {
    collected = CollectToolpath(session_, *collector, markers,
                                pictureInterval_ >= 0 ? &clock : nullptr, &whyNoMarks);
  });
  if (!collected) {
    close();
    return false;
  }
  collector_ = std::move(collector);
  markers_ = std::move(markers);
  whyNoMarks_ = std::move(whyNoMarks);
  setWindowTitle(Q(text::kToolpathCaption) + Q(session_.boxes.Text1[0]));
  canvas_->SetData(collector_.get(), &markers_);
  Present();
  canvas_->Fit();
  ShowSummary();
  // The row the window was asked for on is the one shown.
  if (listing_) GridRowSelected(listing_->selectedRow());
  return true;
}

void ToolpathWindow::Present() {
  if (!placed_) {
    placed_ = true;
    // Beside the listing window when the screen has room, else over it; on the screen
    // either way.
    QRect outer(TwipsToPxX(session_.window->LeftTwips()), TwipsToPxY(session_.window->TopTwips()),
                TwipsToPxX(12000), TwipsToPxY(9000));
    if (listing_ && listing_->isVisible()) {
      const QRect beside = listing_->frameGeometry();
      outer.moveTopLeft(beside.topRight() + QPoint(1, 0));
      if (outer.right() > AvailableScreenArea(beside).right()) outer.moveTopLeft(beside.topLeft());
    }
    PlaceOuter(this, outer, false);
  }
  ShowRestored(this);
}

// A picture of the run so far, painted at once. A window not on the screen yet is shown
// and given the few events that put it there (Qt paints nothing into a window before that);
// input waits, so nothing the user does can start another run inside this one.
void ToolpathWindow::ShowPartial(const ToolpathCollector& collector) {
  QElapsedTimer timer;
  timer.start();
  ++partialPictures_;
  canvas_->ShowPartial(&collector);
  status_->setText(Q(msg::kRunning) + QStringLiteral("　") + Q(Decimal(collector.Lines())) +
                   Q(text::kToolpathLines));
  const bool shown = isVisible() && !isMinimized();
  if (shown) status_->repaint();
  partialPicturesMs_ += static_cast<double>(timer.nsecsElapsed()) / 1e6;
  if (shown) return;
  setWindowTitle(Q(text::kToolpathCaption) + Q(session_.boxes.Text1[0]));
  Present();
  timer.start();
  while (!testAttribute(Qt::WA_Mapped) && timer.elapsed() < kMostMappingWaitMs)
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5);
}

void ToolpathWindow::closeEvent(QCloseEvent* event) {
  // A closed window holds no picture: the next request runs the program again anyway.
  canvas_->SetData(nullptr, nullptr);
  collector_.reset();
  markers_.clear();
  QWidget::closeEvent(event);
}

void ToolpathWindow::setView(ToolpathView view) {
  viewBox_->setCurrentIndex(static_cast<int>(view));
}

void ToolpathWindow::ShowSummary() {
  if (!collector_) return;
  const ToolpathCollector& c = *collector_;
  QString s = Q(Decimal(c.Lines())) + Q(text::kToolpathLines) + QStringLiteral("　") +
              Q(text::kToolpathMoves) + Q(Decimal(static_cast<long long>(c.MoveCount()))) +
              QStringLiteral("　") + Q(text::kToolpathTime) + Q(session_.boxes.Text2[10]);
  if (markers_.size() > 1)
    s += QStringLiteral("　") + Q(text::kToolpathFiles) +
         Q(Decimal(static_cast<long long>(markers_.size()))) + Q(text::kToolpathFilesUnit);
  if (!whyNoMarks_.empty()) s += QStringLiteral("　") + Q(whyNoMarks_);
  if (!c.FullResolution()) s += QStringLiteral("　") + Q(text::kToolpathSimplified);
  const int line = canvas_->HighlightedLine();
  if (line > 0) {
    s += QStringLiteral("　｜　") + Q(text::kToolpathLine) + Q(Decimal(line));
    const std::ptrdiff_t at = c.FindLine(line);
    if (at >= 0) {
      const auto i = static_cast<std::size_t>(at);
      const double minutes = c.FullResolution() ? c.Moves()[i].minutes : c.LodVertices()[i].minutes;
      s += QStringLiteral("　") + Q(text::kToolpathElapsed) + QString::number(minutes, 'f', 2);
    }
  }
  status_->setText(s);
}

void ToolpathWindow::highlightLine(int line, bool bringIntoView) {
  canvas_->Highlight(line, bringIntoView);
  ShowSummary();
}

void ToolpathWindow::GridRowSelected(int row) {
  if (!collector_ || !listing_ || row < 2) return;
  bool ok = false;
  const int line = Q(listing_->Cell(row, 0)).toInt(&ok);
  if (ok && line > 0 && line != canvas_->HighlightedLine()) highlightLine(line);
}

void ToolpathWindow::MoveClicked(int line) {
  highlightLine(line, false);
  if (line <= 0 || !listing_) return;
  // The row the listing gives the line on its page; it holds the line only when that page
  // of this program is the one listed.
  const int limit = std::max(1, session_.settings.AbsoRowLimit);
  const int row = line % limit == 0 ? limit + 1 : line % limit + 1;
  if (row < listing_->Rows() && listing_->Cell(row, 0) == Decimal(line)) {
    Grid* grid = listing_->grid1();
    grid->setCurrentCell(row, std::max(grid->currentColumn(), grid->fixedColumns()));
  } else {
    status_->setText(status_->text() + Q(text::kToolpathNotListed));
  }
}

}  // namespace kerumo::ui
