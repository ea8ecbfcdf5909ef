// SPDX-License-Identifier: MIT
// The machining-time command and then the listing command of the general reading profile
// on arbitrary bytes as the NC program, with the toolpath collected as the plot collects it.
// The first six bytes steer: settings, answers, the pieces the file arrives in, and three
// of the general profile's settings; the rest is the program file.
#include <array>
#include <cmath>
#include <string>

#include "analyser/observer.h"
#include "commands/commands.h"
#include "fuzz_common.h"
#include "geometry/toolpath.h"
#include "program_only.h"

namespace kerumo::fuzz {
namespace {

// The general profile's settings from three control bytes, each a value the settings checks
// let through.
void PerturbGeneral(GeneralSettings& g, std::uint8_t a, std::uint8_t b, std::uint8_t p) {
  g.CalculatorInput = a & 1;
  g.BlockSkip = a & 2;
  static constexpr std::int32_t kRates[4] = {0, 1, 3000, 99999};
  for (std::size_t axis = 0; axis < 3; ++axis)
    g.RapidRate[axis] = kRates[(a >> (2 + 2 * axis)) & 3];
  static constexpr double kPeck[4] = {0.6, 0.001, 5, 100};
  g.PeckReturn = kPeck[b & 3];
  g.PeckClearance = kPeck[(b >> 2) & 3];
  static constexpr double kSeconds[4] = {0, 0.5, 12.5, 3600};
  g.ToolChangeSeconds = kSeconds[(b >> 4) & 3];
  g.SpindleStartSeconds = kSeconds[(b >> 6) & 3];
  static constexpr std::array<double, 3> kPlaces[4] = {
      {0, 0, 0}, {1, -2, 3.5}, {-100000, 100000, 0.001}, {12.345, 0, -50}};
  g.StartKnown = p & 1;
  g.StartPosition = kPlaces[(p >> 1) & 3];
  g.ReferenceKnown = p & 8;
  g.ReferencePosition = kPlaces[(p >> 4) & 3];
  g.RestartRetract = (p & 0x40) ? kRetractG53 : kRetractG28;
}

// What every accepted line of a run must satisfy, passed on to the toolpath collector.
class LineChecks : public AnalysisObserver {
 public:
  explicit LineChecks(ToolpathCollector& next) : next_(next) {}
  void OnRunStart(int mode) override {
    minutes_ = millimetres_ = 0;
    next_.OnRunStart(mode);
  }
  void OnLineAccepted(const AcceptedLine& line) override {
    Require(std::isfinite(line.minutes) && line.minutes >= minutes_, "time not growing",
            std::to_string(line.minutes));
    Require(std::isfinite(line.millimetres) && line.millimetres >= millimetres_,
            "distance not growing", std::to_string(line.millimetres));
    minutes_ = line.minutes;
    millimetres_ = line.millimetres;
    Require(line.restart != nullptr, "a general line without its restart state");
    for (std::size_t a = 0; a < 3; ++a) {
      if (!line.extentsKnown[a]) continue;
      Require(line.min[a] <= line.max[a], "extents turned over", std::to_string(a));
      // The extents hold every position the listing shows.
      if (line.known[a])
        Require(line.min[a] <= line.end[a] && line.end[a] <= line.max[a],
                "a listed position outside the extents",
                std::to_string(line.number) + " axis " + std::to_string(a));
    }
    Require(line.stepCount == 0 || line.steps != nullptr, "steps counted but not given");
    if (line.move == kMoveArc)
      for (std::size_t a = 0; a < 3; ++a)
        Require(
            line.extentsKnown[a] && line.min[a] <= line.start[a] && line.start[a] <= line.max[a],
            "an arc drawn from outside the extents", std::to_string(line.number));
    // A drawn move lies where the listing puts the tool: every axis known, in the extents.
    for (std::uint32_t k = 0; k < line.stepCount; ++k)
      for (std::size_t a = 0; a < 3; ++a)
        for (const Position3* p : {&line.steps[k].start, &line.steps[k].end})
          Require(line.extentsKnown[a] && line.min[a] <= (*p)[a] && (*p)[a] <= line.max[a],
                  "a drawn move outside the extents",
                  std::to_string(line.number) + " axis " + std::to_string(a));
    next_.OnLineAccepted(line);
  }
  void OnRowAdded(const AcceptedLine& line, int row) override { next_.OnRowAdded(line, row); }
  void OnAssumptions(const Assumptions& a) override {
    Require(a.unknownMoves >= 0 && a.holes >= 0 && a.cycleBlocks >= 0 && a.toolChanges >= 0 &&
                a.spindleStarts >= 0 && a.skippedBlocks >= 0,
            "a negative count in the assumptions");
    Require(std::isfinite(a.dwellSeconds) && a.dwellSeconds >= 0, "dwell time out of range");
    next_.OnAssumptions(a);
  }
  void OnRunEnd(bool success) override { next_.OnRunEnd(success); }

 private:
  ToolpathCollector& next_;
  double minutes_ = 0, millimetres_ = 0;
};

}  // namespace
}  // namespace kerumo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kerumo;
  using namespace kerumo::fuzz;
  const Controls c(data, size, 6);
  const std::string_view program(reinterpret_cast<const char*>(data) + c.Used(), size - c.Used());

  ProgramSession run(c, program);
  // A small budget, so that the level of detail takes over on longer programs.
  ToolpathCollector toolpath(ToolpathCollector::Budget{64, 256});
  LineChecks checks(toolpath);
  run.s.observer = &checks;
  run.s.settings.ReadingProfile = kProfileGeneral;
  PerturbGeneral(run.s.settings.General, c[3], c[4], c[5]);

  TimeThenListing(run.s, run.window);
  return 0;
}
