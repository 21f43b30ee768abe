// The random read/write pass (rows 12 and 13), the last test of the
// random-access group; the run frame shows the group's total after it.
#pragma once

#include <cstdint>

#include "workload/pass_timing.h"
#include "workload/run_context.h"
#include "workload/run_settings.h"

// For each counter from 1 to record_count: re-seeds the run's generator
// from the clock, reads the record at one drawn number and writes
// sample_record at another, showing both and the count on row 13. Then
// shows its time. The file is closed on entry and exit. A count beyond the
// 32-bit range raises 6.
template <PassTiming kTiming>
void run_random_read_write(const RunSettings& settings, RunContext& run);

// The record number drawn for `counter` from `fraction` (in [0, 1)): their
// product rounded down, at least 1.
std::int64_t random_record_number(std::int64_t counter, float fraction);

// The same from the generator's 24-bit state, `fraction` times 2^24
// (next_state).
inline std::int64_t random_record_at(std::int64_t counter, std::uint32_t state) {
  // The product is exact in 64-bit integers for any counter the 32-bit
  // count lets through.
  const std::int64_t product = (counter * state) >> 24;
  return product < 1 ? 1 : product;
}
