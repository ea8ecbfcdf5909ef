#include "cli/cli.h"

#ifdef _WIN32
// windows.h first: the others need its types.
#include <windows.h>
// (keeps the order)
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/windows_text.h"

// Arguments come as UTF-16 whatever the code page; output goes out as UTF-8 bytes, with
// the same line ends as on other systems.
int main() {
  int argc = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.push_back(kerumo::WideToUtf8(wide[i]));
  ::LocalFree(wide);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  DWORD mode = 0;
  if (::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode) ||
      ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode))
    ::SetConsoleOutputCP(CP_UTF8);
  if (::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &mode)) ::SetConsoleCP(CP_UTF8);
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
  ::_setmode(::_fileno(stdin), _O_BINARY);
  return kerumo::RunCli(static_cast<int>(args.size()), argv.data());
}
#else
int main(int argc, char** argv) { return kerumo::RunCli(argc, argv); }
#endif
