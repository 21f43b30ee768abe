// The crescendo read (pairs from both ends towards the middle, row 10) and
// the butterfly read (pairs from the middle outwards, row 11). Each opens
// the record file, reads in its fixed order and closes it.
#pragma once

#include "workload/pass_timing.h"
#include "workload/run_context.h"
#include "workload/run_settings.h"

// Reads 1, N, 2, N-1, ... up to the half-way index h = N/2 truncated and
// N+1-h. With a fractional N the falling index stays fractional.
template <PassTiming kTiming>
void run_crescendo_read(const RunSettings& settings, RunContext& run);

// Reads h, h-1, h+1, h-2, ..., 2h-2, 1: h-1 pairs; nothing for h below 2.
template <PassTiming kTiming>
void run_butterfly_read(const RunSettings& settings, RunContext& run);
