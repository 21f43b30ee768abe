// The random read/write pass (rows 11 to 13), the last test of the
// random-access group, and the group's total.
#pragma once

#include <cstdint>

#include "clock/random_generator.h"
#include "workload/run_settings.h"

// For each counter from 1 to record_count: re-seeds `generator` from the
// clock, reads the record at one drawn number and writes sample_record at
// another, showing both and the count on row 13. Then shows its time and
// the total since random_group_start. The file is closed on entry and exit.
// A count beyond the 32-bit range raises 6.
void run_random_read_write_test(const RunSettings& settings, const RunReadings& readings,
                                RandomGenerator& generator);

// The record number drawn for `counter` from `fraction` (in [0, 1)): their
// product rounded down, at least 1.
std::int64_t random_record_number(std::int64_t counter, float fraction);
