// The program from its command line to its exit status.
#pragma once

// Runs the program and returns the exit status (always 0 but for a failed
// start of the process itself).
int run_program(int argc, char** argv);

// Plugs in what the layers below reach through their seams: the POSIX file
// host with its counted transfers inline, and the break action
// (run/run_endings.h). run_program does it first; a test or tool
// that uses those layers without run_program calls it before them.
void plug_in_host();
