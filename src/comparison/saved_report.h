// A JSON report read back from its file, for a comparison: the settings,
// the drive, how the run ended, and each test's and total's seconds with
// their spread when the report holds several runs. Reads every report of a
// format_version this program writes; refuses anything else.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A test or a total of a saved report.
struct SavedResult {
  std::string name;  // "Sequential write"; a total: "Sequential total", "Random total", "Overall"
  bool total = false;
  double seconds = 0;       // the median when the report holds several runs
  std::uint64_t bytes = 0;  // 0 for a total
  int runs = 1;             // the runs this figure comes from
  double seconds_min = 0;   // equal to seconds for one run
  double seconds_max = 0;
  double seconds_stddev = 0;  // 0 for one run
};

struct SavedReport {
  std::string file;   // as named on the command line
  std::string drive;  // the drive letter, or the drive as given
  std::optional<std::string> directory;
  std::optional<std::string> host_name;  // host.name: the name the run was given (--host-name),
                                         // past 64 bytes cut and ended in "…"
  bool cold = false;           // absent in a report: false
  bool write_through = false;  // absent in a report: false
  double record_count = 0;
  double sample_size = 0;
  std::string test_mode;  // "S", "R" or "B"
  int runs = 1;           // the runs the report holds
  std::string ending;     // "complete", "break", "error 61 (Disk full)"
  std::vector<SavedResult> tests;   // in the report's order
  std::vector<SavedResult> totals;  // those the report holds, in the order above
};

// Reads the report in `text`, read from `file`, into `report`. Returns
// empty, or why it is not a report this program can compare: "is not JSON
// (...)", "is not a Vantrel report", "is not a Vantrel report: tests[2] has
// no seconds", "has format_version 2; this vn reads up to 1".
std::string read_saved_report(std::string_view text, const std::string& file,
                              SavedReport& report);
