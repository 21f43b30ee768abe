// The process's signal handlers. Each records its signal as a bit of
// break_signals::pending (base/break_check.h) and nothing more; check_break
// acts on it in the main thread.
#pragma once

// Installs the handlers (SA_RESTART) of SIGINT, SIGQUIT, SIGTERM, SIGHUP and
// SIGTSTP, except for a signal that was ignored when the program started,
// which stays ignored; ignores SIGPIPE and SIGXFSZ. Called before the
// terminal is set up.
void install_signal_handlers();

// Ctrl+Z: stops the process until the shell's `fg`, then catches SIGTSTP
// again.
void stop_until_continued();
