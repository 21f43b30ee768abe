// Every way a run ends but the error trap's: the finish of a complete run,
// a break (Ctrl+C, Ctrl+\, SIGTERM, SIGHUP) and the abnormal end, which the
// error trap's untrapped path takes too (run/error_trap.h). Each notes how
// the run ended for its report (note_ending) and ends the program through
// end_program: the ProgramEnd unwinds to run_program, which gives the
// console back and writes the reports.
#pragma once

struct RunContext;

// The break action that start-up registers for check_break
// (base/break_check.h). A break or SIGTERM closes every channel, shows
// "*Break*" and ends as abnormal_end does (SIGTERM without the key wait);
// SIGHUP shows "*Break*" to a display that no longer draws and ends without
// the key wait. A break by a signal ends the program by that signal
// (ProgramEnd::signal, status 128 + the signal); Ctrl+C or Ctrl+\ typed as
// a key ends it with status 130. Returns only after a Ctrl+Z pause (the
// terminal given back to the shell until `fg`), a continue after a stop
// from outside (the terminal's modes set again and the screen redrawn) or a
// redraw.
void act_on_signals();

// The signal that ends the program and has come since the last break was
// acted on (as while the reports are written), or 0: SIGTERM before SIGHUP
// before SIGQUIT before SIGINT when several wait.
int ending_signal_waiting();

// Closes the file, shows the Overall time, deletes the test file (unless
// test_mode is "S", where the sequential group has deleted it), shows
// "----- Test complete -----" and ends the program with status 0, the
// cursor at the start of row 20. The Overall time is noted in `run`.
[[noreturn]] void finish_run(RunContext& run);

// Closes all files, shows "Hit any key to return to system" and waits for a
// key (only when both input and output are a terminal), then ends the
// program with `status`.
[[noreturn]] void abnormal_end(int status);
