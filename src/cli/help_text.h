// SPDX-License-Identifier: MIT
// kerumo-cli's help: the overview and every command's own usage. The man page is made from
// these same texts at build time, so the two cannot drift apart.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kerumo::cli {

// The short usage of every command (printed after a usage error).
const char* UsageText();
// The usage lines of one command's help, and how to show the whole help.
std::string CommandUsage(std::string_view command);
// `text` with its control characters written as escapes ("\n", "\x1B"), so that a value
// echoed in a message keeps it on one line.
std::string ShownInOneLine(std::string_view text);
// `kerumo-cli --help`: the usage and the whole description.
std::string OverviewHelp();
// `kerumo-cli help COMMAND`, `kerumo-cli COMMAND --help`; empty for an unknown command.
std::string CommandHelp(std::string_view command);
// The commands in the order of the overview.
std::vector<std::string_view> HelpCommands();

}  // namespace kerumo::cli
