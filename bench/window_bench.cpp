// The window figure: the time command driven through the main window, offscreen, timed
// from the click on Command5 to the report box. One warm-up click, then RUNS timed ones;
// prints the median in seconds on standard output and every run on standard error.
//
//   QT_QPA_PLATFORM=offscreen window_bench PROGRAM [RUNS]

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
    }
    const bool question = style == kerumo::kStyleQuestion || style == kerumo::kStyleStopQuestion;
    return question ? kerumo::kAnswerYes : kerumo::kAnswerOk;
  }

  Clock::time_point report;
  int reports = 0;
  QStringList others;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: window_bench PROGRAM [RUNS]\n");
    return 2;
  }
  const std::string program = argv[1];
  const int runs = argc == 3 ? std::max(1, std::atoi(argv[2])) : 5;

  QApplication app(argc, argv);
  kerumo::ui::PrepareApplication(app);
  TimingBoxes boxes;
  kerumo::ui::UiServices services = kerumo::ui::QtServices();
  services.messages = &boxes;
  kerumo::ui::Form1 form(services);
  form.show();
  QCoreApplication::processEvents();

  std::vector<double> seconds;
  for (int i = 0; i <= runs; ++i) {
    // Text1(0) is written by the program (the picker), not typed: set the box itself.
    form.session().boxes.Text1[0] = program;
    boxes.reports = 0;
    boxes.others.clear();
    const Clock::time_point click = Clock::now();
    form.command(5)->click();
    if (boxes.reports != 1 || form.session().boxes.Text2[10].empty()) {
      std::fprintf(stderr, "the time command did not end with the report box alone:\n");
      for (const QString& text : boxes.others) std::fprintf(stderr, "%s\n", qPrintable(text));
      return 1;
    }
    const double s = std::chrono::duration<double>(boxes.report - click).count();
    std::fprintf(stderr, "run %d: %.1f ms%s\n", i, s * 1e3, i == 0 ? " (warm-up)" : "");
    if (i > 0) seconds.push_back(s);
    QCoreApplication::processEvents();
  }
  std::sort(seconds.begin(), seconds.end());
  const std::size_t n = seconds.size();
  const double median = n % 2 ? seconds[n / 2] : (seconds[n / 2 - 1] + seconds[n / 2]) / 2;
  std::printf("%.6f\n", median);
  return 0;
}
