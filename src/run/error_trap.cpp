#include "run/error_trap.h"

#include <string>

#include "base/program_end.h"
#include "console/console.h"
#include "console/number_text.h"
#include "files/channel_table.h"
#include "run/run_endings.h"
#include "workload/run_settings.h"
#include "workload/bench_file.h"

namespace {

bool trap_armed = false;

float size_estimate() {
  const RunSettings& settings = run_settings();
  return (settings.sample_size + 2) * settings.record_count;
}

void print_disk_full_message() {
  const RunSettings& settings = run_settings();
  print_text(" ", true);
  print_text(" ", true);
  sound_bell();
  print_text("Drive:  ", false);
  print_text(settings.drive_letter, false);
  print_text(" is full.  Please delete some files if you", true);
  print_text("Wish to continue - the temporary file this program creates is", true);
  print_text("approximately ", false);
  print_single(size_estimate(), false);
  print_text(" bytes.", true);
}

const char* trap_message(ErrorNumber number) {
  switch (number) {
    case error::kOutOfMemory: return "There is insufficient memory for this to run";
    case error::kTooManyFiles: return "Too many files are now open for this test to run";
    case error::kDiskNotReady: return "Disk not ready";
    case error::kDiskMediaError: return "Media error";
    case error::kPathFileAccessError:
    case error::kPathNotFound: return "Please specify a valid drive";
    default: return nullptr;
  }
}

// The text the trap shows for `number`, its lines joined by "\n" (the
// disk-full message without its blank lines), or empty.
std::string trap_text(ErrorNumber number) {
  if (number == error::kDiskFull) {
    return "Drive:  " + run_settings().drive_letter +
           " is full.  Please delete some files if you\n"
           "Wish to continue - the temporary file this program creates is\n"
           "approximately " + single_text(size_estimate()) + "  bytes.";
  }
  const char* message = trap_message(number);
  return message != nullptr ? message : "";
}

}  // namespace

void arm_error_trap() { trap_armed = true; }
bool error_trap_armed() { return trap_armed; }

void error_trap(ErrorNumber number) {
  trap_armed = false;  // an error from here on is not trapped again
  note_ending(EndKind::kError, number, trap_text(number));
  close_all_files();
  sound_bell();
  if (number == error::kDiskFull) {
    print_disk_full_message();
  } else if (const char* message = trap_message(number)) {
    print_text(message, true);
  }
  close_all_files();
  // A full drive is left as it was found: the partial test file goes, and
  // a report for the same drive then has room.
  if (number == error::kDiskFull) remove_partial_test_file();
  end_program(error_status(number));
}

void untrapped_report(const RunError& error) {
  std::string text = error_message(error.number());
  if (error.number() < kFirstUntrappableError && error.where() != nullptr) {
    text += " in ";
    text += error.where();
  }
  note_ending(EndKind::kError, error.number(), text);
  console_output_line_end();
  console_output(text);
  console_output_line_end();
}

void handle_run_error(const RunError& error) {
  if (trap_armed && error.number() < kFirstUntrappableError) {
    try {
      error_trap(error.number());
    } catch (const RunError& second) {
      untrapped_report(second);
      abnormal_end(error_status(second.number()));
    }
  }
  untrapped_report(error);
  abnormal_end(error_status(error.number()));
}
