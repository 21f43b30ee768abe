// The watch around each timed test (workload/pass_watch.h) that the
// measuring options and the reports ask for. With --cold, before each test
// that meets a file it did not just create, the test file's data is written
// out and its cached pages dropped. With a report, just before each test's
// start readings and just after its end readings: the cached share of the
// file (at the start only), the block device's counters, this process's
// storage transfers and use of the processor, and the count of continues
// after a stop. Outside the spans; without either, no watch is installed.
#pragma once

#include <string>
#include <vector>

#include "report/run_report.h"
#include "workload/run_settings.h"
#include "workload/pass_measures.h"

// Sets the test file's open options (--write-through, and with --cold no
// read-ahead for random access) and installs the watch when --cold or `reports` ask for it. Called once
// the settings are settled, before the first test.
void prepare_pass_watch(const RunSettings& settings, bool reports);

// Finds the block devices behind the drive's directory `directory`
// (host/counted_devices.h), whose counters the readings add up, and returns
// their names; called with the drive's facts, before the first test.
// Without it, or without such a device, the device's readings are empty.
std::vector<std::string> find_device_counters(const std::string& directory);

// True once a reading found no memory: the watch reads no more, and no
// report is to be written.
bool pass_readings_out_of_memory();

// Adds to each of the run's `tests` what the watch read around it;
// `measures` gives the tests' kinds in the same order.
void add_pass_readings(std::vector<ReportPass>& tests, const RunMeasures& measures);
