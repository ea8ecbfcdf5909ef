#include "cli/cli.h"
namespace kerumo {
int RunCli(int, char**) { return 2; }
}  // namespace kerumo
