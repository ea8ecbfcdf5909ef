// The split writer: copies every accepted line of a split run into the current output file,
// starts each continuation file with the moves that bring the tool back to where the
// previous file stopped, and ends a file with the return move and the footer.
#include <cmath>
#include <string>
#include <string_view>

#include "analyser/messages.h"
#include "analyser/run.h"
#include "commands/split_log.h"
#include "commands/split_messages.h"

namespace kerumo {

namespace {

constexpr int kMaxFileNumber = 5;

using namespace split_msg;

// A file's refusal: the text with its path.
using PathText = TemplateText<"path">;
std::string WithPath(PathText text, const std::string& path) { return Fill(text, "path"_h = path); }
std::string WithPath(PathText text, const std::string& path, const std::string& error) {
  return WithPath(text, path) + kCrLf + error;
}

// The refusals about a header or a footer file.
struct AttachedTexts {
  PathText notFound;
  PathText openFailed;
  PathText readFailed;
  PathText number;
};
constexpr AttachedTexts kHeaderTexts{kHeaderNotFound, kHeaderOpenFailed, kHeaderReadFailed,
                                     kHeaderNumber};
constexpr AttachedTexts kFooterTexts{kFooterNotFound, kFooterOpenFailed, kFooterReadFailed,
                                     kFooterNumber};

// A program-number box as a whole number (the command has checked it).
long long ProgramNumberValue(const std::string& text) {
  const auto value = ParseNumberText(text);
  if (!value) return 0;
  return RoundHalfEvenInRange(*value, -32768, 32767).value_or(0);
}

// The whole part of a positive value text (optional sign, digits, optional point) in plain
// digits. Taken from the text, not the double, so that F12345678901234567, past the
// doubles' whole numbers, comes back as written.
std::string WholePart(std::string_view value) {
  if (!value.empty() && (value[0] == '+' || value[0] == '-')) value.remove_prefix(1);
  value = value.substr(0, value.find('.'));
  const std::size_t first = value.find_first_not_of('0');
  return first == std::string_view::npos ? "0" : std::string(value.substr(first));
}

// Generated texts of one output file. Lines go out one at a time through the output
// buffer, so a header or footer of any size never has to fit in memory.
class Writer {
 public:
  explicit Writer(Run& run) : run_(run), s_(run.s), st_(run.st) {}

  void Line() {
    const int k = st_.bytes.SplitFileIndex;
    if (st_.bytes.SplitFileOpen == 1) {
      if (!Write(st_.texts.LineText)) return;
    } else {
      if (!StartFile(k)) return;
      if (k == 1) {
        if (!Write(st_.texts.LineText)) return;
      } else if (!Continuation(k)) {
        return;
      }
    }
    if (SplitsHere(k)) EndFile(k);
  }

 private:
  std::string Sym(int slot) const { return run_.Sym(slot); }
  // "G" + the code of a CodeTable slot, at least two digits.
  std::string Code(int slot) const { return Sym(kSymCode) + Format00(s_.tables.Code(slot)); }
  // A coordinate in mm in the implied-decimal form of the program; a value that has no
  // finite form marks the line as one that cannot be written.
  std::string Coordinate(double mm) {
    const double value = mm * std::pow(10.0, s_.settings.DecimalPointPosition);
    if (!std::isfinite(value)) {
      unwritable_ = true;
      return {};
    }
    return Format0(value);
  }
  bool Absolute() const { return st_.bytes.DistanceMode == kDistanceAbsolute; }

  // Text1(3) + "O" + the number of file k + "." + extension: the text typed in box k, or
  // program number 1 + k - 1 when there is no such box or it is empty.
  std::string OutputPath(int k) const {
    std::string number;
    if (k <= 9 && !s_.boxes.Text2[static_cast<std::size_t>(k)].empty())
      number = s_.boxes.Text2[static_cast<std::size_t>(k)];
    else
      number = Decimal(ProgramNumberValue(s_.boxes.Text2[1]) + k - 1);
    return s_.boxes.Text1[3] + Sym(kSymProgramNumber) + number + "." + s_.settings.DataExtension;
  }

