// The sequential group: record_count lines written to the test file, read
// back to its end, and the group's total (rows 3 to 5).
#pragma once

#include "workload/run_settings.h"

// Entered with the test file open for output and the readings write_start
// and sequential_start taken; leaves the file closed and deleted.
void run_sequential_group(const RunSettings& settings, const RunReadings& readings);
