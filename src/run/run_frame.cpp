#include "run/run_frame.h"

#include <cstdint>
#include <string>

#include "base/error_number.h"
#include "base/version.h"
#include "clock/clock.h"
#include "clock/monotonic_clock.h"
#include "clock/random_generator.h"
#include "console/console.h"
#include "files/drive_lock.h"
#include "run/author_credit.h"
#include "run/report_exports.h"
#include "run/run_endings.h"
#include "run/user_message.h"
#include "workload/ordered_reads.h"
#include "workload/random_file_passes.h"
#include "workload/random_read_write.h"
#include "workload/run_settings.h"
#include "workload/sequential_group.h"
#include "workload/bench_file.h"
#include "workload/pass_watch.h"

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

void run_random_access_group(const RunSettings& settings, RunReadings& readings) {
  // Fresh for each run, as at the program's start: its seeding from the
  // clock keeps the state's low bits, so a repeated run (--runs) draws the
  // records a lone run would.
  RandomGenerator generator;
  run_random_file_creation(settings, readings);
  run_stepping_tests(settings);
  run_crescendo_read_test(settings);
  run_butterfly_read_test(settings);
  run_random_read_write_test(settings, readings, generator);
}

}  // namespace

void run_tests() {
  RunSettings& settings = run_settings();
  RunReadings& readings = run_readings();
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
  if (settings.test_mode != "R") watch_before_pass(PassKind::kSequentialWrite);
  // The time spent at the prompt is part of no result.
  readings.run_start = start_reading();
  readings.run_start_ns = monotonic_nanoseconds();
  readings.write_start = start_reading();
  readings.write_start_ns = monotonic_nanoseconds();
  readings.sequential_start = start_reading();
  readings.sequential_start_ns = monotonic_nanoseconds();
  // Opened for output in every mode: the file is made anew.
  open_test_file_for_output(settings);
  place_cursor(1, 5);
  print_text("Testing drive: ", false);
  print_text(settings.drive_letter, true);
  if (settings.test_mode != "R") {
    run_sequential_group(settings, readings);
    if (settings.test_mode == "S") finish_run();
  }
  run_random_access_group(settings, readings);
  finish_run();
}
