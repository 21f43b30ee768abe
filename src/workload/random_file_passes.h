// The start of the random-access group: the record file's creation and the
// step-by-1 read, step-by-10 read and step-by-10 write passes (rows 6 to 9).
#pragma once

#include "workload/pass_timing.h"
#include "workload/run_context.h"
#include "workload/run_settings.h"

// Started by the run frame (first_pass_start, then random_group_start):
// closes whatever is open (the empty output file when the sequential group
// did not run), writes records 1 to record_count and shows the time and the
// size. Leaves the file closed.
template <PassTiming kTiming>
void run_random_file_creation(const RunSettings& settings, RunContext& run);

// The three stepping passes share one open of the record file: the
// step-by-1 read opens it before it starts, the step-by-10 write closes it
// once it is noted.
template <PassTiming kTiming>
void run_step_by_1_read(const RunSettings& settings, RunContext& run);
template <PassTiming kTiming>
void run_step_by_10_read(const RunSettings& settings, RunContext& run);
template <PassTiming kTiming>
void run_step_by_10_write(const RunSettings& settings, RunContext& run);
