// SPDX-License-Identifier: MIT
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
#include <system_error>
#include <thread>
#include <vector>

#include "platform/windows_text.h"

namespace {

// Bytes at the end of `text` that start a UTF-8 character not complete yet.
std::size_t IncompleteTail(const std::string& text) {
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const unsigned char c = static_cast<unsigned char>(text[text.size() - back]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const std::size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return need > back ? back : 0;
  }
  return 0;
}

// The C runtime hands what it writes to a console over byte by byte in the console's code
// page, which breaks UTF-8. So a stream bound for a console writes into a pipe, and a
// thread passes the text on to the console as UTF-16.
class ConsoleStream {
 public:
  bool Start(std::FILE* stream, HANDLE console) {
    HANDLE read = nullptr, write = nullptr;
    if (!::CreatePipe(&read, &write, nullptr, 0)) return false;
    const int pipeFd = ::_open_osfhandle(reinterpret_cast<intptr_t>(write), _O_BINARY);
    if (pipeFd < 0) {
      ::CloseHandle(read);
      ::CloseHandle(write);
      return false;
    }
    // The stream's own handle is closed when the pipe takes its place: keep a copy.
    HANDLE own = nullptr;
    if (!::DuplicateHandle(::GetCurrentProcess(), console, ::GetCurrentProcess(), &own, 0, FALSE,
                           DUPLICATE_SAME_ACCESS)) {
      ::CloseHandle(read);
      ::_close(pipeFd);
      return false;
    }
    console = own;
    try {
      thread_ = std::thread([read, console] {
        std::string pending;
        char buffer[4096];
        DWORD got = 0;
        while (::ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got > 0) {
          pending.append(buffer, got);
          const std::size_t whole = pending.size() - IncompleteTail(pending);
          const std::wstring text = kerumo::Utf8ToWide(std::string_view(pending).substr(0, whole));
          DWORD put = 0;
          if (!text.empty())
            ::WriteConsoleW(console, text.data(), static_cast<DWORD>(text.size()), &put, nullptr);
          pending.erase(0, whole);
        }
        ::CloseHandle(read);
        ::CloseHandle(console);
      });
    } catch (const std::system_error&) {
      // No thread to relay: the stream writes to the console itself.
      ::CloseHandle(read);
      ::CloseHandle(own);
      ::_close(pipeFd);
      return false;
    }
    fd_ = ::_fileno(stream);
    const bool bound = ::_dup2(pipeFd, fd_) == 0;
    ::_close(pipeFd);  // the relay ends at once when the stream did not take the pipe
    if (!bound) {
      thread_.join();
      return false;
    }
    stream_ = stream;
    return true;
  }
  // Everything written is on the console when this returns.
  void Stop() {
    if (!stream_) return;
    std::fflush(stream_);
    ::_close(fd_);
    thread_.join();
    stream_ = nullptr;
  }

 private:
  std::FILE* stream_ = nullptr;
  int fd_ = -1;
  std::thread thread_;
};

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return ::GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

// Arguments come as UTF-16 whatever the code page; output goes out as UTF-8 (as UTF-16 to
// a console), with the same line ends as on other systems.
int main() {
  int argc = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.push_back(kerumo::WideToUtf8(wide[i]));
  ::LocalFree(wide);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
  ::_setmode(::_fileno(stdin), _O_BINARY);
  const HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
  if (IsConsole(in)) ::SetConsoleCP(CP_UTF8);
  ConsoleStream out, err;
  const HANDLE outHandle = ::GetStdHandle(STD_OUTPUT_HANDLE);
  const HANDLE errHandle = ::GetStdHandle(STD_ERROR_HANDLE);
  if (IsConsole(outHandle)) out.Start(stdout, outHandle);
  if (IsConsole(errHandle)) err.Start(stderr, errHandle);
  const int status = kerumo::RunCli(static_cast<int>(args.size()), argv.data());
  out.Stop();
  err.Stop();
  return status;
}
#else
int main(int argc, char** argv) { return kerumo::RunCli(argc, argv); }
#endif
