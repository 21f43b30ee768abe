// Ending the program from anywhere: the exception unwinds to main, which
// finishes the display and returns the status.
#pragma once

#include <string>
#include <utility>

struct ProgramEnd {
  int status;
};

[[noreturn]] inline void end_program(int status = 0) { throw ProgramEnd{status}; }

// How the run ended, for its report; noted where each ending happens (the
// end of a complete run, the error trap and the untrapped report, a break).
// A later note replaces an earlier one: a break during the error trap's
// message makes the ending a break.
enum class EndKind : unsigned char { kNone, kComplete, kError, kBreak };

struct RunEnding {
  EndKind kind = EndKind::kNone;
  int error_number = 0;
  std::string message;  // the error's text as shown (lines joined by "\n"), or empty
  bool usage_shown = false;  // the usage screen ran: the run ran no test
};

inline RunEnding& run_ending() {
  static RunEnding ending;
  return ending;
}

inline void note_ending(EndKind kind, int error_number = 0, std::string message = {}) {
  RunEnding& ending = run_ending();
  ending.kind = kind;
  ending.error_number = error_number;
  ending.message = std::move(message);
}
