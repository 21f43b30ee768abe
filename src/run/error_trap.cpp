#include "run/error_trap.h"

#include <string>
#include <vector>

#include "base/program_end.h"
#include "console/console.h"
#include "console/number_text.h"
#include "files/channel_table.h"
#include "run/run_endings.h"
#include "run/user_message.h"
#include "workload/run_settings.h"
#include "workload/bench_file.h"

namespace {

bool trap_armed = false;
bool every_cause_told = false;

// The disk-full message's three lines, each as its print items: the size
// estimate (the record length times the record count, the full length of
// the record file) as the number item print_single gives.
std::vector<std::vector<std::string>> disk_full_lines() {
  const RunSettings& settings = run_settings();
  const float size_estimate = settings.record_length * settings.record_count;
  return {
      {"Drive:  ", settings.drive_letter, " is full.  Please delete some files if you"},
      {"Wish to continue - the temporary file this program creates is"},
      {"approximately ", single_text(size_estimate) + " ", " bytes."},
  };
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

// The lines the trap shows for `number`, each as its print items (the
// disk-full message without its blank lines); none for a number the trap
// shows by the bell alone.
std::vector<std::vector<std::string>> trap_lines(ErrorNumber number) {
  if (number == error::kDiskFull) return disk_full_lines();
  if (const char* message = trap_message(number)) return {{message}};
  return {};
}

// The lines joined by "\n", as the report keeps them.
std::string joined_text(const std::vector<std::vector<std::string>>& lines) {
  std::string text;
  for (const std::vector<std::string>& items : lines) {
    if (!text.empty()) text += '\n';
    for (const std::string& item : items) text += item;
  }
  return text;
}

void print_lines(const std::vector<std::vector<std::string>>& lines) {
  for (const std::vector<std::string>& items : lines) {
    for (std::size_t i = 0; i < items.size(); ++i) print_text(items[i], i + 1 == items.size());
  }
}

// What the error's cause says; where the raise site gave none, the
// operation that raised it.
std::string cause_text(const RunError& error) {
  if (!error.cause().empty()) return error.cause();
  return error.where() != nullptr ? std::string("in ") + error.where() : std::string();
}

}  // namespace

void arm_error_trap() { trap_armed = true; }
void tell_every_error_cause() { every_cause_told = true; }
bool error_trap_armed() { return trap_armed; }

std::string error_cause_line(ErrorNumber number, const std::string& cause) {
  std::string line = "error " + std::to_string(number) + " (" + error_message(number) + ")";
  if (!cause.empty()) line += ": " + cause;
  return line;
}

void error_trap(const RunError& error) {
  trap_armed = false;  // an error from here on is not trapped again
  const ErrorNumber number = error.number();
  const std::vector<std::vector<std::string>> lines = trap_lines(number);
  const std::string cause = cause_text(error);
  note_ending(EndKind::kError, number, joined_text(lines), cause);
  close_all_files();
  sound_bell();
  if (number == error::kDiskFull) {
    print_text(" ", true);
    print_text(" ", true);
    sound_bell();
  }
  print_lines(lines);
  close_all_files();
  // A full drive is left as it was found: the partial test file goes, and
  // a report for the same drive then has room.
  if (number == error::kDiskFull) remove_partial_test_file();
  // An ending the screen shows by the bell alone, or any ending when
  // nothing is shown, is told in words on standard error, after the screen.
  if (lines.empty() || every_cause_told) tell_user_after_screen(error_cause_line(number, cause));
  end_program(error_status(number));
}

void untrapped_report(const RunError& error) {
  std::string text = error_message(error.number());
  if (error.number() < kFirstUntrappableError && error.where() != nullptr) {
    text += " in ";
    text += error.where();
  }
  note_ending(EndKind::kError, error.number(), text, cause_text(error));
  console_output_line_end();
  console_output(text);
  console_output_line_end();
}

void handle_run_error(const RunError& error) {
  if (trap_armed && error.number() < kFirstUntrappableError) {
    try {
      error_trap(error);
    } catch (const RunError& second) {
      untrapped_report(second);
      abnormal_end(error_status(second.number()));
    }
  }
  untrapped_report(error);
  abnormal_end(error_status(error.number()));
}
