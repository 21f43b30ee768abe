// The one-shot timer behind the terminal's bounded redraw rate.
//
// It runs on the monotonic clock and its signal (SIGALRM, SA_RESTART) only
// sets break_signals::kRedraw; check_break then has the display draw in the
// main thread. So a pass that prints a text and then only does file
// operations still gets the text onto the terminal, without a redraw or a
// system call per record.
//
// The timer is armed with a span, not a point in time, so it runs out after
// that span whatever time the process is shown: a test that holds the clock
// still with libfaketime (which fakes CLOCK_MONOTONIC and timers too) needs
// no FAKETIME_DONT_FAKE_MONOTONIC for the screen to be redrawn.
#pragma once

#include <time.h>

class RedrawTimer {
 public:
  // Installs the signal handler and creates the timer; usable() tells
  // whether the system gave one.
  RedrawTimer();
  ~RedrawTimer();
  RedrawTimer(const RedrawTimer&) = delete;
  RedrawTimer& operator=(const RedrawTimer&) = delete;

  bool usable() const { return usable_; }
  // True from arm() until disarm() or ran_out().
  bool armed() const { return armed_; }
  // Starts the timer for `nanoseconds` (at least 1).
  void arm(long long nanoseconds);
  void disarm();
  // The signal has been seen: the timer is no longer running.
  void ran_out() { armed_ = false; }

 private:
  timer_t id_{};
  bool usable_ = false;
  bool armed_ = false;
};
