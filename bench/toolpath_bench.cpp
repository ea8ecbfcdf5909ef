// SPDX-License-Identifier: MIT
// The toolpath window's figures, offscreen: the time from the request in the listing window
// to the first picture (one of what has been collected so far, painted while the run goes
// on) and to the complete one (the analyser's run, then the first paint), the same run
// without the main window's progress repaints, the run with and without the pictures along
// the way, the time of a frame of pan and of zoom, and the peak memory. The split boxes plan
// nine files, as in the split figures.
//
//   QT_QPA_PLATFORM=offscreen toolpath_bench PROGRAM [FRAMES]
//
// Prints one "name value" line per figure on standard output (milliseconds, megabytes).

#include <sys/resource.h>

#include <QAction>
#include <QApplication>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "commands/plot.h"
#include "platform/window_interfaces.h"
#include "ui/form1.h"
#include "ui/form4.h"
#include "ui/look.h"
#include "ui/services.h"
#include "ui/text_box.h"
#include "ui/toolpath_canvas.h"
#include "ui/toolpath_window.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Answers every box at once: Yes to questions.
class AnsweringBoxes : public kerumo::ui::MessageBoxes {
 public:
  int Show(QWidget*, const QString& text, int style, const QString&) override {
    ++shown;
    std::fprintf(stderr, "box: %s\n", qPrintable(text));
    const bool question = style == kerumo::kStyleQuestion || style == kerumo::kStyleStopQuestion;
    return question ? kerumo::kAnswerYes : kerumo::kAnswerOk;
  }
  int shown = 0;
};

// Notes the canvas's paints.
class PaintWatch : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// A main window that shows nothing: the same run without the main window's repaints.
class QuietWindow : public kerumo::MainWindow {
 public:
  int ShowMessageBox(const std::string&, int style, const std::string&) override {
    const bool question = style == kerumo::kStyleQuestion || style == kerumo::kStyleStopQuestion;
    return question ? kerumo::kAnswerYes : kerumo::kAnswerOk;
  }
  void SetBusyPointer(bool) override {}
  void RefreshMainWindow() override {}
  void FocusText2(int) override {}
  int LeftTwips() const override { return 0; }
  int TopTwips() const override { return 0; }
  int ScreenWidthTwips() const override { return 28800; }
  int ScreenHeightTwips() const override { return 16200; }
};

// What the toolpath canvases painted since the last request.
struct PaintTally {
  int partial = 0, complete = 0;
  Clock::time_point firstPartialAt;
  double firstPartialMs = -1, worstPartialMs = 0;
};

// Notes the paints of every toolpath canvas, whenever it exists: the first picture comes
// while the window is being made and the run goes on.
class CanvasPaints : public QObject {
 public:
  PaintTally tally;
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    auto* canvas = qobject_cast<kerumo::ui::ToolpathCanvas*>(object);
    if (!canvas) return false;
    Settle();
    last_ = canvas;
    if (!canvas->Partial()) {
      ++tally.complete;
    } else if (tally.partial++ == 0) {
      tally.firstPartialAt = Clock::now();
    }
    return false;
  }
  // Takes the time of the last paint, which the canvas knows once it is over.
  void Settle() {
    if (last_ && last_->Partial()) {
      const double ms = last_->LastPaintMs();
      if (tally.firstPartialMs < 0) tally.firstPartialMs = ms;
      tally.worstPartialMs = std::max(tally.worstPartialMs, ms);
    }
    last_ = nullptr;
  }

 private:
  kerumo::ui::ToolpathCanvas* last_ = nullptr;
};

