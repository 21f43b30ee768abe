#include "run/report_exports.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "base/program_end.h"
#include "files/drive_lock.h"
#include "files/drive_map.h"
#include "host/drive_facts.h"
#include "host/local_time.h"
#include "host/report_files.h"
#include "report/csv_report.h"
#include "report/html_report.h"
#include "report/json_report.h"
#include "report/markdown_report.h"
#include "report/run_report.h"
#include "report/timeline_csv.h"
#include "run/pass_watch_readings.h"
#include "run/run_endings.h"
#include "run/user_message.h"
#include "workload/pass_measures.h"

namespace {

struct PlannedExports {
  std::vector<ExportTarget> targets;
  std::vector<ReportFile> files;  // by target, prepared before the run
  std::vector<std::string> arguments;
  std::string host_name;  // --host-name
  std::string started;
  DriveFacts drive;
  int warmup = 0;
  int runs_asked = 1;
  std::vector<ReportRun> runs;  // the counted runs made so far, with their readings
  // With --latency, the counted runs' histograms added up per test as each
  // run ends; a run keeps only its percentiles.
  std::unique_ptr<PassHistograms> merged_latency;
  bool out_of_memory = false;   // a run could not be kept: no report is written
};

PlannedExports& planned() {
  static PlannedExports exports;
  return exports;
}

std::string report_text(ExportFormat format, const RunReport& report) {
  switch (format) {
    case ExportFormat::kJson: return json_report(report);
    case ExportFormat::kCsv: return csv_report(report);
    case ExportFormat::kMarkdown: return markdown_report(report);
    case ExportFormat::kHtml: return html_report(report);
    case ExportFormat::kTimelineCsv: return timeline_csv(report);
  }
  return "";
}

// Writes each report in turn; false when one could not be written.
bool write_planned_exports(PlannedExports& exports) {
  RunReport report = make_run_report(run_settings(), std::move(exports.runs), run_ending(),
                                     exports.merged_latency.get());
  report.settings.runs = exports.runs_asked;
  report.settings.warmup = exports.warmup;
  report.started = exports.started;
  report.ended = local_time_now();
  report.command_line = exports.arguments;
  if (!exports.host_name.empty()) report.host_name = exports.host_name;
  report.drive = exports.drive;
  if (const std::string guard = guard_description(); !guard.empty()) report.drive.guard = guard;
  report.system = read_system_facts();
  ReportCalls calls;
  calls.ended = [] { return ending_signal_waiting() != 0; };
  calls.tell = [](const std::string& line) { tell_user(line); };
  bool all_written = true;
  std::size_t next = 0;
  for (; next < exports.targets.size() && !calls.ended(); ++next) {
    const ExportTarget& target = exports.targets[next];
    ReportFile& file = exports.files[next];
    const std::string failure = write_report_file(file, report_text(target.format, report), calls);
    if (file.given_up) {
      ++next;
      break;
    }
    if (!failure.empty()) {
      tell_user(std::string(export_option_name(target.format)) + ": could not write " +
                target.file + ": " + failure);
      all_written = false;
    }
  }
  // After a signal that ends the program no further report is begun: each
  // FILE is left as it was.
  for (; next < exports.files.size(); ++next) discard_report_file(exports.files[next]);
  return all_written;
}

void merge_latency(PlannedExports& exports, const RunMeasures& measures) {
  for (int i = 0; i < measures.test_count; ++i) {
    const PassMeasure& test = measures.tests[static_cast<std::size_t>(i)];
    if (test.latency == nullptr) continue;
    if (!exports.merged_latency) exports.merged_latency = std::make_unique<PassHistograms>();
    (*exports.merged_latency)[static_cast<std::size_t>(test.kind)].add(*test.latency);
  }
}

// Out of memory for what the reports keep: none is written, and no
// further run is made.
void give_up_reports(PlannedExports& exports) {
  exports.out_of_memory = true;
  std::vector<ReportRun>().swap(exports.runs);
}

}  // namespace

std::string prepare_exports(const CommandWords& words) {
  PlannedExports& exports = planned();
  // A library that ends the process itself (the terminal's, out of
  // memory) leaves no temporary report file behind either.
  static const bool discarded_at_exit = std::atexit(discard_exports) == 0;
  (void)discarded_at_exit;
  // Room made first: a prepared file is never lost to a failed allocation.
  exports.files.reserve(words.exports.size());
  for (const ExportTarget& target : words.exports) {
    ReportFile& file = exports.files.emplace_back();
    const std::string problem = prepare_report_file(target.file, file);
    if (!problem.empty()) {
      discard_exports();
      return std::string(export_option_name(target.format)) + ": " + problem;
    }
  }
  exports.targets = words.exports;
  exports.arguments = words.arguments;
  exports.host_name = words.host_name;
  exports.warmup = words.warmup;
  exports.runs_asked = words.runs;
  exports.started = local_time_now();
  return "";
}

bool exports_planned() { return !planned().targets.empty(); }

namespace {

void note_drive(PlannedExports& exports, const RunSettings& settings) {
  exports.drive = DriveFacts{};
  // Only a one-character drive text names a drive in the test file's name.
  const std::string& letter = settings.drive_letter;
  if (letter.size() != 1) return;
  char upper = letter[0];
  if (upper >= 'a' && upper <= 'z') upper = static_cast<char>(upper - 'a' + 'A');
  if (upper < 'A' || upper > 'Z') return;
  exports.drive.letter = std::string(1, upper);
  if (const std::string* directory = mapped_directory(letter[0])) {
    read_drive_facts(*directory, exports.drive);
    exports.drive.devices = find_device_counters(*directory);
  }
}

}  // namespace

void note_drive_before_run(const RunSettings& settings) {
  PlannedExports& exports = planned();
  if (exports.targets.empty() || exports.out_of_memory) return;
  try {
    note_drive(exports, settings);
  } catch (const std::bad_alloc&) {
    give_up_reports(exports);
  }
}

bool keep_run_for_report(const RunMeasures& measures) {
  PlannedExports& exports = planned();
  if (pass_readings_out_of_memory()) give_up_reports(exports);
  if (exports.out_of_memory) return false;
  if (exports.targets.empty()) return true;
  // The report keeps a summary of the histograms and timelines, not the
  // measures' pointers into the run's context, which ends with the run.
  try {
    ReportRun run = report_run(measures);
    add_pass_readings(run.tests, measures);
    exports.runs.push_back(std::move(run));
    merge_latency(exports, measures);
  } catch (const std::bad_alloc&) {
    give_up_reports(exports);
    return false;
  }
  return true;
}

void give_up_reports_for_memory() { give_up_reports(planned()); }

void discard_exports() {
  PlannedExports& exports = planned();
  for (ReportFile& file : exports.files) discard_report_file(file);
  exports.files.clear();
  exports.targets.clear();
}

bool write_exports() {
  PlannedExports& exports = planned();
  if (run_ending().usage_shown) {
    discard_exports();
    return true;
  }
  if (pass_readings_out_of_memory()) give_up_reports(exports);
  if (exports.targets.empty() && !exports.out_of_memory) return true;
  try {
    if (!exports.out_of_memory) return write_planned_exports(exports);
  } catch (const std::bad_alloc&) {
  }
  // The reports not yet written are given up, their temporary files
  // removed.
  std::vector<ReportRun>().swap(exports.runs);
  discard_exports();
  tell_out_of_memory();
  return false;
}
