/*
 * Wraps a POSIX timer whose signal only leaves a flag for the main thread; without a handler or a
 * timer, arm and disarm do nothing.
 */
#include "terminal/redraw_timer.h"

#include <signal.h>

#include "base/break_check.h"

namespace {

// The atomic OR keeps other pending flags.
void note_redraw(int) { break_signals::pending.fetch_or(break_signals::kRedraw, std::memory_order_relaxed); }

}  // namespace

RedrawTimer::RedrawTimer() {
  struct sigaction action {};
  action.sa_handler = note_redraw;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  // No timer without the handler: an unhandled SIGALRM would end the process.
  if (sigaction(SIGALRM, &action, nullptr) != 0) return;
  sigevent event{};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = SIGALRM;
  usable_ = timer_create(CLOCK_MONOTONIC, &event, &id_) == 0;
}

RedrawTimer::~RedrawTimer() {
  if (usable_) timer_delete(id_);
}

void RedrawTimer::arm(long long nanoseconds) {
  if (!usable_) return;
  // A zero span would stop the timer instead of starting it.
  if (nanoseconds < 1) nanoseconds = 1;
  itimerspec span{};
  // 33,000,000 gives 0 s and 33,000,000 ns; tv_nsec must stay below 1,000,000,000.
  span.it_value.tv_sec = static_cast<time_t>(nanoseconds / 1'000'000'000);
  span.it_value.tv_nsec = static_cast<long>(nanoseconds % 1'000'000'000);
  armed_ = timer_settime(id_, 0, &span, nullptr) == 0;
}

void RedrawTimer::disarm() {
  if (!usable_ || !armed_) return;
  itimerspec stop{};
  timer_settime(id_, 0, &stop, nullptr);
  armed_ = false;
}
