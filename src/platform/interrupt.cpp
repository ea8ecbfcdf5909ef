// The guarded stretches and the noted interrupt, shared by both platforms. Only lock-free
// atomics: the handlers read and write them.
#include "platform/interrupt.h"

#include <atomic>

namespace kerumo {

namespace {

std::atomic<int> guards{0};
std::atomic<int> pending{0};
std::atomic<bool> settled{false};
std::atomic<bool> endAfterGuard{false};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

}  // namespace

namespace interrupt_detail {

void SetEndAfterGuard(bool end) { endAfterGuard = end; }

bool Note(int signal) {
  if (guards.load() == 0) return false;
  if (!settled.load()) {
    int none = 0;
    pending.compare_exchange_strong(none, signal);
  }
  return true;
}

}  // namespace interrupt_detail

InterruptGuard::InterruptGuard() {
  if (guards.fetch_add(1) == 0) {
    settled = false;
    pending = 0;
  }
}

InterruptGuard::~InterruptGuard() {
  if (guards.fetch_sub(1) == 1 && endAfterGuard && pending != 0) interrupt_detail::EndWith(pending);
}

int PendingInterrupt() { return pending.load(); }

void SettleInterrupts() {
  settled = true;
  pending = 0;
}

}  // namespace kerumo
