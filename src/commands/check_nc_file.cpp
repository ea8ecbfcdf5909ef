// SPDX-License-Identifier: MIT
#include "analyser/messages.h"
#include "commands/commands.h"

namespace kerumo {

// Stops a command before it starts on a missing input: an empty path is refused without asking the
// file system, and each refusal ends with the caller's closing line.
bool CheckNcFile(Session& s, const char* closingLine) {
  const std::string& path = s.boxes.Text1[0];
  if (path.empty()) {
    s.Message(std::string(command_msg::kNoInputFile) + kCrLf + closingLine, kStyleFault);
    return false;
  }
  std::string error;
  const Lookup found = s.fs->FileExists(path, error);
  // A test that itself failed puts the system's description between the not-found text and the
  // closing line.
  if (auto refusal = MissingFileRefusal(found, Fill(msg::kInputNotFound, "file"_h = path), error)) {
    s.Message(*refusal + kCrLf + closingLine, kStyleFault);
    return false;
  }
  return true;
}

// Runs in RunGuarded's bad_alloc handler, after the command's own objects are destroyed.
void ShowOutOfMemory(Session& s, const char* closingLine) {
  s.MarkAborted();
  s.Message(std::string(command_msg::kOutOfMemory) + kCrLf + closingLine, kStyleFault);
}

}  // namespace kerumo
