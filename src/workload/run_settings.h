// The settings of one run, settled at start-up and read by every test, and
// the clock readings that outlive a single test.
#pragma once

#include <cstdint>
#include <string>

struct RunSettings {
  // The three numbers are single-precision reals, not integers, as the
  // switches give them: a fraction or a negative value from /N: or /F: is
  // kept, shown in the single-precision number format, and turned into a
  // whole number only where one is needed (a record length, a record
  // number). The loops count with whole numbers up to this limit (see
  // sequential_group.cpp), which take the same values below 2^24.
  float record_count = 0;   // number of test records
  float sample_size = 0;    // characters of sample text per record
  float record_length = 0;  // sample_size + 2: bytes per line or record
  std::string test_mode;    // "S", "R", "B" or empty
  std::string drive_letter; // drive under test; asked for when empty
  std::string test_file_name;
  std::string sample_record;  // sample_size characters "9", or empty
  // The measuring options, from the command line.
  bool cold = false;           // the file's cached pages dropped before each test
  bool write_through = false;  // every write returns once its data is on the drive
  bool latency = false;        // each operation timed into a histogram per test
  bool timeline = false;       // each operation timed into a timeline per test
};

// Start readings in whole seconds since midnight (see start_reading), each
// with the monotonic clock read beside it (nanoseconds) for the report.
// The run frame takes them: a group's first pass starts from the
// first_pass_start taken just before its group's start.
struct RunReadings {
  std::int32_t run_start = 0;           // the Overall time
  std::int32_t first_pass_start = 0;    // the sequential write, or the creation
  std::int32_t sequential_start = 0;    // the sequential group's total
  std::int32_t random_group_start = 0;  // the random-access group's total
  std::int64_t run_start_ns = 0;
  std::int64_t first_pass_start_ns = 0;
  std::int64_t sequential_start_ns = 0;
  std::int64_t random_group_start_ns = 0;
};

// The run's settings: the same for every run of --runs (the drive answered
// at the first prompt stays the drive).
RunSettings& run_settings();