  // The file is written under a hidden temporary name and takes its own name only whole.
  bool StartFile(int k) {
    const std::string path = OutputPath(k);
    std::string error;
    if (s_.fs->FileExists(path, error) == Lookup::Found)
      return run_.AbortWith(WithPath(command_msg::kFileExists, path));
    std::string temporary;
    const int number = s_.files.CreateTemporaryOutput(*s_.fs, path, temporary, error);
    if (number == 0) return run_.AbortWith(WithPath(kOutputOpenFailed, path, error));
    s_.Log() += WithPath(kLogFile, path);
    st_.bytes.SplitFileNumber = static_cast<std::uint8_t>(number);
    st_.bytes.SplitFileOpen = 1;
    st_.SplitFilePath = path;
    st_.SplitTemporaryPath = temporary;
    return true;
  }

  // One write: the text and CR LF.
  bool Write(std::string_view text) {
    const std::string& path = st_.SplitFilePath;
    if (st_.bytes.SplitFileNumber > kMaxFileNumber)
      return run_.AbortWith(WithPath(kOutputNumber, path));
    TextOutput* out = s_.files.Output(st_.bytes.SplitFileNumber);
    std::string error;
    if (!out->WriteLine(text, error))
      return run_.AbortWith(WithPath(kOutputWriteFailed, path, error));
    return true;
  }

  // Writes the line built so far and starts the next one. A generated line that the program
  // itself would refuse, or one with a value that has no finite form, ends the run instead.
  bool Break() {
    if (!copied_ && (unwritable_ || Cp932Length(line_) > kLongestLine))
      return run_.AbortWith(Fill(msg::kLineError, "n"_h = run_.N(), "error"_h = msg::kOverflow) +
                            kCrLf + run_.LineShown());
    copied_ = false;
    const bool ok = Write(line_);
    line_.clear();
    return ok;
  }

  // Writes every line of a header or footer file, read now, each as a line of its own after
  // the line built so far; the last one stays open for what follows.
  bool CopyAttached(const std::string& path, const AttachedTexts& texts) {
    std::string error;
    switch (s_.fs->FileExists(path, error)) {
      case Lookup::Found:
        break;
      case Lookup::Error:
        return run_.AbortWith(WithPath(texts.notFound, path, error));
      case Lookup::NotFound:
        return run_.AbortWith(WithPath(texts.notFound, path));
    }
    const int number = s_.files.OpenInput(*s_.fs, path, error);
    if (number == 0) return run_.AbortWith(WithPath(texts.openFailed, path, error));
    auto refuse = [&](const std::string& message) {
      std::string ignored;
      s_.files.Close(number, ignored);
      return run_.AbortWith(message);
    };
    TextInput* input = s_.files.Input(number);
    std::size_t length = 0;
    for (;;) {
      error.clear();
      if (input->AtEnd(error)) break;
      if (!error.empty()) return refuse(WithPath(texts.readFailed, path, error));
      if (number > kMaxFileNumber) return refuse(WithPath(texts.number, path));
      if (!Break()) {
        std::string ignored;
        s_.files.Close(number, ignored);
        return false;
      }
      copied_ = true;
      if (!input->ReadLine(line_, length, error))
        return refuse(WithPath(texts.readFailed, path, error));
      // The reader keeps a bounded part of each line; a longer header or footer line would
      // be copied cut short, so it is refused instead.
      if (Cp932Length(line_) < length)
        return refuse(
            WithPath(texts.readFailed, path,
                     Fill(kAttachedLineTooLong, "bytes"_h = std::to_string(LineRead::kKeptBytes))));
    }
    std::string ignored;
    s_.files.Close(number, ignored);
    return true;
  }

