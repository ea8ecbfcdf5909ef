#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>

#include "analyser/messages.h"
#include "commands/split_messages.h"
#include "commands/split_writer.h"
#include "geometry/split_rule.h"
#include "platform/text.h"

namespace kerumo {

namespace {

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
}  // namespace

class SplitFileLines {
 public:
  SplitFileLines(SplitWriter& writer, const AcceptedLine& line)
      : writer_(writer), s_(writer.s_), f_(writer.file_), a_(line) {}

  bool Line() {
    if (a_.restart) return RestartLine();
    const int k = f_.index;
    if (f_.open) {
      if (!Write(a_.text)) return false;
    } else {
      if (!StartFile(k)) return false;
      if (k == 1) {
        if (!Write(a_.text)) return false;
      } else if (!Continuation(k)) {
        return false;
      }
    }
    return !SplitsHere(k) || EndFile(k);
  }

 private:
  std::string Sym(int slot) const { return s_.tables.SymbolTable[static_cast<std::size_t>(slot)]; }
  std::string N() const { return Decimal(a_.number); }
  std::string LineShown() const { return Cp932ToUtf8(a_.text); }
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
  bool Absolute() const { return a_.distance == kDistanceAbsolute; }

  // The file is written under a hidden temporary name and takes its own name only whole.
  bool StartFile(int k) {
    const std::string path = SplitFilePath(s_, k);
    std::string error;
    if (s_.fs->FileExists(path, error) == Lookup::Found)
      return s_.AbortWith(WithPath(command_msg::kFileExists, path));
    std::string temporary;
    const int number = s_.files.CreateTemporaryOutput(*s_.fs, path, temporary, error);
    if (number == 0) return s_.AbortWith(WithPath(kOutputOpenFailed, path, error));
    s_.Log() += WithPath(kLogFile, path);
    f_.number = number;
    f_.open = true;
    f_.path = path;
    f_.temporaryPath = temporary;
    return true;
  }

  // One write: the text and CR LF. Inline in the copy of every line.
  [[gnu::always_inline]] bool Write(std::string_view text) {
    const std::string& path = f_.path;
    if (f_.number > kHighestFileNumber) return s_.AbortWith(WithPath(kOutputNumber, path));
    TextOutput* out = s_.files.Output(f_.number);
    std::string error;
    if (!out->WriteLine(text, error))
      return s_.AbortWith(WithPath(kOutputWriteFailed, path, error));
    return true;
  }

  // Writes the line built so far and starts the next one. A generated line that the program
  // itself would refuse, or one with a value that has no finite form, ends the run instead.
  bool Break() {
    if (!copied_ && (unwritable_ || Cp932Length(line_) > kLongestLine))
      return s_.AbortWith(Fill(msg::kLineError, "n"_h = N(), "error"_h = msg::kOverflow) + kCrLf +
                          LineShown());
    copied_ = false;
    const bool ok = Write(line_);
    line_.clear();
    ++written_;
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
        return s_.AbortWith(WithPath(texts.notFound, path, error));
      case Lookup::NotFound:
        return s_.AbortWith(WithPath(texts.notFound, path));
    }
    const int number = s_.files.OpenInput(*s_.fs, path, error);
    if (number == 0) return s_.AbortWith(WithPath(texts.openFailed, path, error));
    auto refuse = [&](const std::string& message) {
      std::string ignored;
      s_.files.Close(number, ignored);
      return s_.AbortWith(message);
    };
    TextInput* input = s_.files.Input(number);
    std::size_t length = 0;
    for (;;) {
      error.clear();
      if (input->AtEnd(error)) break;
      if (!error.empty()) return refuse(WithPath(texts.readFailed, path, error));
      if (number > kHighestFileNumber) return refuse(WithPath(texts.number, path));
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
    if (!a_.originText.empty()) {
      if (!Break()) return false;
      line_ += a_.originText;
    }

    // Back over the start of this line's move, down to the cut depth above it, then in.
    const Position3& p = a_.start;
    const Position3& home = a_.startPosition;
    const double x = Absolute() ? p[kAxisX] : p[kAxisX] - home[kAxisX];
    const double y = Absolute() ? p[kAxisY] : p[kAxisY] - home[kAxisY];
    const double z = (Absolute() ? p[kAxisZ] : p[kAxisZ] - home[kAxisZ]) + set.CutDepth;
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
    if (!Break()) return false;
    if (a_.plane != kPlaneNone && !a_.statesPlane)
      line_ += Code(kCodeXyPlane + a_.plane - kPlaneXy);
    if (a_.motion < kMotionNone && !a_.statesMotion) line_ += Code(kCodeRapid + a_.motion);
    line_ += a_.text;
    if (a_.feedRate > 0 && !a_.statesFeed) line_ += Sym(kSymFeed) + WholePart(a_.feedText);
    return Break();
  }

  bool SplitsHere(int k) const {
    const std::optional<double> splitTime = writer_.SplitTime();
    return splitTime &&
           EndsSplitFile(a_.minutes, a_.motion, *splitTime, k, s_.tables.Code(kCodeSplitFiles)) &&
           (!a_.restart || a_.restart->canEnd);
  }

