// The start of the random-access group: the record file's creation and the
// step-by-1 read, step-by-10 read and step-by-10 write passes (rows 6 to 9).
#pragma once

#include "workload/run_settings.h"

// Takes random_group_start, closes whatever is open (the empty output file
// when the sequential group did not run), writes records 1 to record_count
// and shows the time and the size. Leaves the file closed.
void run_random_file_creation(const RunSettings& settings, RunReadings& readings);

// The three passes over one open of the record file; leaves it closed.
void run_stepping_tests(const RunSettings& settings);
