// SPDX-License-Identifier: MIT
// Work frames and what is known of the position: G54-G59 and G54.1 P1-P48, G10 L2/L20
// setting them, G92 shifting them all. A frame the program does not set has offset 0.
#include <string>

#include "analyser/general.h"
#include "analyser/general_messages.h"
#include "analyser/modes.h"
#include "platform/numbers.h"
#include "platform/template.h"

namespace kerumo::general {

Position3 MachineToWork(const GeneralRun& run, const Position3& machine) {
  Position3 work{};
  const Position3& offset = run.frameOffset[static_cast<std::size_t>(run.frame)];
  for (std::size_t a = 0; a < 3; ++a) work[a] = machine[a] - offset[a] - run.shift[a];
  return work;
}

void SelectFrame(GeneralRun& run, int frame) {
  const Position3& from = run.frameOffset[static_cast<std::size_t>(run.frame)];
  const Position3& to = run.frameOffset[static_cast<std::size_t>(frame)];
  // The tool stays where it is; only its coordinates change.
  for (std::size_t a = 0; a < 3; ++a) run.pos[a] += from[a] - to[a];
  run.frame = frame;
  run.reframed = true;
  run.frameName = frame < 6 ? std::string("G") + std::to_string(54 + frame)
                            : std::string("G54.1 P") + std::to_string(frame - 5);
}

bool SetFrameData(GeneralRun& run, const Block& block) {
  long long l = -1, p = -1;
  const Word* axis[3] = {};
  for (const Word& w : block.words) {
    if (w.letter == 'L' && !WholeValue(run, w, l)) return false;
    if (w.letter == 'P' && !WholeValue(run, w, p)) return false;
    if (w.letter >= 'X' && w.letter <= 'Z') axis[w.letter - 'X'] = &w;
  }
  // Tool offset data (L1, L10 to L13) changes nothing that is timed.
  if (l == 1 || (l >= 10 && l <= 13)) return true;
  const std::string n = Decimal(run.lineNumber);
  if (l != 2 && l != 20)
    return run.Fault(Fill(msg::general::kUnknownCode, "n"_h = n,
                          "code"_h = std::string("10 L") + (l < 0 ? std::string() : Decimal(l))),
                     msg::general::kUnknownCodeAdvice);
  const bool basic = l == 2;
  if (basic ? p < 1 || p > 6 : p < 1 || p > 48)
    return run.Fault(Fill(msg::general::kFrameNumber, "n"_h = n,
                          "code"_h = basic ? std::string("G10 L2") : std::string("G10 L20"),
                          "p"_h = p < 0 ? std::string() : Decimal(p)));
  const std::size_t f = static_cast<std::size_t>(basic ? p - 1 : p + 5);
  Position3& offset = run.frameOffset[f];
  for (std::size_t a = 0; a < 3; ++a) {
    if (!axis[a]) continue;
    const double v = LengthValue(run, *axis[a]);
    const double next = run.distance == kDistanceIncremental ? offset[a] + v : v;
    if (static_cast<int>(f) == run.frame) run.pos[a] -= next - offset[a];
    offset[a] = next;
  }
  run.frameSet[f] = true;
  return true;
}

void SetPosition(GeneralRun& run, const Block& block) {
  run.positionSet = true;
  MarkFrameUsed(run);
  for (const Word& w : block.words) {
    if (w.letter < 'X' || w.letter > 'Z') continue;
    const auto a = static_cast<std::size_t>(w.letter - 'X');
    const double v = LengthValue(run, w);
    if (run.known[a])
      run.shift[a] += run.pos[a] - v;
    else
      run.machineKnown[a] = false;  // shifted from a place nobody knows
    run.pos[a] = v;
    run.known[a] = true;
  }
}

}  // namespace kerumo::general
