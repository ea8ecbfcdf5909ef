// Interrupts on POSIX systems: the handler only notes the signal or, outside a guarded
// stretch, gives it back its default action; both are safe inside a handler.
#include <signal.h>

#include <atomic>

#include "platform/interrupt.h"

namespace kerumo {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<int> guards{0};
std::atomic<int> pending{0};
std::atomic<bool> endAfterGuard{false};

static_assert(std::atomic<int>::is_always_lock_free);

void EndWith(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
  ::raise(signal);
}

extern "C" void OnInterrupt(int signal) {
  if (guards.load() > 0) {
    int none = 0;
    pending.compare_exchange_strong(none, signal);
    return;
  }
  EndWith(signal);
}

}  // namespace

void InstallInterruptHandlers(AfterInterrupt after) {
  endAfterGuard = after == AfterInterrupt::End;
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

InterruptGuard::InterruptGuard() {
  if (guards.fetch_add(1) == 0) pending = 0;
}

InterruptGuard::~InterruptGuard() {
  if (guards.fetch_sub(1) == 1 && endAfterGuard && pending != 0) EndWith(pending);
}

int PendingInterrupt() { return pending.load(); }

}  // namespace kerumo
