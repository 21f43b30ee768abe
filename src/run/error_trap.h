// The program's one error handler and the report of errors no trap takes.
#pragma once

#include <string>

#include "base/error_number.h"

// Makes error_trap the handler of every later ordinary error.
void arm_error_trap();
bool error_trap_armed();

// Closes all files, sounds the bell, prints the message of the error's
// number (if it has one), closes all files again and ends the program with
// the status of the number (error_status). An error with no message is
// told on standard error once the screen is given back
// (error_cause_line); the ending noted for the report keeps the cause.
[[noreturn]] void error_trap(const RunError& error);

// Makes error_trap tell every error's cause on standard error, those with
// a message too: for --quiet, where no message is seen.
void tell_every_error_cause();

// "error 70 (Permission denied): " and `cause`; without the colon for an
// empty cause.
std::string error_cause_line(ErrorNumber number, const std::string& cause);

// A line end, the message of the error, for an ordinary error " in " and
// the operation that raised it, and a line end.
void untrapped_report(const RunError& error);

// Ends the program for `error`: through the trap when it is armed and the
// error is ordinary; otherwise the untrapped report and abnormal_end. An
// error raised while the trap runs takes the untrapped path. The status is
// that of the last error's number.
[[noreturn]] void handle_run_error(const RunError& error);