// Asks for the toolpath window and waits for its complete picture; returns the time of the
// request (the run and the load, without the event loop's paint).
double Request(kerumo::ui::Form1& form, CanvasPaints& paints) {
  paints.tally = {};
  const Clock::time_point asked = Clock::now();
  form.form4()->toolpathAction()->trigger();
  const double ms = Ms(Clock::now() - asked);
  while (paints.tally.complete == 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  paints.Settle();
  return ms;
}

struct Frames {
  double median = 0, worst = 0;
};

// Runs `step` then paints at once, `count` times.
template <typename Step>
Frames Time(kerumo::ui::ToolpathCanvas* canvas, const PaintWatch& watch, int count, Step step) {
  std::vector<double> ms;
  for (int i = 0; i < count; ++i) {
    step(i);
    const Clock::time_point start = Clock::now();
    const int before = watch.paints;
    canvas->repaint();
    if (watch.paints == before) std::fprintf(stderr, "a frame was not painted\n");
    ms.push_back(Ms(Clock::now() - start));
  }
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], ms.back()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: toolpath_bench PROGRAM [FRAMES]\n");
    return 2;
  }
  const std::string program = argv[1];
  const int frames = argc == 3 ? std::max(1, std::atoi(argv[2])) : 40;

  QApplication app(argc, argv);
  kerumo::ui::PrepareApplication(app);
  AnsweringBoxes boxes;
  kerumo::ui::UiServices services = kerumo::ui::QtServices();
  services.messages = &boxes;
  kerumo::ui::Form1 form(services);
  form.show();
  form.session().boxes.Text1[0] = program;
  for (int i = 1; i <= 9; ++i) form.text2(i)->setText(QString::number(5000 + i));
  QCoreApplication::processEvents();

  // The analyser and the collector alone, for comparison.
  double quietRunMs = 0;
  {
    QuietWindow quiet;
    kerumo::Session session;
    session.window = &quiet;
    session.Initialise();
    session.boxes.Text1[0] = program;
    kerumo::ToolpathCollector collector;
    std::vector<kerumo::SplitMarker> markers;
    const Clock::time_point start = Clock::now();
    if (!kerumo::CollectToolpath(session, collector, markers)) return 1;
    quietRunMs = Ms(Clock::now() - start);
  }

  CanvasPaints paints;
  app.installEventFilter(&paints);
  const Clock::time_point asked = Clock::now();
  form.form4()->toolpathAction()->trigger();
  const Clock::time_point loaded = Clock::now();
  kerumo::ui::ToolpathWindow* window = form.toolpathWindow();
  if (!window || !window->isVisible() || boxes.shown != 0) {
    std::fprintf(stderr, "the toolpath window did not open silently\n");
    return 1;
  }
  kerumo::ui::ToolpathCanvas* canvas = window->canvas();
  // The complete picture is the first paint the window gets from the event loop after the
  // run; the pictures before it were painted while the run went on.
  while (paints.tally.complete == 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  paints.Settle();
  const Clock::time_point painted = Clock::now();
  const double firstPaint = canvas->LastPaintMs();
  const double firstImage = canvas->LastImageMs();
  const PaintTally first = paints.tally;
  const double firstPicture = first.partial > 0
                                  ? Ms(first.firstPartialAt - asked) + first.firstPartialMs
                                  : Ms(painted - asked);
  PaintWatch watch;
  canvas->installEventFilter(&watch);

  // At the fitted scale every vertex is in the picture: the dearest frames.
  const Frames pan = Time(canvas, watch, frames, [&](int i) {
    canvas->Pan(QPointF(i % 2 ? -37 : 37, i % 4 < 2 ? 23 : -23));
  });
  const QPointF middle = QRectF(canvas->rect()).center();
  const Frames zoom =
      Time(canvas, watch, frames, [&](int i) { canvas->Zoom(i % 2 ? 1 / 1.25 : 1.25, middle); });
  canvas->Fit();
  canvas->Zoom(20, middle);
  const Frames panZoomed =
      Time(canvas, watch, frames, [&](int i) { canvas->Pan(QPointF(i % 2 ? -37 : 37, 0)); });

  // The whole run again, warm, without and with the pictures along the way.
  const int interval = window->pictureInterval();
  window->setPictureInterval(-1);
  const double runWithout = Request(form, paints);
  if (paints.tally.partial != 0) std::fprintf(stderr, "pictures came though none were asked for\n");
  window->setPictureInterval(interval);
  const double runWith = Request(form, paints);
  const int pictures = window->partialPictures();
  const double picturesMs = window->partialPicturesMs();
  if (boxes.shown != 0) return 1;

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const kerumo::ToolpathCollector& c = window->collector();
  std::printf("lines %d\n", c.Lines());
  std::printf("level_of_detail %s\n", c.FullResolution() ? "no" : "yes");
  std::printf("vertices %zu\n", c.FullResolution() ? c.Moves().size() : c.LodVertices().size());
  std::printf("split_markers %zu\n", window->markers().size());
  std::printf("run_without_main_window_ms %.1f\n", quietRunMs);
  std::printf("run_and_load_ms %.1f\n", Ms(loaded - asked));
  std::printf("first_paint_ms %.1f\n", firstPaint);
  std::printf("first_image_ms %.1f\n", firstImage);
  std::printf("first_picture_ms %.1f\n", firstPicture);
  std::printf("pictures_during_run %d\n", first.partial);
  std::printf("first_progressive_paint_ms %.1f\n", first.firstPartialMs);
  std::printf("worst_progressive_paint_ms %.1f\n", first.worstPartialMs);
  std::printf("complete_picture_ms %.1f\n", Ms(painted - asked));
  std::printf("run_and_load_without_pictures_ms %.1f\n", runWithout);
  std::printf("run_and_load_with_pictures_ms %.1f\n", runWith);
  std::printf("pictures_during_warm_run %d\n", pictures);
  std::printf("pictures_during_warm_run_ms %.1f\n", picturesMs);
  std::printf("pan_frame_median_ms %.1f\n", pan.median);
  std::printf("pan_frame_worst_ms %.1f\n", pan.worst);
  std::printf("zoom_frame_median_ms %.1f\n", zoom.median);
  std::printf("zoom_frame_worst_ms %.1f\n", zoom.worst);
  std::printf("pan_zoomed_in_frame_median_ms %.1f\n", panZoomed.median);
  std::printf("pan_zoomed_in_frame_worst_ms %.1f\n", panZoomed.worst);
  // The fresh image after the last frame, painted off the UI thread.
  while (!canvas->PictureIsCurrent()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  std::printf("background_image_ms %.1f\n", canvas->LastImageMs());
  std::printf("collector_mb %.1f\n", static_cast<double>(c.MemoryBytes()) / 1048576);
  std::printf("peak_rss_mb %.1f\n", static_cast<double>(usage.ru_maxrss) / 1024);
  return 0;
}
