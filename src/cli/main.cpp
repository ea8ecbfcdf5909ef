#include "cli/cli.h"

int main(int argc, char** argv) { return kerumo::RunCli(argc, argv); }
