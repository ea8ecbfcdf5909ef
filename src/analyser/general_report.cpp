// SPDX-License-Identifier: MIT
// The end of a general-profile run: the report with its "仮定" block, the assumptions for
// the observers, the machining time.
#include "analyser/general.h"
#include "analyser/messages.h"
#include "analyser/observer.h"
#include "platform/numbers.h"
#include "platform/template.h"

namespace kerumo::general {

namespace {

constexpr const char* kUnknown = "不明";

// An unknown axis shows the word in place of its number, because the stored value means nothing
// until the axis is known.
std::string Position(const Position3& p, const Known3& known) {
  static constexpr const char* kLetters[3] = {"X", "Y", "Z"};
  std::string s;
  for (std::size_t a = 0; a < 3; ++a) {
    if (a) s += ' ';
    s += kLetters[a] + (known[a] ? Format000(p[a]) : std::string(kUnknown));
  }
  return s;
}

// Inverse of the numbering ExecuteBlock uses for SelectFrame: 0 to 5 are G54 to G59, 6 is G54.1 P1
// and 53 is G54.1 P48.
std::string FrameName(std::size_t f) {
  return f < 6 ? std::string("G") + Decimal(static_cast<long long>(54 + f))
               : std::string("G54.1 P") + Decimal(static_cast<long long>(f - 5));
}

std::string Seconds(double s) { return Format000(s) + "秒"; }

}  // namespace

// Formats only what the record holds, so GeneralEndStep must copy the settings into it first.
// Counts such as holes and tool changes were gathered during the run.
std::string AssumptionsText(const Assumptions& a) {
  std::string t = "仮定\r\n読み方 汎用";
  t += "\r\n数値 小数点なしは";
  t += a.calculatorInput
           ? std::string("mm(電卓型入力)")
           : std::string("最小設定単位(小数点位置 ") + Decimal(a.decimalPointPosition) + ")";
  t += "\r\nワーク座標系";
  if (a.frames.empty()) t += " なし";  // the tool never moved
  for (const FrameUse& f : a.frames)
    t += std::string(" ") + f.name +
         (f.setInProgram ? "(プログラムで設定)" : "(設定なし: オフセット0)");
  // One flag covers all three axes of the configured start, unlike the per-axis flags of the
  // program's own positions.
  t += "\r\n開始位置 ";
  t += a.startKnown ? Position(a.startPosition, {true, true, true}) + "(機械座標)"
                    : std::string(kUnknown);
  t += "\r\n原点位置 ";
  t += a.referenceKnown ? Position(a.referencePosition, {true, true, true}) + "(機械座標)"
                        : std::string(kUnknown);
  t += std::string("\r\n位置不明の移動 ") + Decimal(a.unknownMoves) + "回(距離・時間に含まず)";
  t += std::string("\r\n固定サイクル ") + Decimal(a.cycleBlocks) + "ブロック 穴 " +
       Decimal(a.holes) + "個 戻り量 " + Format000(a.peckReturn) + "mm 逃げ量 " +
       Format000(a.peckClearance) + "mm";
  t += std::string("\r\nドウェル ") + Seconds(a.dwellSeconds);
  t += std::string("\r\n工具交換 ") + Decimal(a.toolChanges) + "回(1回 " +
       Seconds(a.toolChangeSeconds) + ")";
  t +=
      "\r\n主軸起動 " + Decimal(a.spindleStarts) + "回(1回 " + Seconds(a.spindleStartSeconds) + ")";
  t += "\r\nブロックスキップ ";
  t += a.blockSkip ? std::string("有効 ") + Decimal(a.skippedBlocks) + "ブロック"
                   : std::string("無効");
  t += std::string("\r\n早送り速度 X") + Decimal(a.rapidRates[0]) + " Y" +
       Decimal(a.rapidRates[1]) + " Z" + Decimal(a.rapidRates[2]) + " mm/min(加減速なし)";
  return t;
}

// Runs only after ExecuteProgram has succeeded. The consumer gets the last line first, then the
// assumptions are completed, the report shown and the time written.
void GeneralEndStep(GeneralRun& run) {
  Session& s = run.session;
  // A consumer that returns false suppresses the report, the assumptions and the final time; Run
  // still tells the observer that the run ended.
  if (run.consumer && !run.consumer->OnLastLine(run.accepted)) return;

  Assumptions& a = run.assumptions;
  const Settings& settings = s.settings;
  const GeneralSettings& g = settings.General;
  for (std::size_t f = 0; f < run.frameUsed.size(); ++f)
    if (run.frameUsed[f]) a.frames.push_back({FrameName(f), run.frameSet[f]});
  a.blockSkip = g.BlockSkip;
  a.calculatorInput = g.CalculatorInput;
  a.decimalPointPosition = settings.DecimalPointPosition;
  // Same fallback as RapidRate, so the report shows the rates the rapids were really timed with.
  for (std::size_t k = 0; k < 3; ++k)
    a.rapidRates[k] = g.RapidRate[k] > 0 ? g.RapidRate[k] : settings.RapidFeed;
  a.peckReturn = g.PeckReturn;
  a.peckClearance = g.PeckClearance;
  a.toolChangeSeconds = g.ToolChangeSeconds;
  a.spindleStartSeconds = g.SpindleStartSeconds;
  a.startKnown = g.StartKnown;
  a.startPosition = g.StartPosition;
  a.referenceKnown = g.ReferenceKnown;
  a.referencePosition = g.ReferencePosition;

  // Modes from kModeTimeOnly upwards skip the report and OnAssumptions, and get only the time
  // below.
  if (run.mode < kModeTimeOnly) {
    const std::string report =
        Fill(msg::kSummary, "start"_h = Position(run.start, run.startKnown),
             "min"_h = Position(run.min, run.extentsKnown),
             "max"_h = Position(run.max, run.extentsKnown), "distance"_h = Format0(run.millimetres),
             "lines"_h = Decimal(static_cast<long long>(run.lines.size())));
    s.Message(report + "\r\n\r\n" + AssumptionsText(a), kStyleReport);
    if (run.observer) run.observer->OnAssumptions(a);
    // The box is left as it was when the option is off or the program gave no number.
    if (run.mode == kModeTime && settings.ProgramNumberCharOption != 0 &&
        !run.programNumberText.empty())
      s.boxes.Text2[1] = run.programNumberText;
  }
  // Replaces the running text in the same box. The total passes through CeilWhole here, while the
  // progress display in ExecuteProgram uses floor.
  s.boxes.Text2[10] = Format0(CeilWhole(run.minutes));
}

}  // namespace kerumo::general
