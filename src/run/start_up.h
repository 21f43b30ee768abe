// The program from its command line to its exit status.
#pragma once

// Runs the program and returns the exit status: 0 for a completed run, the
// usage screen, --help and --version; 2 for a bad option; the error number
// of a run that ended in an error (error_status); 130 for a break typed as
// a key; 1 for a failed start-up, and instead of 0 when standard output or
// a report could not be written. A run broken by a signal does not return:
// once the console is given back and the reports are written, the process
// ends by that signal (end_by_signal).
int run_program(int argc, char** argv);

// Plugs in what the layers below reach through their seams: the POSIX file
// host with its counted transfers inline, and the break action
// (run/run_endings.h). run_program does it first; a test or tool
// that uses those layers without run_program calls it before them.
void plug_in_host();
