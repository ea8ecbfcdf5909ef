// SPDX-License-Identifier: MIT
// Interrupts (SIGINT, SIGTERM, SIGHUP; on Windows Ctrl+C, Ctrl+Break and the console's
// close): outside a guarded stretch they end the program as usual; inside one they are only
// noted, and the work stops at its next safe point, leaving nothing half written.
#pragma once

namespace kerumo {

// What happens to an interrupt noted in a guarded stretch once the stretch is left.
enum class AfterInterrupt {
  Report,  // the program asks PendingInterrupt() and ends itself
  End,     // the program ends as the interrupt would have ended it
};

// Installs the handlers once, at the start of the program.
void InstallInterruptHandlers(AfterInterrupt after);

// While one exists, an interrupt is only noted. The outermost one forgets earlier ones.
class InterruptGuard {
 public:
  InterruptGuard();
  ~InterruptGuard();
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;
};

// The signal number of the interrupt noted since the outermost guard began; 0 when none.
int PendingInterrupt();

// The guarded work has reached its result (its last file has its name): an interrupt noted
// so far, or until the outermost guard ends, no longer counts (PendingInterrupt() is 0), so
// that a finished result is never reported as interrupted. With AfterInterrupt::End the
// program still ends when the outermost guard ends.
void SettleInterrupts();

namespace interrupt_detail {
// Whether the outermost guard's end ends the program after a noted interrupt.
void SetEndAfterGuard(bool end);
// Called by the platform's handler: notes `signal` and returns true inside a guarded
// stretch; false outside one, where the interrupt takes its usual effect.
bool Note(int signal);
// Ends the program as `signal` would have ended it (defined by each platform).
void EndWith(int signal);
}  // namespace interrupt_detail

}  // namespace kerumo
