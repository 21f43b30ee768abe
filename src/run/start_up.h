// The program from its command line to its exit status.
#pragma once

// Runs the program and returns the exit status (always 0 but for a failed
// start of the process itself).
int run_program(int argc, char** argv);
