// SPDX-License-Identifier: MIT
// The analyser's fast line scan against the plain reference scanner of the tests on one
// arbitrary line. The first four bytes steer: the options and the implied decimal point,
// the answers to questions, the state earlier lines left, and one character table entry;
// the rest is the line. Any difference between the two is a finding, and so is one between
// the line scanned as given and where a run reads it.
#include "../tests/core/scan_reference.h"
#include "fuzz_common.h"

namespace kerumo::fuzz {
namespace {

void ScanOnce(const std::uint8_t* data, std::size_t size) {
  const Controls c(data, size, 4);
  Session s;
  s.Initialise({"/tmp/", ""});
  s.settings.HeadTailCharOption = c[0] & 1;
  s.settings.ProgramNumberCharOption = (c[0] >> 1) & 1;
  s.settings.DecimalPointPosition = ((c[0] >> 2) & 7) % 7;
  s.tables.CodeTable[kCodeShortFeed] = (c[0] >> 5) & 1;
  // One entry of the character table: property, character, and undecided/allowed/forbidden.
  s.tables.CharClass[c[3] & 3][(c[3] >> 2) % 95] = static_cast<std::uint8_t>((c[2] >> 6) % 3);

  scanref::ScanInput in;
  for (int q = 0; q < 8; ++q) in.noAnswers.push_back((c[1] >> q) & 1);
  in.headCount = c[2] % 3;
  in.programSeen = (c[2] >> 2) & 1;
  in.programText = (c[2] >> 3) & 1 ? "12" : "";
  in.originText = (c[2] >> 4) & 1 ? "G92X0Y0Z0" : "";
  in.feedRate = (c[2] >> 5) & 1 ? 100 : 0;
  const std::size_t rest = size - c.Used();
  in.line.assign(reinterpret_cast<const char*>(data + c.Used()), rest < 300 ? rest : 300);

  const scanref::ScanOutcome reference = scanref::ScanWithReference(s, in);
  const scanref::ScanOutcome fast = scanref::ScanWithAnalyser(s, in);
  Require(fast == reference, "the fast scan and the reference differ",
          "fast: " + scanref::Describe(fast) + "\nreference: " + scanref::Describe(reference));

  // The same line where a run reads it, in the input's buffer, its first read ending inside
  // the line or just past it; a line too long or with a line end inside is another rule.
  if (in.line.size() > 254 || in.line.find_first_of("\r\n") != std::string::npos) return;
  const std::size_t first = 2 + static_cast<std::size_t>(c[3] ^ c[1]) % (in.line.size() + 2);
  const scanref::InPlaceOutcome got = scanref::ScanInPlace(s, in, first);
  Require(got.scan == reference && (!got.scan.ok || (got.line == in.line && got.next == "X1")),
          "the scan in place and the reference differ",
          "in place (first read " + std::to_string(first) + "): " + scanref::Describe(got.scan) +
              "\nline '" + got.line + "' next '" + got.next +
              "'\nreference: " + scanref::Describe(reference));
}

}  // namespace
}  // namespace kerumo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kerumo::fuzz::ScanOnce(data, size);
  return 0;
}
