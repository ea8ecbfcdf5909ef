#include "analyser/messages.h"
#include "commands/commands.h"

namespace kerumo {

bool CheckNcFile(Session& s, const char* closingLine) {
  const std::string& path = s.boxes.Text1[0];
  if (path.empty()) {
    s.Message(std::string(command_msg::kNoInputFile) + kCrLf + closingLine, kStyleFault);
    return false;
  }
  std::string error;
  switch (s.fs->FileExists(path, error)) {
    case Lookup::Found:
      return true;
    case Lookup::Error:
      s.Message(Fill(msg::kInputNotFound, "file"_h = path) + kCrLf + error + kCrLf + closingLine,
                kStyleFault);
      return false;
    case Lookup::NotFound:
      break;
  }
  s.Message(Fill(msg::kInputNotFound, "file"_h = path) + kCrLf + closingLine, kStyleFault);
  return false;
}

void ShowOutOfMemory(Session& s, const char* closingLine) {
  s.MarkAborted();
  s.Message(std::string(command_msg::kOutOfMemory) + kCrLf + closingLine, kStyleFault);
}

}  // namespace kerumo
