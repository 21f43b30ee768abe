// The sequential group: record_count lines written to the test file (row
// 3) and read back to its end (rows 4 and 5). The run frame starts the
// write, deletes the file after the read and shows the group's total.
#pragma once

#include "workload/pass_timing.h"
#include "workload/run_context.h"
#include "workload/run_settings.h"

// Entered with the test file open for output and the readings
// first_pass_start and sequential_start taken; leaves the file closed.
template <PassTiming kTiming>
void run_sequential_write(const RunSettings& settings, RunContext& run);

// Opens the file for input inside its span and reads it to its end; leaves
// it closed.
template <PassTiming kTiming>
void run_sequential_read(const RunSettings& settings, RunContext& run);
