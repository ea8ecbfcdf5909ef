// SPDX-License-Identifier: MIT
// The machining-time command and then the listing command on arbitrary bytes as the NC
// program. The first three bytes steer: settings, answers to questions, and the size of
// the pieces the file arrives in; the rest is the program file.
#include "commands/commands.h"
#include "fuzz_common.h"
#include "program_only.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kerumo;
  using namespace kerumo::fuzz;
  const Controls c(data, size, 3);
  const std::string_view program(reinterpret_cast<const char*>(data) + c.Used(), size - c.Used());

  FuzzMainWindow window(c[1]);
  FuzzCreatedFilesWindow createdFiles;
  FuzzListingWindow listing;
  ProgramOnlyFileSystem files(program, kReadPieces[c[2] & 7]);
  Session s;
  s.window = &window;
  s.createdFiles = &createdFiles;
  s.listing = &listing;
  s.fs = &files;
  s.Initialise({"/fuzz/out/", "/usr/bin/true"});
  PerturbSettings(s, c[0], c[2] >> 3);
  s.boxes.Text1[0] = kProgramPath;

  TimeThenListing(s, window);
  return 0;
}
