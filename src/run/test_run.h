// The frame of one run: the settings block, the title, the drive, the start
// readings, the first opening of the test file, the test groups that
// test_mode selects, and the closing of the results screen.
#pragma once

// Runs the whole benchmark on the settled run settings and ends the program
// through finish_run. Every failure raises its error to the error trap.
[[noreturn]] void run_tests();

// Closes the file, shows the Overall time, deletes the test file (unless
// test_mode is "S", where the sequential group has deleted it), shows
// "----- Test complete -----" and ends the program with status 0, the
// cursor at the start of row 20.
[[noreturn]] void finish_run();
