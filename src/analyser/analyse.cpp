#include <cmath>
#include <cstdint>
#include <new>

#include "analyser/analyser.h"
#include "analyser/messages.h"
#include "analyser/observer.h"
#include "analyser/run.h"
#include "platform/interrupt.h"

namespace kerumo {

namespace {

constexpr int kMaxFileNumber = 5;

// The common way out after a fault, a No or a callee's refusal.
void Abort(Run& run) {
  Session& s = run.s;
  AnalysisState& st = run.st;
  std::string ignored;
  if (st.bytes.InputFileNumber != 0) s.files.Close(st.bytes.InputFileNumber, ignored);
  st.bytes.InputFileNumber = 0;
  s.window->SetBusyPointer(false);
  s.boxes.Text2[10].clear();
  s.Log() += Fill(msg::kAbortNote, "n"_h = Decimal(st.counters.LineNumber));
  if (st.bytes.SplitFileOpen == 1) DiscardSplitFile(run);
  // The files finished before keep their names for good.
  if (!st.SplitFilePath.empty()) s.fs->SyncFolderOf(st.SplitFilePath, ignored);
}

// The way out when the input file could not be opened or read.
void ReadFailure(Run& run, const std::string& error) {
  run.s.Message(Fill(msg::kInputNotFound, "file"_h = run.s.boxes.Text1[0]) + kCrLf + error,
                kStyleFault);
  Abort(run);
}

}  // namespace

bool DiscardSplitFile(Run& run) {
  AnalysisState& st = run.st;
  std::string error;
  const bool ok = run.s.files.Close(st.bytes.SplitFileNumber, error);
  st.bytes.SplitFileOpen = 0;
  st.bytes.SplitFileNumber = 0;
  std::string ignored;
  if (!st.SplitTemporaryPath.empty()) run.s.fs->Remove(st.SplitTemporaryPath, ignored);
  st.SplitTemporaryPath.clear();
  if (!ok) {
    run.s.boxes.Text2[10].clear();
    run.s.Message(std::string(msg::kCloseLastFailed) + kCrLf + error, kStyleFault);
  }
  return ok;
}

namespace {

// The run from the opening of the program to the end step.
void AnalyseLines(Run& run) {
  Session& s = run.s;
  AnalysisState& st = run.st;
  AnalysisObserver* observer = s.observer;

  std::string error;
  const int number = s.files.OpenInput(*s.fs, s.boxes.Text1[0], error);
  if (number == 0) {
    ReadFailure(run, error);
    if (observer) observer->OnRunEnd(false);
    return;
  }
  st.bytes.InputFileNumber = static_cast<std::uint8_t>(number);
  s.boxes.Text2[10] = msg::kRunning;
  s.window->RefreshMainWindow();
  s.window->SetBusyPointer(true);
  if (observer) observer->OnRunStart(s.tables.AnalysisMode());

  const std::uint8_t mode = s.tables.AnalysisMode();
  // Room past the longest kept line, for the scan's eight-byte reads.
  st.texts.LineText.reserve(LineRead::kKeptBytes + 8);
  for (;;) {
    // An interrupt stops a split between lines: the file being written goes, the finished
    // ones stay.
    if (mode == kModeSplit && PendingInterrupt() != 0) {
      Abort(run);
      if (observer) observer->OnRunEnd(false);
      return;
    }
    TextInput* input = s.files.Input(st.bytes.InputFileNumber);
    if (input->AtEnd(error)) break;
    if (!error.empty()) {
      ReadFailure(run, error);
      if (observer) observer->OnRunEnd(false);
      return;
    }
    if (st.bytes.InputFileNumber < 1 || st.bytes.InputFileNumber > kMaxFileNumber) {
      s.Message(Fill(msg::kInputFileNumber, "file"_h = s.boxes.Text1[0]), kStyleFault);
      Abort(run);
      if (observer) observer->OnRunEnd(false);
      return;
    }
    if (!input->ReadLine(st.texts.LineText, st.scan.LineLength, error)) {
      ReadFailure(run, error);
      if (observer) observer->OnRunEnd(false);
      return;
    }
    bool ok;
    if (st.counters.LineNumber == INT32_MAX) {
      // The line counter is a signed 32-bit number: one line more is an overflow.
      s.Message(Fill(msg::kLineError, "n"_h = run.N(), "error"_h = msg::kOverflow) + kCrLf +
                    run.LineShown(),
                kStyleFault);
      ok = false;
    } else if (++st.counters.LineNumber, st.scan.LineLength >= 255) {
      s.Message(Fill(msg::kLineTooLong, "n"_h = run.N()), kStyleFault);
      ok = false;
    } else {
      bool originBlock = false;
      ok = ScanLine(run) && CheckBlock(run, originBlock) && (originBlock || AccountMotion(run));
    }
    if (!ok) {
      Abort(run);
      if (observer) observer->OnRunEnd(false);
      return;
    }

    // Per-line tail.
    UpdateExtents(st);
    if (observer) observer->OnLineAccepted(st);
    if (mode == kModeListing) {
      AddAbsoRow(run);
      if (run.Aborted()) {
        Abort(run);
        if (observer) observer->OnRunEnd(false);
        return;
      }
    } else if (mode == kModeSplit) {
      WriteSplitOutput(run);
      if (run.Aborted()) {
        Abort(run);
        if (observer) observer->OnRunEnd(false);
        return;
      }
    }
    if (st.counters.LineNumber % 1000 == 0) {
      s.boxes.Text2[10] = Format0(std::floor(st.numbers.MachiningTime));
      s.window->RefreshMainWindow();
    }
    st.ResetLine();
  }

  std::string ignored;
  s.files.Close(st.bytes.InputFileNumber, ignored);
  st.bytes.InputFileNumber = 0;
  s.window->SetBusyPointer(false);
  RunEndStep(run);
  if (observer) observer->OnRunEnd(!s.boxes.Text2[10].empty());
}

}  // namespace

void AnalyseNcProgram(Session& s) {
  AnalysisState st;
  Run run{s, st, std::pow(10.0, static_cast<double>(s.settings.DecimalPointPosition))};
  run.PrepareTables();
  try {
    AnalyseLines(run);
  } catch (const std::bad_alloc&) {
    // Out of memory: nothing half written stays; the command shows the fault.
    std::string ignored;
    if (st.bytes.InputFileNumber != 0) s.files.Close(st.bytes.InputFileNumber, ignored);
    st.bytes.InputFileNumber = 0;
    if (st.bytes.SplitFileOpen == 1) DiscardSplitFile(run);
    s.window->SetBusyPointer(false);
    if (s.observer) s.observer->OnRunEnd(false);
    throw;
  }
}

}  // namespace kerumo
