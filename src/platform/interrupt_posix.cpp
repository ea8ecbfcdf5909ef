// SPDX-License-Identifier: MIT
// Interrupts on POSIX systems: the handler only notes the signal or, outside a guarded
// stretch, gives it back its default action; both are safe inside a handler.
#include <signal.h>

#include "platform/interrupt.h"

namespace kerumo {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void OnInterrupt(int signal) {
  if (!interrupt_detail::Note(signal)) interrupt_detail::EndWith(signal);
}

}  // namespace

void interrupt_detail::EndWith(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
  ::raise(signal);
}

void InstallInterruptHandlers(AfterInterrupt after) {
  interrupt_detail::SetEndAfterGuard(after == AfterInterrupt::End);
  for (int signal : kSignals) {
    struct sigaction old {};
    ::sigaction(signal, nullptr, &old);
    // A signal the caller's parent had ignored (nohup) stays ignored.
    if (old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
  }
}

}  // namespace kerumo