  // The lines in front of the first line of file k (k >= 2), and that line.
  bool Continuation(int k) {
    const Settings& set = s_.settings;
    line_.clear();
    if (set.HeadTailCharOption != 0 && !Sym(kSymHeadTail).empty()) line_ += Sym(kSymHeadTail);
    if (set.ProgramNumberCharOption != 0 && !Sym(kSymProgramNumber).empty()) {
      if (!Break()) return false;
      line_ += Sym(kSymProgramNumber) + Decimal(ProgramNumberValue(s_.boxes.Text2[1]) + k - 1);
    }
    if (!s_.boxes.Text1[1].empty() && !CopyAttached(s_.boxes.Text1[1], kHeaderTexts)) return false;
    if (!st_.texts.OriginLineText.empty()) {
      if (!Break()) return false;
      line_ += st_.texts.OriginLineText;
    }

    // Back over the start of this line's move, down to the cut depth above it, then in.
    double p[3];
    for (int a = 0; a < 3; ++a)
      p[a] = st_.axes[static_cast<std::size_t>(a)].CurrentPosition -
             st_.axes[static_cast<std::size_t>(a)].BlockMove;
    const double x = Absolute() ? p[kAxisX] : p[kAxisX] - st_.axes[kAxisX].StartPosition;
    const double y = Absolute() ? p[kAxisY] : p[kAxisY] - st_.axes[kAxisY].StartPosition;
    const double z =
        (Absolute() ? p[kAxisZ] : p[kAxisZ] - st_.axes[kAxisZ].StartPosition) + set.CutDepth;
    const double zc = Absolute() ? p[kAxisZ] : -static_cast<double>(set.CutDepth);
    if (!Break()) return false;
    line_ = Code(kCodeRapid) + Code(Absolute() ? kCodeAbsolute : kCodeIncremental) + Sym(kSymX) +
            Coordinate(x) + Sym(kSymY) + Coordinate(y);
    if (!Break()) return false;
    line_ = Sym(kSymZ) + Coordinate(z);
    if (!Break()) return false;
    line_ =
        Code(kCodeLinear) + Sym(kSymZ) + Coordinate(zc) + Sym(kSymFeed) + Decimal(set.PlungeFeed);

    // The first line gets the modal plane, motion and feed that it does not state itself.
    const LineBytes& in = st_.bytes.line;
    if (!Break()) return false;
    if (st_.bytes.Plane != kPlaneNone && !in.XyPlaneCodeInLine && !in.ZxPlaneCodeInLine &&
        !in.YzPlaneCodeInLine)
      line_ += Code(kCodeXyPlane + st_.bytes.Plane - kPlaneXy);
    if (st_.bytes.MotionMode < kMotionNone && !in.RapidCodeInLine && !in.LinearCodeInLine &&
        !in.CwArcCodeInLine && !in.CcwArcCodeInLine)
      line_ += Code(kCodeRapid + st_.bytes.MotionMode);
    line_ += st_.texts.LineText;
    if (st_.numbers.FeedRate > 0 && !in.FeedInLine)
      line_ += Sym(kSymFeed) + WholePart(st_.texts.FeedText);
    return Break();
  }

  // The file ends after this line when the time has passed the next multiple of the split
  // time, more files are planned, and the line leaves the machine in a cutting mode.
  bool SplitsHere(int k) const {
    const auto splitTime = ParseNumberText(s_.boxes.Text2[0]);
    if (!splitTime) return false;
    return st_.numbers.MachiningTime > *splitTime * k && k < s_.tables.Code(kCodeSplitFiles) &&
           st_.bytes.MotionMode != kMotionRapid;
  }

