// The break key and the other signals that end or pause the program, and
// the terminal's redraw timer, as the program's own logic meets them.
//
// Signal handlers only record what arrived, as one bit each in `pending`;
// check_break, made before each step of the program's own logic (so before
// every screen, clock and file operation), acts on it in the main thread
// through the action start-up registered (run/run_endings.h): it may close
// every channel, show "*Break*" and end the program, or stop for the
// shell, or redraw the terminal (after a redraw timer or a stop), and then
// return.
#pragma once

#include <atomic>

namespace break_signals {
inline constexpr int kBreak = 1;       // Ctrl+C (SIGINT)
inline constexpr int kEnd = 2;         // SIGTERM
inline constexpr int kHangUp = 4;      // SIGHUP
inline constexpr int kStop = 8;        // Ctrl+Z (SIGTSTP)
inline constexpr int kRedraw = 16;     // the terminal display's redraw timer ran out
inline constexpr int kQuit = 32;       // Ctrl+\ (SIGQUIT)
inline constexpr int kBreakKey = 64;   // Ctrl+C or Ctrl+\ read as a key
inline constexpr int kContinued = 128; // SIGCONT: going on after a stop
// The signals and the key that end the program.
inline constexpr int kEnding = kBreak | kEnd | kHangUp | kQuit | kBreakKey;
extern std::atomic<int> pending;
// Set by the handler of a signal that ends the program, never cleared.
extern std::atomic<bool> ending;
}  // namespace break_signals

// What check_break runs while a signal waits.
using BreakAction = void (*)();

// Registers `action` for every later check_break. Until one is registered,
// a waiting signal is dropped.
void set_break_action(BreakAction action);

namespace break_check_detail {
extern BreakAction action;  // never null
}  // namespace break_check_detail

// True when a signal waits for the next check_break.
inline bool signal_pending() {
  return break_signals::pending.load(std::memory_order_relaxed) != 0;
}

// True once a signal that ends the program (SIGINT, SIGQUIT, SIGTERM,
// SIGHUP) has arrived, before check_break acts on it and after: from then
// on no output waits long for a reader that may never come.
inline bool ending_signal_arrived() {
  return break_signals::ending.load(std::memory_order_relaxed);
}

// One test of `pending` on the common path; the registered action only when
// a signal waits.
inline void check_break() {
  if (signal_pending()) [[unlikely]] break_check_detail::action();
}
