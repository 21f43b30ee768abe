// The run's results as data: what the four report writers put out. Made
// after the run from the settings, the measures of the tests that finished
// and the way the run ended.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/program_end.h"
#include "base/version.h"
#include "report/host_facts.h"
#include "report/latency_summary.h"
#include "report/pass_readings.h"
#include "report/run_spread.h"
#include "report/timeline_summary.h"
#include "workload/run_settings.h"
#include "workload/pass_measures.h"
#include "workload/run_context.h"

struct ReportSettings {
  std::string drive;  // the drive as given
  double record_count = 0;
  double sample_size = 0;
  double record_length = 0;
  std::string test_mode;  // "S", "R", or "B" for both
  bool cold = false;           // --cold
  bool write_through = false;  // --write-through
  bool latency = false;        // --latency
  int runs = 1;    // --runs: the runs asked for
  int warmup = 0;  // --warmup: the runs made first and not counted
};

struct ReportPass {
  std::string name;   // the label as the screen shows it: "Sequential write"
  std::string group;  // "sequential" or "random"
  std::int32_t seconds_shown = 0;
  double seconds = 0;        // the same span on the monotonic clock
  std::int64_t records = 0;  // lines or records; a read and a write count twice
  std::uint64_t bytes = 0;
  std::uint64_t reads = 0;
  std::uint64_t writes = 0;
  std::uint64_t positionings = 0;
  std::uint64_t calls() const { return reads + writes + positionings; }
  // Read around the span (report/pass_readings.h); the caller adds them.
  std::optional<DeviceCounters> device_io;  // what reached the device over the span
  std::optional<double> cached_fraction;    // of the file's pages, at the start
  std::optional<ProcessIo> process_io;
  std::optional<ResourceUse> resource_use;
  bool suspended = false;  // the process was stopped during the span
  std::optional<LatencySummary> latency;  // with --latency
  std::optional<ReportTimeline> timeline;  // with --timeline
  // Where the report holds several runs: the seconds over the runs that
  // finished this test. `seconds` is then their median.
  std::optional<RunSpread> spread;
};

struct ReportTotal {
  std::int32_t seconds_shown = 0;
  double seconds = 0;
  std::optional<RunSpread> spread;  // as for a test
};

// One run of those a report holds: its tests and totals as the report of a
// lone run gives them.
struct ReportRun {
  std::vector<ReportPass> tests;
  std::optional<ReportTotal> sequential_total;
  std::optional<ReportTotal> random_total;
  std::optional<ReportTotal> overall_total;
};

struct ReportEnding {
  std::string kind;  // "complete", "error" or "break"
  int number = 0;    // for an error: its number and the text it showed
  std::string message;
  std::string name;  // for an error: its name in the program's table ("Permission denied")
  std::string cause = {};  // for an error: what went wrong ("drive C is read-only")
};

struct RunReport {
  std::string program_name = "Vantrel";
  std::string program_version = kProgramVersion;
  std::string started;  // ISO 8601 with the UTC offset
  std::string ended;
  std::vector<std::string> command_line;  // the words after the program name
  ReportSettings settings;
  DriveFacts drive;
  SystemFacts system;
  std::optional<std::string> host_name;  // --host-name: the JSON's host.name
  // The tests and totals of the run, or of several runs combined: for each,
  // the figures of the run whose time is the median (the faster of the
  // middle two for an even count) with the median time and the spread.
  std::vector<ReportPass> tests;  // in run order
  std::optional<ReportTotal> sequential_total;
  std::optional<ReportTotal> random_total;
  std::optional<ReportTotal> overall_total;
  std::vector<ReportRun> runs;  // each run counted, in turn; the last may
                                // have ended early
  ReportEnding ending;
};

// The settings, tests, totals and ending of the counted runs `runs` (one
// without --runs; none when the run ended in a warm-up run), `ending` the
// last run's; with --latency, `merged` holds every counted run's
// histograms added up per test, whose percentiles and buckets the tests
// get (each run keeps its own percentiles). The caller adds the times,
// the command line and the facts.
RunReport make_run_report(const RunSettings& settings, std::vector<ReportRun> runs,
                          const RunEnding& ending, const PassHistograms* merged);

// One run's tests (their latency included) and totals; the caller adds the
// readings around each test.
ReportRun report_run(const RunMeasures& measures);

// The report of one run, without the readings around its tests.
RunReport make_run_report(const RunSettings& settings, const RunMeasures& measures,
                          const RunEnding& ending);

// The test's name as the reports give it, from the table of passes
// (workload/pass_table.h): the screen's label without its colon and blanks
// ("Sequential write").
const char* test_name(PassKind kind);

// A single-precision setting as the number its shortest text names (0.4f
// gives 0.4, not 0.4000000059604645).
double setting_value(float value);
