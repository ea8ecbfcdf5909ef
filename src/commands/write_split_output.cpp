// The split writer: copies every accepted line of a split run into the current output file,
// starts each continuation file with the moves that bring the tool back to where the
// previous file stopped, and ends a file with the return move and the footer.
#include <cerrno>
#include <cmath>
#include <cstring>

#include "analyser/run.h"
#include "commands/split_log.h"
#include "commands/split_messages.h"

namespace kerumo {

namespace {

constexpr int kMaxFileNumber = 5;

constexpr const char* kOutputExists = "ファイルがすでにあります。⇒";
constexpr const char* kOutputOpenFailed = "作成ファイル を開くことに失敗しました。⇒";
constexpr const char* kOutputWriteFailed = "作成ファイル への書き込みことに失敗しました。⇒";
constexpr const char* kOutputNumber =
    "作成ファイル のファイル番号の割付が６以上になりました。ケルモを終了して下さい。⇒";
constexpr const char* kOutputCloseFailed =
    "作成ファイル を閉じることに失敗しました。Ｗｉｎｄｏｗｓを再起動して下さい。⇒";

// The refusals about a header or a footer file.
struct AttachedTexts {
  const char* notFound;
  const char* openFailed;
  const char* readFailed;
  const char* number;
};
constexpr AttachedTexts kHeaderTexts{
    kHeaderNotFound, "先頭ファイル を開くことに失敗しました。⇒",
    "先頭ファイル を読込むことに失敗しました。⇒",
    "先頭ファイル のファイル番号の割付が６以上になりました。ケルモを終了して下さい。⇒"};
constexpr AttachedTexts kFooterTexts{
    kFooterNotFound, "最後ファイル を開くことに失敗しました。⇒",
    "最後ファイル を読込むことに失敗しました。⇒",
    "最後ファイル のファイル番号の割付が６以上になりました。ケルモを終了して下さい。⇒"};

// The reader keeps a bounded part of each line; a longer header or footer line would be
// copied cut short, so it is refused instead.
const std::string kLineTooLong =
    std::to_string(LineRead::kKeptBytes) + "バイトを越える行があります。";

// A program-number box as a whole number (the command has checked it).
long long ProgramNumberValue(const std::string& text) {
  const auto value = ParseNumberText(text);
  if (!value) return 0;
  return RoundHalfEvenInRange(*value, -32768, 32767).value_or(0);
}

// Generated texts of one output file.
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
      } else {
        std::string text;
        if (!Continuation(k, text) || !Write(text)) return;
      }
    }
    if (SplitsHere(k)) EndFile(k);
  }

 private:
  std::string Sym(int slot) const { return run_.Sym(slot); }
  // "G" + the code of a CodeTable slot, at least two digits.
  std::string Code(int slot) const { return Sym(kSymCode) + Format00(s_.tables.Code(slot)); }
  // A coordinate in mm in the implied-decimal form of the program.
  std::string Coordinate(double mm) const {
    return Format0(mm * std::pow(10.0, s_.settings.DecimalPointPosition));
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

  bool StartFile(int k) {
    const std::string path = OutputPath(k);
    std::string error;
    if (s_.fs->FileExists(path, error) == Lookup::Found)
      return run_.AbortWith(kOutputExists + path);
    // Create-new-or-fail: a file that appeared after the test is still never overwritten.
    const int number = s_.files.CreateOutput(*s_.fs, path, error);
    if (number == 0) {
      if (error == FileExistsDescription()) return run_.AbortWith(kOutputExists + path);
      return run_.AbortWith(kOutputOpenFailed + path + kCrLf + error);
    }
    s_.Log() += std::string(kCrLf) + "　" + path;
    st_.bytes.SplitFileNumber = static_cast<std::uint8_t>(number);
    st_.bytes.SplitFileOpen = 1;
    st_.SplitFilePath = path;
    return true;
  }

  // One write: the text and CR LF.
  bool Write(const std::string& text) {
    const std::string& path = st_.SplitFilePath;
    if (st_.bytes.SplitFileNumber > kMaxFileNumber) return run_.AbortWith(kOutputNumber + path);
    TextOutput* out = s_.files.Output(st_.bytes.SplitFileNumber);
    std::string error;
    if (!out->WriteLine(text, error))
      return run_.AbortWith(kOutputWriteFailed + path + kCrLf + error);
    return true;
  }

  // Appends CR LF + line for every line of a header or footer file, read now.
  bool AppendAttached(const std::string& path, const AttachedTexts& texts, std::string& text) {
    std::string error;
    switch (s_.fs->FileExists(path, error)) {
      case Lookup::Found:
        break;
      case Lookup::Error:
        return run_.AbortWith(texts.notFound + path + kCrLf + error);
      case Lookup::NotFound:
        return run_.AbortWith(texts.notFound + path);
    }
    const int number = s_.files.OpenInput(*s_.fs, path, error);
    if (number == 0) return run_.AbortWith(texts.openFailed + path + kCrLf + error);
    auto refuse = [&](const std::string& message) {
      std::string ignored;
      s_.files.Close(number, ignored);
      return run_.AbortWith(message);
    };
    TextInput* input = s_.files.Input(number);
    LineRead line;
    for (;;) {
      error.clear();
      if (input->AtEnd(error)) break;
      if (!error.empty()) return refuse(texts.readFailed + path + kCrLf + error);
      if (number > kMaxFileNumber) return refuse(texts.number + path);
      if (!input->ReadLine(line, error)) return refuse(texts.readFailed + path + kCrLf + error);
      if (Cp932Length(line.bytes) < line.length)
        return refuse(texts.readFailed + path + kCrLf + kLineTooLong);
      text += kCrLf;
      text += line.bytes;
    }
    std::string ignored;
    s_.files.Close(number, ignored);
    return true;
  }

  // The text in front of the first line of file k (k >= 2), and that line.
  bool Continuation(int k, std::string& text) {
    const Settings& set = s_.settings;
    if (set.HeadTailCharOption != 0 && !Sym(kSymHeadTail).empty()) text += Sym(kSymHeadTail);
    if (set.ProgramNumberCharOption != 0 && !Sym(kSymProgramNumber).empty())
      text +=
          kCrLf + Sym(kSymProgramNumber) + Decimal(ProgramNumberValue(s_.boxes.Text2[1]) + k - 1);
    if (!s_.boxes.Text1[1].empty() && !AppendAttached(s_.boxes.Text1[1], kHeaderTexts, text))
      return false;
    if (!st_.texts.OriginLineText.empty()) text += kCrLf + st_.texts.OriginLineText;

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
    text += kCrLf + Code(kCodeRapid) + Code(Absolute() ? kCodeAbsolute : kCodeIncremental) +
            Sym(kSymX) + Coordinate(x) + Sym(kSymY) + Coordinate(y);
    text += kCrLf + Sym(kSymZ) + Coordinate(z);
    text += kCrLf + Code(kCodeLinear) + Sym(kSymZ) + Coordinate(zc) + Sym(kSymFeed) +
            Decimal(set.PlungeFeed);

    // The first line gets the modal plane, motion and feed that it does not state itself.
    const LineBytes& in = st_.bytes.line;
    text += kCrLf;
    if (st_.bytes.Plane != kPlaneNone && !in.XyPlaneCodeInLine && !in.ZxPlaneCodeInLine &&
        !in.YzPlaneCodeInLine)
      text += Code(kCodeXyPlane + st_.bytes.Plane - kPlaneXy);
    if (st_.bytes.MotionMode < kMotionNone && !in.RapidCodeInLine && !in.LinearCodeInLine &&
        !in.CwArcCodeInLine && !in.CcwArcCodeInLine)
      text += Code(kCodeRapid + st_.bytes.MotionMode);
    text += st_.texts.LineText;
    // Plain digits of any size: an F of hundreds of digits does not fit a whole-number type.
    if (st_.numbers.FeedRate > 0 && !in.FeedInLine)
      text += Sym(kSymFeed) + Format0(std::floor(st_.numbers.FeedRate));
    return true;
  }

  // The file ends after this line when the time has passed the next multiple of the split
  // time, more files are planned, and the line leaves the machine in a cutting mode.
  bool SplitsHere(int k) const {
    const auto splitTime = ParseNumberText(s_.boxes.Text2[0]);
    if (!splitTime) return false;
    return st_.numbers.MachiningTime > *splitTime * k && k < s_.tables.Code(kCodeSplitFiles) &&
           st_.bytes.MotionMode != kMotionRapid;
  }

  // Return move and footer, close, summary; the next call starts file k + 1.
  void EndFile(int k) {
    const AxisTable& ax = st_.axes;
    std::string text;
    if (Absolute()) {
      text = Code(kCodeRapid) + Code(kCodeAbsolute) + Sym(kSymZ) +
             Coordinate(ax[kAxisZ].StartPosition);
      text += kCrLf + Sym(kSymX) + Coordinate(ax[kAxisX].StartPosition) + Sym(kSymY) +
              Coordinate(ax[kAxisY].StartPosition);
    } else {
      text = Code(kCodeRapid) + Code(kCodeIncremental) + Sym(kSymZ) +
             Coordinate(ax[kAxisZ].StartPosition - ax[kAxisZ].CurrentPosition);
      text += kCrLf + Sym(kSymX) +
              Coordinate(ax[kAxisX].StartPosition - ax[kAxisX].CurrentPosition) + Sym(kSymY) +
              Coordinate(ax[kAxisY].StartPosition - ax[kAxisY].CurrentPosition);
    }
    if (!s_.boxes.Text1[2].empty() && !AppendAttached(s_.boxes.Text1[2], kFooterTexts, text))
      return;
    if (!Write(text)) return;

    const std::string& path = st_.SplitFilePath;
    std::string error;
    // Flush first, so that a full disk is reported as a failed write, not a failed close.
    if (!s_.files.Output(st_.bytes.SplitFileNumber)->Flush(error)) {
      run_.AbortWith(kOutputWriteFailed + path + kCrLf + error);
      return;
    }
    const bool closed = s_.files.Close(st_.bytes.SplitFileNumber, error);
    st_.bytes.SplitFileOpen = 0;
    st_.bytes.SplitFileNumber = 0;
    if (!closed) {
      run_.AbortWith(kOutputCloseFailed + path + kCrLf + error);
      return;
    }
    s_.Log() += SplitSummary(st_);
    st_.numbers.SplitStartTime = st_.numbers.MachiningTime;
    st_.numbers.SplitStartDistance = st_.numbers.CuttingDistance;
    st_.bytes.SplitFileIndex = static_cast<std::uint8_t>(k + 1);
    st_.counters.SplitStartLine = st_.counters.LineNumber;
  }

  Run& run_;
  Session& s_;
  AnalysisState& st_;
};

}  // namespace

std::string SplitSummary(const AnalysisState& st) {
  return "　加工時間 " + Format0(st.numbers.MachiningTime - st.numbers.SplitStartTime) + "分　" +
         "切削距離長 " + Format0(st.numbers.CuttingDistance - st.numbers.SplitStartDistance) +
         "mm　" + Decimal(st.counters.LineNumber - st.counters.SplitStartLine) + "行";
}

void WriteSplitOutput(Run& run) { Writer(run).Line(); }

}  // namespace kerumo
