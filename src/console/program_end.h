// Ending the program from anywhere: the exception unwinds to main, which
// finishes the display and returns the status.
#pragma once

struct ProgramEnd {
  int status;
};

[[noreturn]] inline void end_program(int status = 0) { throw ProgramEnd{status}; }
