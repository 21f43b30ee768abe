// The settings of one run, settled at start-up and read by every test.
#pragma once

#include <string>

struct RunSettings {
  float record_count = 0;   // number of test records
  float sample_size = 0;    // characters of sample text per record
  float record_length = 0;  // sample_size + 2: bytes per line or record
  std::string test_mode;    // "S", "R", "B" or empty
  std::string drive_letter; // drive under test; asked for when empty
  std::string test_file_name;
  std::string sample_record;  // sample_size characters "9", or empty
};

// The run's one instance.
RunSettings& run_settings();
