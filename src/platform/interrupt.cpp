// SPDX-License-Identifier: MIT
// The guarded stretches and the noted interrupt, shared by both platforms. Only lock-free
// atomics: the handlers read and write them.
#include "platform/interrupt.h"

#include <atomic>

namespace kerumo {

namespace {

std::atomic<int> guards{0};
std::atomic<int> pending{0};
// Noted after the work was settled: it stops nothing, but a program that ends on an interrupt
// still ends once the guarded stretch is over.
std::atomic<int> late{0};
std::atomic<bool> settled{false};
std::atomic<bool> endAfterGuard{false};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

}  // namespace

namespace interrupt_detail {

void SetEndAfterGuard(bool end) { endAfterGuard = end; }

bool Note(int signal) {
  if (guards.load() == 0) return false;
  int none = 0;
  (settled.load() ? late : pending).compare_exchange_strong(none, signal);
  return true;
}

}  // namespace interrupt_detail

InterruptGuard::InterruptGuard() {
  if (guards.fetch_add(1) == 0) {
    settled = false;
    pending = 0;
    late = 0;
  }
}

InterruptGuard::~InterruptGuard() {
  if (guards.fetch_sub(1) != 1 || !endAfterGuard) return;
  const int signal = pending != 0 ? pending.load() : late.load();
  if (signal != 0) interrupt_detail::EndWith(signal);
}

int PendingInterrupt() { return pending.load(); }

void SettleInterrupts() {
  settled = true;
  int none = 0;
  late.compare_exchange_strong(none, pending.exchange(0));
}

}  // namespace kerumo
