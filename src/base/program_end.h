// Ending the program from anywhere: the exception unwinds to run_program,
// which gives the console back, writes the reports and ends the process with
// the status (or by the signal) the ending carries.
#pragma once

#include <string>
#include <utility>

struct ProgramEnd {
  int status;
  // The signal that broke the run (SIGINT, SIGTERM, ...), or 0. The process
  // ends by it, so that the shell sees a death by that signal.
  int signal = 0;
};

[[noreturn]] inline void end_program(int status = 0, int signal = 0) {
  throw ProgramEnd{status, signal};
}

// The exit statuses of the endings that have no number of their own.
inline constexpr int kFailedStatus = 1;      // no error number below 126
inline constexpr int kBadOptionStatus = 2;   // an option of the program's own
inline constexpr int kBreakKeyStatus = 130;  // Ctrl+C typed as a key: as for SIGINT

// The exit status of an ending in error `number`: the number itself when it
// is below 126 (every ordinary number the program raises), else 1, so that
// it never reads as the shell's 126, 127 or a signal's 128 + n.
inline int error_status(int number) {
  return number > 0 && number < 126 ? number : kFailedStatus;
}

// How the run ended, for its report; noted where each ending happens (the
// end of a complete run, the error trap and the untrapped report, a break).
// A later note replaces an earlier one: a break during the error trap's
// message makes the ending a break.
enum class EndKind : unsigned char { kNone, kComplete, kError, kBreak };

struct RunEnding {
  EndKind kind = EndKind::kNone;
  int error_number = 0;
  std::string message;  // the error's text as shown (lines joined by "\n"), or empty
  std::string cause;    // for an error: what went wrong, in words for the user
  bool usage_shown = false;  // the usage screen ran: the run ran no test
};

inline RunEnding& run_ending() {
  static RunEnding ending;
  return ending;
}

inline void note_ending(EndKind kind, int error_number = 0, std::string message = {},
                        std::string cause = {}) {
  RunEnding& ending = run_ending();
  ending.kind = kind;
  ending.error_number = error_number;
  ending.message = std::move(message);
  ending.cause = std::move(cause);
}
