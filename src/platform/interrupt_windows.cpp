// SPDX-License-Identifier: MIT
// Interrupts on Windows: a console control handler, which runs on a thread of its own,
// notes Ctrl+C and Ctrl+Break as SIGINT and the console's close as SIGHUP, the numbers the
// rest of the program knows from POSIX systems.
#include <windows.h>

#include "platform/interrupt.h"

namespace kerumo {

namespace {

constexpr int kSigHup = 1;
constexpr int kSigInt = 2;
// Windows ends the process this long after the handler of a close was called; the handler
// waits a little less for the work to stop by itself.
constexpr DWORD kCloseWaitMs = 4500;

BOOL WINAPI OnControl(DWORD event) {
  int signal = 0;
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      signal = kSigInt;
      break;
    case CTRL_CLOSE_EVENT:
      signal = kSigHup;
      break;
    default:
      return FALSE;
  }
  // Outside a guarded stretch the default handler ends the process.
  if (!interrupt_detail::Note(signal)) return FALSE;
  if (event == CTRL_CLOSE_EVENT) {
    // Returning would end the process at once: the work is given the time to stop at its
    // next safe point, take away what it had half written and end the program itself, which
    // ends this thread too.
    const ULONGLONG until = ::GetTickCount64() + kCloseWaitMs;
    while (::GetTickCount64() < until) ::Sleep(10);
  }
  return TRUE;
}

}  // namespace

// The status Windows gives a process that Ctrl+C ended.
void interrupt_detail::EndWith(int) { ::ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT)); }

void InstallInterruptHandlers(AfterInterrupt after) {
  interrupt_detail::SetEndAfterGuard(after == AfterInterrupt::End);
  ::SetConsoleCtrlHandler(OnControl, TRUE);
}

}  // namespace kerumo
