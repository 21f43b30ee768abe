// The process's signal handlers. Each records its signal as a bit of
// break_signals::pending (base/break_check.h) and nothing more; check_break
// acts on it in the main thread.
#pragma once

// Installs the handlers of SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP and
// SIGCONT, except for a signal that was ignored when the program started,
// which stays ignored; ignores SIGPIPE and SIGXFSZ. Called before the
// terminal is set up. The four signals that end the program interrupt a
// system call that waits (SA_RESTART off), so that output blocked on a full
// pipe gives way to them; the others restart it.
void install_signal_handlers();

// The SIGCONTs caught since the handlers were installed: a stop (Ctrl+Z,
// SIGSTOP) during a timed test shows as a count that went up.
unsigned continue_count();

// Ctrl+Z: stops the process until the shell's `fg`, then catches SIGTSTP
// again.
void stop_until_continued();

// Ends the process by `signal_number` with its default action, as if the
// program had never caught it: the action reset, the signal unblocked and
// raised. SIGQUIT, whose default also dumps core, ends the process without
// a core file: Ctrl+\ is the program's break key, not a request for a
// dump. Called once everything else is done.
[[noreturn]] void end_by_signal(int signal_number);
