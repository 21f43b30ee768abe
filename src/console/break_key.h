// The break key, the other signals that end or pause the program, and the
// terminal's redraw timer.
//
// Signal handlers only record what arrived, as one bit each in `pending`;
// check_break, made before each step of the program's own logic (so before
// every screen, clock and file operation), acts on it in the main thread.
#pragma once

#include <atomic>

namespace break_signals {
inline constexpr int kBreak = 1;    // Ctrl+C (SIGINT) or Ctrl+\ (SIGQUIT)
inline constexpr int kEnd = 2;      // SIGTERM
inline constexpr int kHangUp = 4;   // SIGHUP
inline constexpr int kStop = 8;     // Ctrl+Z (SIGTSTP)
inline constexpr int kRedraw = 16;  // the terminal display's redraw timer ran out
extern std::atomic<int> pending;
}  // namespace break_signals

// Installs the handlers (SA_RESTART), except for a signal that was ignored
// when the program started, which stays ignored; ignores SIGPIPE and
// SIGXFSZ. Called before the terminal is set up.
void install_signal_handlers();

// Acts on whatever signal is pending; returns only after a Ctrl+Z pause or a
// redraw.
void act_on_signals();

// True when a signal waits for the next check_break.
inline bool signal_pending() {
  return break_signals::pending.load(std::memory_order_relaxed) != 0;
}

inline void check_break() {
  if (signal_pending()) [[unlikely]] act_on_signals();
}

// Closes all files, shows "Hit any key to return to system" and waits for a
// key (only when both input and output are a terminal), then ends the
// program with status 0.
[[noreturn]] void abnormal_end();