  // A line of the general profile. A subprogram's call and return stay out: its lines are
  // copied in their place.
  [[gnu::noinline]] bool RestartLine() {
    const int k = f_.index;
    const bool copied = !a_.restart->notCopied;
    if (f_.open) {
      if (copied && !Write(a_.text)) return false;
    } else {
      if (!StartFile(k)) return false;
      if (k == 1) {
        if (copied && !Write(a_.text)) return false;
      } else if (!Restart(k, copied)) {
        return false;
      }
    }
    if (!SplitsHere(k)) return true;
    if (a_.restart->positionSet)
      return s_.AbortWith(Fill(kPositionSetSplit, "n"_h = N()) + kCrLf + LineShown());
    return EndRestartFile(k);
  }

  // The general profile's lines in front of the first line of file k (k >= 2): "%", the O
  // line, the header, then a restart block that restates what the control needs to carry
  // on safely, and the plunge; then that line with the modes it does not state itself.
  bool Restart(int k, bool copied) {
    const Settings& set = s_.settings;
    const RestartState& r = *a_.restart;
    Put({"%"});
    if (!Break()) return false;
    line_ = std::string("O") + Decimal(ProgramNumberValue(s_.boxes.Text2[1]) + k - 1);
    if (!s_.boxes.Text1[1].empty() && !CopyAttached(s_.boxes.Text1[1], kHeaderTexts)) return false;
    if (!Break()) return false;
    const std::int64_t first = written_ + 1;
    static constexpr const char* kPlanes[4] = {"G17", "G17", "G18", "G19"};
    const Position3& p = a_.start;
    const double clearance = p[kAxisZ] + set.CutDepth;
    Put({kPlanes[r.plane < 4 ? r.plane : 1], " G21 G40 G49 G80 G90"});
    if (!Break()) return false;
    Put({Retract()});
    if (!Break()) return false;
    if (!r.tool.empty()) {
      Put({"T", r.tool, " M06"});
      if (!Break()) return false;
    }
    // G90 again: the retract may have left G91 in force.
    Put({"G90 ", r.frame, " G00 X", Millimetres(p[kAxisX]), " Y", Millimetres(p[kAxisY])});
    if (!Break()) return false;
    if (r.spindleTurn != 0) {
      Put({r.spindle.empty() ? "" : "S", r.spindle, r.spindle.empty() ? "" : " ", "M0",
           Decimal(r.spindleTurn)});
      if (!Break()) return false;
    }
    if (!r.lengthOffset.empty())
      Put({r.lengthOffsetPlus ? "G43" : "G44", " Z", Millimetres(clearance), " H", r.lengthOffset});
    else
      Put({"G00 Z", Millimetres(clearance)});
    if (!Break()) return false;
    if (r.coolant) {
      Put({"M08"});
      if (!Break()) return false;
    }
    Put({"G01 Z", Millimetres(p[kAxisZ]), " F", Decimal(set.PlungeFeed)});
    if (!Break()) return false;
    s_.Log() +=
        Fill(kLogRestart, "first"_h = std::to_string(first), "last"_h = std::to_string(written_));
    // The first line gets the distance, motion and feed that it does not state itself; a
    // call, which is not copied, gets them in a line of their own for its subprogram.
    if (a_.distance == kDistanceIncremental) line_ += "G91 ";
    static constexpr const char* kMotions[4] = {"G00 ", "G01 ", "G02 ", "G03 "};
    if (a_.motion < kMotionNone && (!a_.statesMotion || !copied)) line_ += kMotions[a_.motion];
    if (copied) line_ += a_.text;
    if (a_.feedRate > 0 && (!a_.statesFeed || !copied)) {
      line_ += line_.empty() || line_.back() == ' ' ? "F" : " F";
      line_ += a_.feedText;
    }
    if (!copied && line_.empty()) return true;
    return Break();
  }

  // The line built from its parts.
  void Put(std::initializer_list<std::string_view> parts) {
    line_.clear();
    for (const std::string_view part : parts) line_ += part;
  }

  std::string Retract() const {
    return s_.settings.General.RestartRetract == kRetractG53 ? "G90 G53 G00 Z0." : "G91 G28 Z0.";
  }
  // A length with its point, as the general profile reads it whatever the input mode.
  std::string Millimetres(double mm) {
    if (!std::isfinite(mm)) {
      unwritable_ = true;
      return {};
    }
    return Format000(mm);
  }

  // The retract to the reference point in Z and the footer; the next call starts file k + 1.
  bool EndRestartFile(int k) {
    Put({Retract()});
    if (!s_.boxes.Text1[2].empty() && !CopyAttached(s_.boxes.Text1[2], kFooterTexts)) return false;
    if (!Break()) return false;
    if (!writer_.Finish(false)) return false;
    s_.Log() += writer_.Summary(a_);
    f_.startMinutes = a_.minutes;
    f_.startMillimetres = a_.millimetres;
    f_.index = k + 1;
    f_.startLine = a_.number;
    written_ = 0;
    return true;
  }

