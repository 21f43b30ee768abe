#include "run/run_endings.h"

#include <csignal>
#include <cstdint>
#include <string>

#include "base/break_check.h"
#include "base/error_number.h"
#include "base/program_end.h"
#include "clock/clock.h"
#include "clock/monotonic_clock.h"
#include "console/console.h"
#include "console/display.h"
#include "console/key_source.h"
#include "files/channel_table.h"
#include "host/signal_handlers.h"
#include "host/waits.h"
#include "workload/run_settings.h"
#include "workload/bench_file.h"
#include "workload/pass_measures.h"
#include "workload/run_context.h"

namespace {

// Closing can fail on a drive that fails again; the program is ending
// anyway, so such a failure is dropped here.
void close_files_quietly() {
  try {
    close_all_files();
  } catch (const RunError&) {
  }
}

// After a stop the program did not make itself (SIGSTOP from outside, then
// `fg`), the shell has had the terminal: its modes are set and its text may
// be on the screen. The terminal is given back and taken again, as around a
// Ctrl+Z, which sets the program's modes and draws the whole screen again.
void retake_terminal() {
  Display& display = console_display();
  KeySource& keys = console_keys();
  keys.suspend();
  display.suspend();
  keys.resume();
  display.resume();
}

// The closing key wait. Any further signal also ends it, except a redraw
// request or a continue after a stop, which only draw again.
void wait_closing_key(KeySource& keys, Display& display) {
  constexpr int kDrawOnly = break_signals::kRedraw | break_signals::kContinued;
  for (;;) {
    if (!keys.take_key().empty()) return;
    const int signals = break_signals::pending.exchange(0);
    if (signals & ~kDrawOnly) return;
    if (signals & break_signals::kContinued) retake_terminal();
    if (signals & break_signals::kRedraw) display.redraw_due();
    if (!keys.wait_for_input(-1)) return;
  }
}

// Closes the files and, with `key_wait` on a terminal, waits for the closing
// key; then ends the program with `status`, and by `signal` when it is one.
[[noreturn]] void end_after_break(bool key_wait, int status, int signal) {
  Display& display = console_display();
  KeySource& keys = console_keys();
  close_files_quietly();
  if (key_wait && display.is_terminal() && keys.is_terminal()) {
    console_output_line_end();
    console_output("Hit any key to return to system");
    display.flush();
    pause_moment(250);
    keys.discard_keys();
    wait_closing_key(keys, display);
    console_output_line_end();
  }
  end_program(status, signal);
}

// The signal a break came by: SIGTERM before SIGQUIT before SIGINT when
// several wait; 0 for a break typed as a key.
int breaking_signal(int signals) {
  if (signals & break_signals::kEnd) return SIGTERM;
  if (signals & break_signals::kQuit) return SIGQUIT;
  if (signals & break_signals::kBreak) return SIGINT;
  return 0;
}

void stop_for_shell() {
  Display& display = console_display();
  KeySource& keys = console_keys();
  const unsigned continues_before = continue_count();
  keys.suspend();
  display.suspend();
  // A shell that saw the job's other processes stop (a wrapper such as
  // faketime stops at once) may send its continue for `fg` while the
  // terminal is still being given back: the program then goes on, as the
  // shell expects, instead of stopping with no continue to come.
  if (continue_count() == continues_before) stop_until_continued();
  keys.resume();
  display.resume();
  // The continue that ended this stop needs no second redraw.
  break_signals::pending.fetch_and(~break_signals::kContinued);
}

}  // namespace

void act_on_signals() {
  const int signals = break_signals::pending.exchange(0);
  if (signals & break_signals::kEnding) note_ending(EndKind::kBreak);
  if (signals & break_signals::kHangUp) {
    console_display().hang_up();
    console_output("*Break*");
    end_after_break(false, 128 + SIGHUP, SIGHUP);
  }
  if (signals & break_signals::kEnding) {
    console_keys().discard_keys();
    console_output("*Break*");
    const int signal = breaking_signal(signals);
    end_after_break((signals & break_signals::kEnd) == 0,
                    signal != 0 ? 128 + signal : kBreakKeyStatus, signal);
  }
  if (signals & break_signals::kStop) {
    stop_for_shell();
  } else if (signals & break_signals::kContinued) {
    retake_terminal();
  }
  if (signals & break_signals::kRedraw) console_display().redraw_due();
}

int ending_signal_waiting() {
  const int signals = break_signals::pending.load();
  if ((signals & break_signals::kHangUp) != 0 && (signals & break_signals::kEnd) == 0) return SIGHUP;
  return breaking_signal(signals);
}

void finish_run(RunContext& run) {
  const RunSettings& settings = run_settings();
  const RunReadings& readings = run.readings;
  close_test_file();
  const std::int64_t end_ns = monotonic_nanoseconds();
  const std::int32_t overall = seconds_since(readings.run_start);
  print_text_at(14, 5, std::string(28, '-'));
  print_text_at(14, 50, "---------------------------");
  print_text_at(15, 50, "Overall: ");
  print_long_at(15, 60, overall);
  print_text_at(15, 70, "seconds");
  note_total(run.measures.overall, overall, readings.run_start_ns, end_ns);
  print_text_at(17, 5, "Deleting test file . . .");
  if (settings.test_mode != "S") delete_test_file(settings);
  print_text_at(17, 5, blank_run(50));
  print_text_at(19, 50, "----- Test complete -----");
  note_ending(EndKind::kComplete);
  end_program(0);
}

void abnormal_end(int status) {
  break_signals::pending.store(0);
  end_after_break(true, status, 0);
}
