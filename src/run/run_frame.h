// The frame of one run: the settings block, the title, the drive, the start
// readings, the first opening of the test file and the test groups that
// test_mode selects; the closing of the results screen is finish_run's
// (run/run_endings.h).
#pragma once

struct RunContext;

// Runs the whole benchmark on the settled run settings, its readings and
// measures in `run`, and ends the program through finish_run. Every failure
// raises its error to the error trap.
[[noreturn]] void run_tests(RunContext& run);