  // Return move and footer, the file finished and named, summary; the next call starts
  // file k + 1.
  bool EndFile(int k) {
    const Position3& home = a_.startPosition;
    const Position3& at = a_.end;
    if (Absolute()) {
      line_ = Code(kCodeRapid) + Code(kCodeAbsolute) + Sym(kSymZ) + Coordinate(home[kAxisZ]);
      if (!Break()) return false;
      line_ = Sym(kSymX) + Coordinate(home[kAxisX]) + Sym(kSymY) + Coordinate(home[kAxisY]);
    } else {
      line_ = Code(kCodeRapid) + Code(kCodeIncremental) + Sym(kSymZ) +
              Coordinate(home[kAxisZ] - at[kAxisZ]);
      if (!Break()) return false;
      line_ = Sym(kSymX) + Coordinate(home[kAxisX] - at[kAxisX]) + Sym(kSymY) +
              Coordinate(home[kAxisY] - at[kAxisY]);
    }
    if (!s_.boxes.Text1[2].empty() && !CopyAttached(s_.boxes.Text1[2], kFooterTexts)) return false;
    if (!Break()) return false;
    if (!writer_.Finish(false)) return false;
    s_.Log() += writer_.Summary(a_);
    f_.startMinutes = a_.minutes;
    f_.startMillimetres = a_.millimetres;
    f_.index = k + 1;
    f_.startLine = a_.number;
    return true;
  }

  // The longest line the program accepts.
  static constexpr std::size_t kLongestLine = 254;

  SplitWriter& writer_;
  Session& s_;
  SplitFile& f_;
  const AcceptedLine& a_;
  std::string line_;          // the line being built
  bool copied_ = false;       // it is a header or footer line, copied as it is
  bool unwritable_ = false;   // a value in it has no finite form
  std::int64_t written_ = 0;  // lines written into the file by this call
};

std::string SplitWriter::Summary(const AcceptedLine& line) const {
  return Fill(split_msg::kSummary, "minutes"_h = Format0(line.minutes - file_.startMinutes),
              "mm"_h = Format0(line.millimetres - file_.startMillimetres),
              "lines"_h = Decimal(line.number - file_.startLine));
}

inline std::optional<double> SplitWriter::SplitTime() {
  const std::string& text = s_.boxes.Text2[0];
  if (!splitTimeRead_ || text != splitTimeText_) {
    splitTime_ = ParseNumberText(text);
    splitTimeText_ = text;
    splitTimeRead_ = true;
  }
  return splitTime_;
}

bool SplitWriter::OnLine(const AcceptedLine& line) { return SplitFileLines(*this, line).Line(); }

bool SplitWriter::OnLastLine(const AcceptedLine& line) {
  if (!file_.open) return true;
  // The general profile reads no further than the end of the main program: a last file
  // that started with its own "%" ends with one too.
  if (line.restart && file_.index > 1 && line.text != "%") {
    std::string error;
    if (!s_.files.Output(file_.number)->WriteLine("%", error))
      return s_.AbortWith(WithPath(kOutputWriteFailed, file_.path, error));
  }
  if (!Finish(true)) return false;
  s_.Log() += Summary(line);
  return true;
}

void SplitWriter::OnStop() {
  if (file_.open) Discard();
  // The files finished before keep their names for good.
  std::string ignored;
  if (!file_.path.empty()) s_.fs->SyncFolderOf(file_.path, ignored);
}

bool SplitWriter::Discard() {
  std::string error;
  const bool ok = s_.files.Close(file_.number, error);
  file_.open = false;
  file_.number = 0;
  std::string ignored;
  if (!file_.temporaryPath.empty()) s_.fs->Remove(file_.temporaryPath, ignored);
  file_.temporaryPath.clear();
  if (!ok) s_.AbortWith(std::string(msg::kCloseLastFailed) + kCrLf + error);
  return ok;
}

bool SplitWriter::Finish(bool last) {
  Session& s = s_;
  SplitFile& f = file_;
  const std::string path = f.path;
  const std::string temporary = f.temporaryPath;
  std::string error;
  // Whatever went wrong, the file under its temporary name goes.
  auto fail = [&](const std::string& text) {
    std::string ignored;
    if (f.open) s.files.Close(f.number, ignored);
    f.open = false;
    f.number = 0;
    s.fs->Remove(temporary, ignored);
    f.temporaryPath.clear();
    return s.AbortWith(text);
  };
  auto closeFailed = [&](const std::string& error) {
    return last ? std::string(msg::kCloseLastFailed) + kCrLf + error
                : WithPath(split_msg::kOutputCloseFailed, path, error);
  };
  // Flushed and synced first, so that a full disk is reported as a failed write.
  if (!s.files.Output(f.number)->Sync(error))
    return fail(last ? closeFailed(error) : WithPath(split_msg::kOutputWriteFailed, path, error));
  const bool closed = s.files.Close(f.number, error);
  f.open = false;
  f.number = 0;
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
  f.temporaryPath.clear();
  if (last) s.fs->SyncFolderOf(path, error);
  return true;
}

}  // namespace kerumo
