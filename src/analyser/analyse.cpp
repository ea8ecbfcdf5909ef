// SPDX-License-Identifier: MIT
#include <cmath>
#include <cstdint>
#include <new>

#include "analyser/analyser.h"
#include "analyser/general.h"
#include "analyser/messages.h"
#include "analyser/observer.h"
#include "analyser/run.h"
#include "platform/interrupt.h"

namespace kerumo {

namespace {

// Shows the run's mode in the AnalysisMode slot and as the session's run under way while the
// run lasts, and puts both back however the run ends. The rules read the run's own mode.
class ModeScope {
 public:
  ModeScope(Session& session, std::uint8_t mode)
      : session_(session), slot_(session.tables.AnalysisMode()), running_(session.runningMode) {
    session_.tables.SetAnalysisMode(mode);
    session_.runningMode = mode;
  }
  ~ModeScope() {
    session_.tables.SetAnalysisMode(slot_);
    session_.runningMode = running_;
  }
  ModeScope(const ModeScope&) = delete;
  ModeScope& operator=(const ModeScope&) = delete;

 private:
  Session& session_;
  std::uint8_t slot_;
  int running_;
};

// The input file could not be opened or read; always false.
bool ReadFailure(Run& run, const std::string& error) { return run.ReadFailure(error); }

// The one way out before the end of the file, after a fault, a No, a refusal or an interrupt.
void Stop(Run& run) {
  Session& s = run.session;
  AnalysisState& st = run.state;
  std::string ignored;
  if (st.bytes.InputFileNumber != 0) s.files.Close(st.bytes.InputFileNumber, ignored);
  st.bytes.InputFileNumber = 0;
  s.window->SetBusyPointer(false);
  s.MarkAborted();
  s.Log() += Fill(msg::kAbortNote, "n"_h = Decimal(st.LineNumber));
  if (run.consumer) run.consumer->OnStop();
  if (run.observer) run.observer->OnRunEnd(false);
}

// Only what the run has already worked out, copied: the record costs a few stores a line.
inline const AcceptedLine& Accepted(Run& run) {
  const AnalysisState& st = run.state;
  AcceptedLine& a = run.accepted;
  const StateBytes& b = st.bytes;
  const StateNumbers& n = st.numbers;
  a.number = st.LineNumber;
  a.text = st.texts.LineText;
  a.originText = st.texts.OriginLineText;
  a.move = st.line.Move;
  a.distance = b.DistanceMode;
  a.motion = b.MotionMode;
  a.plane = b.Plane;
  constexpr unsigned kPlaneCodes = 1u << kCodeXyPlane | 1u << kCodeZxPlane | 1u << kCodeYzPlane;
  constexpr unsigned kMotionCodes =
      1u << kCodeRapid | 1u << kCodeLinear | 1u << kCodeCwArc | 1u << kCodeCcwArc;
  a.statesPlane = (st.line.CodeBits & kPlaneCodes) != 0;
  a.statesMotion = (st.line.CodeBits & kMotionCodes) != 0;
  a.statesFeed = st.line.FeedInLine;
  for (std::size_t k = 0; k < 3; ++k) {
    const AxisRow& row = st.axes[k];
    a.start[k] = row.CurrentPosition - st.line.BlockMove[k];
    a.end[k] = row.CurrentPosition;
    a.startPosition[k] = row.StartPosition;
    a.min[k] = row.MinPosition;
    a.max[k] = row.MaxPosition;
  }
  a.radius = st.line.values.ArcRadius;
  if (a.move == kMoveArc) {
    const LineRecord& l = st.line;
    a.firstAxis = l.ArcFirstAxis;
    a.secondAxis = l.ArcSecondAxis;
    a.normalAxis = l.ArcNormalAxis;
    a.centreFirst = a.end[a.firstAxis] - n.ArcEndFirst;
    a.centreSecond = a.end[a.secondAxis] - n.ArcEndSecond;
    a.rise = l.BlockMove[a.normalAxis];
    a.fullCircle = l.BlockMove[a.firstAxis] == 0 && l.BlockMove[a.secondAxis] == 0;
    // The arc rules keep the ratio of a full turn to the sweep; this undoes it.
    const double ratio = l.arc.ArcSweepRatio;
    a.sweep = a.fullCircle || ratio <= 0 ? kTwoPi : kTwoPi / ratio;
  }
  a.feedRate = n.FeedRate;
  a.feedText = st.texts.FeedText;
  a.minutes = n.MachiningTime;
  a.millimetres = n.CuttingDistance;
  return a;
}

// The line in LineText from the scan on, then its consumers; false when the run stops.
[[gnu::always_inline]] inline bool AcceptScanned(Run& run) {
  AnalysisState& st = run.state;
  bool originBlock = false;
  if (!ScanLine(run) || !CheckBlock(run, originBlock) || !(originBlock || AccountMotion(run)))
    return false;
  UpdateExtents(st);
  if (!run.recordLines) return true;
  const AcceptedLine& line = Accepted(run);
  if (run.observer) run.observer->OnLineAccepted(line);
  return !run.consumer || run.consumer->OnLine(line);
}

// The checks of the line in LineText, then AcceptScanned.
bool AcceptLine(Run& run) {
  Session& s = run.session;
  AnalysisState& st = run.state;
  if (st.LineNumber == INT32_MAX) {
    // The line counter is a signed 32-bit number: one line more is an overflow.
    s.Message(Fill(msg::kLineError, "n"_h = run.LineNumberText(), "error"_h = msg::kOverflow) +
                  kCrLf + run.LineShown(),
              kStyleFault);
    return false;
  }
  ++st.LineNumber;
  return run.LengthAllowed() && AcceptScanned(run);
}

// From the opening of the program to the end of its last line; false when the run stops.
bool AnalyseLines(Run& run, std::uint8_t mode) {
  Session& s = run.session;
  AnalysisState& st = run.state;

  std::string error;
  const int number = s.files.OpenInput(*s.fs, s.boxes.Text1[0], error);
  if (number == 0) return ReadFailure(run, error);
  st.bytes.InputFileNumber = static_cast<std::uint8_t>(number);
  s.boxes.Text2[10] = msg::kRunning;
  s.window->RefreshMainWindow();
  s.window->SetBusyPointer(true);
  if (run.observer) run.observer->OnRunStart(mode);

  // The input keeps its file number for the whole run.
  TextInput* const input = s.files.Input(st.bytes.InputFileNumber);
  run.input = input;
  int untilProgress = 1000;
  for (;;) {
    // An interrupt (noted only while a split command runs) stops either of its passes
    // between lines: the file being written goes, the finished ones stay.
    if (PendingInterrupt() != 0) return false;
    if (input->AtEnd(error)) return true;
    if (!error.empty()) return ReadFailure(run, error);
    if (st.bytes.InputFileNumber < 1 || st.bytes.InputFileNumber > kHighestFileNumber) {
      s.Message(Fill(msg::kInputFileNumber, "file"_h = s.boxes.Text1[0]), kStyleFault);
      return false;
    }
    if (const std::string_view ahead = input->Ahead();
        ahead.size() >= 2 && st.LineNumber != INT32_MAX) {
      // The scan finds where the line ends: one search of the line less.
      st.texts.LineText = ahead;
      run.unsettled = true;
      ++st.LineNumber;
      if (!AcceptScanned(run)) return false;
    } else {
      if (!input->ReadLineInPlace(st.texts.LineText, st.LineLength, error))
        return ReadFailure(run, error);
      if (!AcceptLine(run)) return false;
    }
    // Every thousandth line shows the minutes so far.
    if (--untilProgress == 0) {
      untilProgress = 1000;
      s.boxes.Text2[10] = Format0(std::floor(st.numbers.MachiningTime));
      s.window->RefreshMainWindow();
    }
    st.ResetLine();
  }
}

void AnalyseAll(Run& run, std::uint8_t mode) {
  Session& s = run.session;
  AnalysisState& st = run.state;
  if (!AnalyseLines(run, mode)) {
    Stop(run);
    return;
  }
  std::string ignored;
  s.files.Close(st.bytes.InputFileNumber, ignored);
  st.bytes.InputFileNumber = 0;
  s.window->SetBusyPointer(false);
  RunEndStep(run);
  if (run.observer) run.observer->OnRunEnd(!s.Aborted());
}

}  // namespace

void AnalyseNcProgram(Session& s, std::uint8_t mode, LineConsumer* consumer,
                      AnalysisObserver* observer) {
  const ModeScope scope(s, mode);
  // Chosen once a run: the general profile has its own stages.
  if (s.settings.ReadingProfile == kProfileGeneral) {
    AnalyseGeneralProgram(s, mode, consumer, observer);
    return;
  }
  AnalysisState st;
  Run run{s, st, mode, std::pow(10.0, static_cast<double>(s.settings.DecimalPointPosition))};
  run.consumer = consumer;
  run.observer = observer;
  run.recordLines = consumer || (observer && observer->WatchesLines());
  run.PrepareTables();
  try {
    AnalyseAll(run, mode);
  } catch (const std::bad_alloc&) {
    // Out of memory: nothing half written stays; the command shows the fault.
    std::string ignored;
    if (st.bytes.InputFileNumber != 0) s.files.Close(st.bytes.InputFileNumber, ignored);
    st.bytes.InputFileNumber = 0;
    if (consumer) consumer->OnStop();
    s.window->SetBusyPointer(false);
    if (observer) observer->OnRunEnd(false);
    throw;
  }
}

}  // namespace kerumo
