// SPDX-License-Identifier: MIT
#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>

#include "analyser/messages.h"
#include "commands/commands.h"
#include "commands/split_messages.h"
#include "commands/split_writer.h"
#include "geometry/split_rule.h"
#include "platform/interrupt.h"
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
  // `before`: the line the previous file ended with, whose state a continuation restates.
  SplitFileLines(SplitWriter& writer, const AcceptedLine& line,
                 const AcceptedLine* before = nullptr)
      : writer_(writer), s_(writer.s_), f_(writer.file_), a_(line), before_(before) {}

  bool Line() {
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

  // A line of the general profile, written; where its file ends is the writer's to decide.
  // A subprogram's call and return stay out: its lines are copied in their place.
  bool RestartLine() {
    const int k = f_.index;
    const bool copied = !a_.restart->notCopied;
    if (f_.open) return !copied || Write(a_.text);
    if (!StartFile(k)) return false;
    if (k == 1) {
      writer_.tapeStart_ = a_.text == "%";
      return !copied || Write(a_.text);
    }
    return Restart(k, copied);
  }

  // A held line's text, into the open file.
  bool Copy(std::string_view text) { return Write(text); }

  // A file would end after this line, but its program has set the position with G92.
  bool RefusePositionSet() {
    return s_.AbortWith(Fill(kPositionSetSplit, "n"_h = N()) + kCrLf + LineShown());
  }

  // The line calls or returns beside other words: its file would hold the call's lines only.
  bool RefuseCallWithOthers() {
    return s_.AbortWith(Fill(kCallWithOthersSplit, "n"_h = N()) + kCrLf + LineShown());
  }

  // The retract to the reference point in Z and the footer after this line; the next call
  // starts the next file.
  bool EndRestartFile() {
    Put({Retract()});
    return EndWithFooter(f_.index);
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
    const std::string& path = writer_.plan_.Name(k).path;
    std::string error;
    if (NameTaken(*s_.fs, path)) return s_.AbortWith(FileExistsText(path));
    std::string temporary;
    const int number = s_.files.CreateTemporaryOutput(*s_.fs, path, temporary, error);
    if (number == 0) return s_.AbortWith(WithPath(kOutputOpenFailed, path, error));
    s_.Log() += WithPath(kLogFile, path);
    f_.number = number;
    f_.open = true;
    f_.path = path;
    f_.temporaryPath = temporary;
    f_.unpublished = true;
    return true;
  }

  // One write: the text and CR LF.
  bool Write(std::string_view text) {
    const std::string& path = f_.path;
    if (f_.number > kHighestFileNumber) return s_.AbortWith(WithPath(kOutputNumber, path));
    TextOutput* out = s_.files.Output(f_.number);
    std::string error;
    if (!out->WriteLine(text, error))
      return s_.AbortWith(WithPath(kOutputWriteFailed, path, error));
    return true;
  }

  // A piece of a header or footer line, which a Write of the line built so far ends.
  bool WritePiece(std::string_view piece) {
    const std::string& path = f_.path;
    if (f_.number > kHighestFileNumber) return s_.AbortWith(WithPath(kOutputNumber, path));
    std::string error;
    if (!s_.files.Output(f_.number)->Write(piece, error))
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
    ++writer_.generated_;
    return ok;
  }

  // Writes every line of a header or footer file, read now, each as a line of its own after
  // the line built so far, whatever its length: it goes out in pieces through the output
  // buffer. The last one stays open for what follows. An interrupt stops the copy between
  // pieces.
  bool CopyAttached(const std::string& path, const AttachedTexts& texts) {
    std::string error;
    const Lookup found = s_.fs->FileExists(path, error);
    if (auto refusal = MissingFileRefusal(found, WithPath(texts.notFound, path), error))
      return s_.AbortWith(*refusal);
    const ScopedFileNumber file(s_.files, s_.files.OpenInput(*s_.fs, path, error));
    if (file.Number() == 0) return s_.AbortWith(WithPath(texts.openFailed, path, error));
    TextInput* input = s_.files.Input(file.Number());
    std::string piece;
    for (;;) {
      if (PendingInterrupt() != 0) return Interrupted();
      error.clear();
      if (input->AtEnd(error)) break;
      if (!error.empty()) return s_.AbortWith(WithPath(texts.readFailed, path, error));
      if (file.Number() > kHighestFileNumber) return s_.AbortWith(WithPath(texts.number, path));
      if (!Break()) return false;
      bool ended = false;
      do {
        if (PendingInterrupt() != 0) return Interrupted();
        if (!input->ReadPiece(piece, kPieceBytes, ended, error))
          return s_.AbortWith(WithPath(texts.readFailed, path, error));
        if (!WritePiece(piece)) return false;
      } while (!ended);
      copied_ = true;
    }
    return true;
  }

  // Stops the run for an interrupt: no fault to show.
  bool Interrupted() {
    s_.MarkAborted();
    return false;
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
    return EndsSplitFile(a_.minutes, a_.motion, writer_.plan_.splitTime, k, writer_.plan_.files);
  }

  // The general profile's lines in front of the first line of file k (k >= 2): "%", the O
  // line, the header, then a restart block that restates the state in force after the
  // previous file's last line, and the plunge; then that line with the modes it does not
  // state itself. Whatever the line changes, it changes as it did in the original.
  bool Restart(int k, bool copied) {
    const Settings& set = s_.settings;
    const AcceptedLine& b = before_ ? *before_ : a_;
    const RestartState& r = *b.restart;
    writer_.generated_ = 0;
    Put({"%"});
    if (!Break()) return false;
    line_ = std::string("O") + Decimal(ProgramNumberValue(s_.boxes.Text2[1]) + k - 1);
    if (!s_.boxes.Text1[1].empty() && !CopyAttached(s_.boxes.Text1[1], kHeaderTexts)) return false;
    if (!Break()) return false;
    const std::int64_t first = writer_.generated_ + 1;
    static constexpr const char* kPlanes[4] = {"G17", "G17", "G18", "G19"};
    const Position3& p = before_ ? b.end : a_.start;
    const double clearance = p[kAxisZ] + set.CutDepth;
    Put({kPlanes[r.plane < 4 ? r.plane : 1], " G21 G40 G49 G80 G90 ", r.returnToR ? "G99" : "G98"});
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
    if (r.coolant != 0) {
      Put({(r.coolant & kCoolantMist) != 0 ? "M07" : "",
           r.coolant == (kCoolantMist | kCoolantFlood) ? " " : "",
           (r.coolant & kCoolantFlood) != 0 ? "M08" : ""});
      if (!Break()) return false;
    }
    Put({"G01 Z", Millimetres(p[kAxisZ]), " F", Decimal(set.PlungeFeed)});
    // The distance, motion and feed in force, for the first line where it does not state
    // them itself. A call, which is not copied, gets those after it in a line of their own
    // for its subprogram; so does a canned cycle's first block, as a motion code in its block
    // could cancel the cycle, and a skippable block, as skipping it must not skip them.
    const std::string_view text = a_.text;
    const std::size_t begin = text.find_first_not_of(" \t%");
    const bool apart = !copied || a_.restart->cycle || (begin != text.npos && text[begin] == '/');
    const AcceptedLine& m = copied ? b : a_;
    std::string modes;
    if (m.distance == kDistanceIncremental && (apart || !a_.restart->statesDistance))
      modes += "G91 ";
    static constexpr const char* kMotions[4] = {"G00 ", "G01 ", "G02 ", "G03 "};
    if (m.motion < kMotionNone && (apart || !a_.statesMotion)) modes += kMotions[m.motion];
    const bool feed = m.feedRate > 0 && (apart || !a_.statesFeed);
    if (apart) {
      if (feed) modes += std::string("F") + std::string(m.feedText);
      if (!modes.empty() && modes.back() == ' ') modes.pop_back();
      if (!modes.empty()) {
        if (!Break()) return false;
        line_ = modes;
      }
    }
    if (!Break()) return false;
    std::string log = Fill(kLogRestart, "first"_h = std::to_string(first),
                           "last"_h = std::to_string(writer_.generated_));
    if (!copied) {
      s_.Log() += log;
      return true;
    }
    if (apart) {
      line_ = a_.text;
    } else {
      // After a sequence number, which leads the block; the feed before a comment or ";",
      // after which the control reads nothing.
      std::size_t lead = 0;
      if (begin != text.npos && (text[begin] == 'N' || text[begin] == 'n')) {
        lead = text.find_first_not_of("0123456789", begin + 1);
        lead = lead == text.npos ? text.size() : text.find_first_not_of(" \t", lead);
        if (lead == text.npos) lead = text.size();
      }
      std::size_t end = text.find_first_of("(;", lead);
      if (end == text.npos) end = text.size();
      line_ = text.substr(0, lead);
      if (!line_.empty() && line_.back() != ' ' && line_.back() != '\t' && !modes.empty())
        line_ += ' ';
      line_ += modes;
      line_ += text.substr(lead, end - lead);
      if (feed) {
        line_ += line_.empty() || line_.back() == ' ' ? "F" : " F";
        line_ += m.feedText;
      }
      line_ += text.substr(end);
      if (line_.size() != text.size())
        log += Fill(kLogRestartModes, "n"_h = std::to_string(writer_.generated_ + 1),
                    "line"_h = Decimal(a_.number));
    }
    s_.Log() += log;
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
    return EndWithFooter(k);
  }

  // The footer after the file's last generated line, the file finished and named, its
  // summary logged; the next call starts file k + 1.
  bool EndWithFooter(int k) {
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
  // A header or footer line is copied this much at a time.
  static constexpr std::size_t kPieceBytes = 1 << 16;

  SplitWriter& writer_;
  Session& s_;
  SplitFile& f_;
  const AcceptedLine& a_;
  const AcceptedLine* before_;
  std::string line_;         // the line being built
  bool copied_ = false;      // a header or footer line written already, but for its end
  bool unwritable_ = false;  // a value in it has no finite form
};

std::string SplitWriter::Summary(const AcceptedLine& line) const {
  return Fill(split_msg::kSummary, "minutes"_h = Format0(line.minutes - file_.startMinutes),
              "mm"_h = Format0(line.millimetres - file_.startMillimetres),
              "lines"_h = Decimal(line.number - file_.startLine));
}

bool SplitWriter::OnLine(const AcceptedLine& line) { return SplitFileLines(*this, line).Line(); }

GeneralSplitWriter::HeldLine::HeldLine(const AcceptedLine& a)
    : line(a),
      restart(*a.restart),
      text(a.text),
      feedText(a.feedText),
      frame(a.restart->frame),
      tool(a.restart->tool),
      spindle(a.restart->spindle),
      lengthOffset(a.restart->lengthOffset) {
  line.text = text;
  line.feedText = feedText;
  line.originText = {};
  line.steps = nullptr;
  line.stepCount = 0;
  restart.frame = frame;
  restart.tool = tool;
  restart.spindle = spindle;
  restart.lengthOffset = lengthOffset;
  line.restart = &restart;
}

bool GeneralSplitWriter::WriteHeld() {
  if (resumesAt_ && !resumesAt_->restart.notCopied &&
      !SplitFileLines(*this, resumesAt_->line).Copy(resumesAt_->text))
    return false;
  for (const auto& [text, copied] : held_)
    if (copied && !SplitFileLines(*this, resumesAt_->line).Copy(text)) return false;
  resumesAt_.reset();
  held_.clear();
  return true;
}

bool GeneralSplitWriter::OnLine(const AcceptedLine& line) {
  // A line of the standard profile has no restart state: written as the standard writes it.
  if (!line.restart) return SplitFileLines(*this, line).Line();
  if (line.restart->callWithOthers) return SplitFileLines(*this, line).RefuseCallWithOthers();
  if (rule_.Waiting()) {
    if (!rule_.Confirms(line.millimetres)) {
      // Nothing cut since the end: held until something is, or the program ends.
      if (!resumesAt_)
        resumesAt_.emplace(line);
      else
        held_.emplace_back(line.text, !line.restart->notCopied);
      return true;
    }
    if (!SplitFileLines(*this, endsAfter_->line).EndRestartFile()) return false;
    rule_.Confirm();
    if (resumesAt_) {
      if (!SplitFileLines(*this, resumesAt_->line, &endsAfter_->line).RestartLine()) return false;
      endsAfter_.reset();
      // Its text is in the file now, with the restart block.
      resumesAt_->restart.notCopied = true;
      if (!WriteHeld()) return false;
    }
  }
  SplitFileLines lines(*this, line, endsAfter_ ? &endsAfter_->line : nullptr);
  if (!lines.RestartLine()) return false;
  endsAfter_.reset();
  if (!rule_.Ends(line.number, line.minutes, line.millimetres, line.restart->canEnd)) return true;
  if (line.restart->positionSet) return lines.RefusePositionSet();
  endsAfter_.emplace(line);
  return true;
}

bool GeneralSplitWriter::OnLastLine(const AcceptedLine& line) {
  if (file_.open && !WriteHeld()) return false;
  if (!SplitWriter::OnLastLine(line)) return false;
  if (const std::int32_t passed = rule_.Unsplit(line.millimetres))
    s_.Log() += Fill(split_msg::kLogNoSplitPoint, "n"_h = Decimal(passed));
  return true;
}

bool SplitWriter::OnLastLine(const AcceptedLine& line) {
  // The general profile reads no further than the end of the main program: a last file
  // that started with its own "%" ends with one too.
  if (file_.open && line.restart && (file_.index > 1 || tapeStart_) && line.text != "%") {
    std::string error;
    if (!s_.files.Output(file_.number)->WriteLine("%", error))
      return s_.AbortWith(WithPath(kOutputWriteFailed, file_.path, error));
  }
  if (file_.open) {
    if (!Finish(true)) {
      // Stopped as a run stops between lines.
      if (PendingInterrupt() != 0) s_.Log() += Fill(msg::kAbortNote, "n"_h = Decimal(line.number));
      NoteRemoved();
      return false;
    }
    s_.Log() += Summary(line);
  }
  // Every file has its name: the split's result stands, whatever interrupt comes now.
  SettleInterrupts();
  return true;
}

void SplitWriter::OnStop() {
  if (file_.open) Discard();
  NoteRemoved();
  // The files finished before keep their names for good.
  std::string ignored;
  if (!file_.path.empty()) s_.fs->SyncFolderOf(file_.path, ignored);
}

void SplitWriter::NoteRemoved() {
  if (!file_.unpublished) return;
  file_.unpublished = false;
  s_.Log() += WithPath(split_msg::kLogRemoved, file_.path);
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
  auto closeFailed = [&](const std::string& error) {
    return last ? std::string(msg::kCloseLastFailed) + kCrLf + error
                : WithPath(split_msg::kOutputCloseFailed, path, error);
  };
  FileSteps steps;
  steps.sync = [&](std::string& error) { return s.files.Output(f.number)->Sync(error); };
  steps.close = [&](std::string& error) {
    const int number = f.number;
    f.open = false;
    f.number = 0;
    return s.files.Close(number, error);
  };
  // Up to the last file's name the split can still be interrupted; after it, it is done.
  steps.callOff = [last] { return last && PendingInterrupt() != 0; };
  std::string error;
  const Published outcome = PublishWhole(*s.fs, f.temporaryPath, path, steps, last, error);
  f.temporaryPath.clear();
  switch (outcome) {
    case Published::Done:
      f.unpublished = false;
      return true;
    case Published::SyncFailed:
      return s.AbortWith(last ? closeFailed(error)
                              : WithPath(split_msg::kOutputWriteFailed, path, error));
    case Published::CloseFailed:
    case Published::PublishFailed:
      return s.AbortWith(closeFailed(error));
    case Published::NameTaken:
      // Never over a file that appeared under the name since the test: it is someone else's,
      // not one this split removed.
      f.unpublished = false;
      return s.AbortWith(FileExistsText(path));
    case Published::CalledOff:
      s.MarkAborted();
      return false;
  }
  return false;
}

}  // namespace kerumo
