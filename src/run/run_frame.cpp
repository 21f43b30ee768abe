#include "run/run_frame.h"

#include <cstdint>
#include <string>

#include "base/error_number.h"
#include "base/version.h"
#include "clock/clock.h"
#include "clock/monotonic_clock.h"
#include "console/console.h"
#include "files/drive_lock.h"
#include "run/author_credit.h"
#include "run/report_exports.h"
#include "run/run_endings.h"
#include "run/user_message.h"
#include "workload/bench_file.h"
#include "workload/pass_measures.h"
#include "workload/pass_table.h"
#include "workload/pass_watch.h"
#include "workload/run_context.h"
#include "workload/run_settings.h"

namespace {

// The title on row 1 from column 45; at most 36 characters, so that it ends
// by column 80.
constexpr char kTitleStart[] = "Vantrel v" VN_VERSION " by ";
static_assert(sizeof kTitleStart - 1 + sizeof kAuthorCredit - 1 <= 36);

const std::string& title_text() {
  static const std::string title = std::string(kTitleStart) + kAuthorCredit;
  return title;
}

constexpr char kTestFileRoot[] = ":\\test$$vn.spd";

void show_settings_block(const RunSettings& settings) {
  print_text_at(21, 5, "Sample Record Size (in bytes): ");
  print_single_at(21, 40, settings.record_length);
  print_text_at(21, 50, "(Max: 32767 (Remember CR/LF))");
  print_text_at(22, 5, "Number of Sample Records: ");
  print_single_at(22, 40, settings.record_count);
}

// Asks for the drive at row 2 when the command line named none, then wipes
// the prompt and the answer. No answer names no test file (64).
void choose_drive(RunSettings& settings) {
  if (settings.drive_letter.empty()) {
    place_cursor(2, 1);
    settings.drive_letter = input_line("Test which drive:     ");
    print_text_at(2, 1, blank_run(79));
    if (settings.drive_letter.empty()) {
      raise_error(error::kBadFileName, "choose_drive",
                  input_line_met_end() ? "no drive given and no input to ask for one (use /D:)"
                                       : "no drive given at the prompt (use /D:)");
    }
  }
  settings.test_file_name = settings.drive_letter + kTestFileRoot;
}

// The first pass of `group` in the table.
constexpr const PassRow& first_pass(PassGroup group) {
  for (const PassRow& pass : kPassTable) {
    if (pass.group == group) return pass;
  }
  return kPassTable[0];
}

// The start readings of a group's first pass and, straight after them, of
// the group; the watch's before_pass for that pass has run.
void take_group_start(RunReadings& readings, std::int32_t& group_start,
                      std::int64_t& group_start_ns) {
  readings.first_pass_start = start_reading();
  readings.first_pass_start_ns = monotonic_nanoseconds();
  group_start = start_reading();
  group_start_ns = monotonic_nanoseconds();
}

// The passes of `group`, in the table's order, each as the settings ask.
void run_group_passes(PassGroup group, const RunSettings& settings, RunContext& run) {
  for (const PassRow& pass : kPassTable) {
    if (pass.group == group) pass_function(pass, settings)(settings, run);
  }
}

// The group's total since `start`, shown on the row of its last pass, and
// noted in `total`.
void show_group_total(PassGroup group, std::int32_t start, std::int64_t start_ns,
                      TotalMeasure& total) {
  const std::int64_t end_ns = monotonic_nanoseconds();
  const std::int32_t seconds = seconds_since(start);
  const GroupRow& names = group_row(group);
  constexpr int kColumn = 50;
  const int row = total_row(group);
  if (!names.heading.empty()) print_text_at(row - 1, kColumn, names.heading);
  print_text_at(row, kColumn, names.total_label);
  print_long_at(row, 60, seconds);
  print_text_at(row, 70, "seconds");
  note_total(total, seconds, start_ns, end_ns);
}

// The sequential write, the read, the file's deletion and the group's
// total; the write was started before the file was opened for output.
void run_sequential_group(const RunSettings& settings, RunContext& run) {
  run_group_passes(PassGroup::kSequential, settings, run);
  delete_test_file(settings);
  show_group_total(PassGroup::kSequential, run.readings.sequential_start,
                   run.readings.sequential_start_ns, run.measures.sequential);
}

// The creation and every later pass, started with random_group_start, and
// the group's total.
void run_random_access_group(const RunSettings& settings, RunContext& run) {
  RunReadings& readings = run.readings;
  watch_before_pass(first_pass(PassGroup::kRandom).kind);
  take_group_start(readings, readings.random_group_start, readings.random_group_start_ns);
  run_group_passes(PassGroup::kRandom, settings, run);
  show_group_total(PassGroup::kRandom, readings.random_group_start,
                   readings.random_group_start_ns, run.measures.random);
}

}  // namespace

void run_tests(RunContext& run) {
  RunSettings& settings = run_settings();
  RunReadings& readings = run.readings;
  show_settings_block(settings);
  print_text_at(1, 45, title_text());
  choose_drive(settings);
  note_drive_before_run(settings);
  // A second run on this drive would empty and rewrite the file this one
  // times: refused (70) before anything is touched. Taken before the start
  // readings, so that it is part of no result.
  lock_drive(settings.drive_letter);
  if (const std::string notice = guard_notice(); !notice.empty()) tell_user_beside_screen(notice);
  // A file left by an earlier run (after a break) goes now, outside every
  // span, so that each test times only its own transfers and the first
  // opening makes the file anew.
  remove_leftover_test_file(settings);
  // The sequential write starts with these readings: what runs before a
  // test runs first.
  if (settings.test_mode != "R") watch_before_pass(first_pass(PassGroup::kSequential).kind);
  // The time spent at the prompt is part of no result.
  readings.run_start = start_reading();
  readings.run_start_ns = monotonic_nanoseconds();
  take_group_start(readings, readings.sequential_start, readings.sequential_start_ns);
  // Opened for output in every mode: the file is made anew.
  open_test_file_for_output(settings);
  place_cursor(1, 5);
  print_text("Testing drive: ", false);
  print_text(settings.drive_letter, true);
  if (settings.test_mode != "R") {
    run_sequential_group(settings, run);
    if (settings.test_mode == "S") finish_run(run);
  }
  run_random_access_group(settings, run);
  finish_run(run);
}