  // Return move and footer, the file finished and named, summary; the next call starts
  // file k + 1.
  void EndFile(int k) {
    const AxisTable& ax = st_.axes;
    if (Absolute()) {
      line_ = Code(kCodeRapid) + Code(kCodeAbsolute) + Sym(kSymZ) +
              Coordinate(ax[kAxisZ].StartPosition);
      if (!Break()) return;
      line_ = Sym(kSymX) + Coordinate(ax[kAxisX].StartPosition) + Sym(kSymY) +
              Coordinate(ax[kAxisY].StartPosition);
    } else {
      line_ = Code(kCodeRapid) + Code(kCodeIncremental) + Sym(kSymZ) +
              Coordinate(ax[kAxisZ].StartPosition - ax[kAxisZ].CurrentPosition);
      if (!Break()) return;
      line_ = Sym(kSymX) + Coordinate(ax[kAxisX].StartPosition - ax[kAxisX].CurrentPosition) +
              Sym(kSymY) + Coordinate(ax[kAxisY].StartPosition - ax[kAxisY].CurrentPosition);
    }
    if (!s_.boxes.Text1[2].empty() && !CopyAttached(s_.boxes.Text1[2], kFooterTexts)) return;
    if (!Break()) return;
    if (!FinishSplitFile(run_, false)) return;
    s_.Log() += SplitSummary(st_);
    st_.numbers.SplitStartTime = st_.numbers.MachiningTime;
    st_.numbers.SplitStartDistance = st_.numbers.CuttingDistance;
    st_.bytes.SplitFileIndex = static_cast<std::uint8_t>(k + 1);
    st_.counters.SplitStartLine = st_.counters.LineNumber;
  }

  // The longest line the program accepts.
  static constexpr std::size_t kLongestLine = 254;

  Run& run_;
  Session& s_;
  AnalysisState& st_;
  std::string line_;         // the line being built
  bool copied_ = false;      // it is a header or footer line, copied as it is
  bool unwritable_ = false;  // a value in it has no finite form
};

}  // namespace

std::string SplitSummary(const AnalysisState& st) {
  return Fill(split_msg::kSummary,
              "minutes"_h = Format0(st.numbers.MachiningTime - st.numbers.SplitStartTime),
              "mm"_h = Format0(st.numbers.CuttingDistance - st.numbers.SplitStartDistance),
              "lines"_h = Decimal(st.counters.LineNumber - st.counters.SplitStartLine));
}

void WriteSplitOutput(Run& run) { Writer(run).Line(); }

bool FinishSplitFile(Run& run, bool last) {
  Session& s = run.s;
  AnalysisState& st = run.st;
  const std::string path = st.SplitFilePath;
  const std::string temporary = st.SplitTemporaryPath;
  std::string error;
  // Whatever went wrong, the file under its temporary name goes.
  auto fail = [&](const std::string& text) {
    std::string ignored;
    if (st.bytes.SplitFileOpen == 1) s.files.Close(st.bytes.SplitFileNumber, ignored);
    st.bytes.SplitFileOpen = 0;
    st.bytes.SplitFileNumber = 0;
    s.fs->Remove(temporary, ignored);
    st.SplitTemporaryPath.clear();
    return run.AbortWith(text);
  };
  auto closeFailed = [&](const std::string& error) {
    return last ? std::string(msg::kCloseLastFailed) + kCrLf + error
                : WithPath(split_msg::kOutputCloseFailed, path, error);
  };
  // Flushed and synced first, so that a full disk is reported as a failed write.
  if (!s.files.Output(st.bytes.SplitFileNumber)->Sync(error))
    return fail(last ? closeFailed(error) : WithPath(split_msg::kOutputWriteFailed, path, error));
  const bool closed = s.files.Close(st.bytes.SplitFileNumber, error);
  st.bytes.SplitFileOpen = 0;
  st.bytes.SplitFileNumber = 0;
  if (!closed) return fail(closeFailed(error));
  // Never over a file that appeared under the name since the test.
  switch (s.fs->PublishAs(temporary, path, error)) {
    case Publish::Done:
      break;
    case Publish::NameTaken:
      return fail(WithPath(command_msg::kFileExists, path));
    case Publish::Failed:
      return fail(closeFailed(error));
  }
  st.SplitTemporaryPath.clear();
  if (last) s.fs->SyncFolderOf(path, error);
  return true;
}

}  // namespace kerumo
