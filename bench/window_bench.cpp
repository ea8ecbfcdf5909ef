// SPDX-License-Identifier: MIT
// The window figure: the time command driven through the main window, offscreen, timed
// from the click on Command5 to the report box. One warm-up click, then RUNS timed ones;
// prints the median in seconds on standard output and every run on standard error.
// With `listing`, the listing instead (Command9, 16000 rows a page, every page answered
// Yes), timed from the click to the end of the run, in the same listing window every time;
// prints the median, the first and the third timed run.
//
//   QT_QPA_PLATFORM=offscreen window_bench PROGRAM [RUNS] [listing]

#include <QApplication>
#include <QPushButton>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/window_interfaces.h"
#include "ui/form1.h"
#include "ui/look.h"
#include "ui/services.h"

namespace {

using Clock = std::chrono::steady_clock;

// Answers every box at once (Yes to questions) and notes when the report box comes.
class TimingBoxes : public kerumo::ui::MessageBoxes {
 public:
  int Show(QWidget*, const QString& text, int style, const QString&) override {
    if (style == kerumo::kStyleReport) {
      report = Clock::now();
      ++reports;
    } else {
      others << text;
      if (style == kerumo::kStyleFault) ++faults;
    }
    const bool question = style == kerumo::kStyleQuestion || style == kerumo::kStyleStopQuestion;
    return question ? kerumo::kAnswerYes : kerumo::kAnswerOk;
  }

  Clock::time_point report;
  int reports = 0;
  int faults = 0;
  QStringList others;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4 || (argc == 4 && std::string(argv[3]) != "listing")) {
    std::fprintf(stderr, "usage: window_bench PROGRAM [RUNS] [listing]\n");
    return 2;
  }
  const std::string program = argv[1];
  const int runs = argc >= 3 ? std::max(1, std::atoi(argv[2])) : 5;
  const bool listing = argc == 4;

  QApplication app(argc, argv);
  kerumo::ui::PrepareApplication(app);
  TimingBoxes boxes;
  kerumo::ui::UiServices services = kerumo::ui::QtServices();
  services.messages = &boxes;
  kerumo::ui::Form1 form(services);
  form.show();
  QCoreApplication::processEvents();

  if (listing) form.session().settings.AbsoRowLimit = 16000;
  std::vector<double> seconds;
  for (int i = 0; i <= runs; ++i) {
    // Text1(0) is written by the program (the picker), not typed: set the box itself.
    form.session().boxes.Text1[0] = program;
    boxes.reports = 0;
    boxes.others.clear();
    boxes.faults = 0;
    const Clock::time_point click = Clock::now();
    form.command(listing ? 9 : 5)->click();
    const Clock::time_point done = Clock::now();
    if (listing ? boxes.faults != 0 || form.session().boxes.Text2[10].empty()
                : boxes.reports != 1 || form.session().boxes.Text2[10].empty()) {
      std::fprintf(stderr, "the %s command did not end as it should:\n",
                   listing ? "listing" : "time");
      for (const QString& text : boxes.others) std::fprintf(stderr, "%s\n", qPrintable(text));
      return 1;
    }
    const double s = std::chrono::duration<double>((listing ? done : boxes.report) - click).count();
    std::fprintf(stderr, "run %d: %.1f ms%s\n", i, s * 1e3, i == 0 ? " (warm-up)" : "");
    if (i > 0) seconds.push_back(s);
    QCoreApplication::processEvents();
  }
  const std::vector<double> inOrder = seconds;
  std::sort(seconds.begin(), seconds.end());
  const std::size_t n = seconds.size();
  const double median = n % 2 ? seconds[n / 2] : (seconds[n / 2 - 1] + seconds[n / 2]) / 2;
  if (listing)
    std::printf("%.6f %.6f %.6f\n", median, inOrder[0], inOrder[std::min<std::size_t>(2, n - 1)]);
  else
    std::printf("%.6f\n", median);
  return 0;
}
