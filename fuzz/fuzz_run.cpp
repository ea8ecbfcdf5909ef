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

  ProgramSession run(c, program);

  TimeThenListing(run.s, run.window);
  return 0;
}
