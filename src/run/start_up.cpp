#include "run/start_up.h"

#include <clocale>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <utility>
#include <unistd.h>

#include "base/break_check.h"
#include "base/program_end.h"
#include "base/version.h"
#include "clock/clock.h"
#include "console/console.h"
#include "files/channel_table.h"
#include "files/drive_map.h"
#include "files/file_host.h"
#include "terminal/console_host.h"
#include "host/posix_file_host.h"
#include "host/signal_handlers.h"
#include "host/standard_streams.h"
#include "host/write_fully.h"
#include "run/command_line.h"
#include "run/error_trap.h"
#include "run/memory_reserve.h"
#include "run/plain_help.h"
#include "run/report_comparison_run.h"
#include "run/report_exports.h"
#include "run/run_endings.h"
#include "run/run_frame.h"
#include "run/pass_watch_readings.h"
#include "run/user_message.h"
#include "workload/run_settings.h"
#include "workload/run_context.h"

namespace {

constexpr char kVersionLine[] = "Vantrel v" VN_VERSION "\n";
constexpr char kOutOfMemory[] = "Out of memory\n";
// More than the terminal library takes to open the screen.
constexpr std::size_t kConsoleRoomBytes = 256 * 1024;

// Where the screen's text goes, and with it a start-up failure's line:
// standard error once a report is known to go to standard output.
int screen_fd = STDOUT_FILENO;

void report_out_of_memory() {
  write_fully(screen_fd, kOutOfMemory, sizeof kOutOfMemory - 1);
}

std::terminate_handler runtime_terminate = nullptr;

// With memory this short the runtime may find no room even for the
// exception of a failed allocation (its reserve for that is made when the
// process starts); it then terminates with no exception active. Before the
// terminal is touched, that is the start-up's "Out of memory".
[[noreturn]] void terminate_while_starting() {
  if (std::current_exception() == nullptr) {
    report_out_of_memory();
    std::_Exit(kFailedStatus);
  }
  if (runtime_terminate != nullptr) runtime_terminate();
  std::abort();
}

// Where the screen goes: nowhere with --quiet; to standard error when a
// report goes to standard output, which then holds the reports alone.
ConsoleOutput console_output(const CommandWords& words) {
  if (words.quiet) return ConsoleOutput::kNowhere;
  return reports_on_standard_output(words) ? ConsoleOutput::kStandardError
                                           : ConsoleOutput::kStandardOutput;
}

// The steps of a run, from the disk reset to the end of the program, its
// readings and measures in `run`.
[[noreturn]] void start_run(const CommandWords& words, RunContext& run) {
  disk_reset();
  arm_error_trap();
  clear_screen();
  run_settings().sample_record.clear();
  parse_command_line(words.tail);
  settle_run_settings();
  settle_measuring_options(words);
  prepare_pass_watch(run_settings(), exports_planned());
  run_tests(run);
}

[[noreturn]] void run_with_errors_handled(const CommandWords& words, RunContext& run) {
  try {
    start_run(words, run);
  } catch (const RunError& error) {
    handle_run_error(error);
  } catch (const std::bad_alloc&) {
    handle_run_error(RunError(error::kOutOfStringSpace, "a text"));
  }
}

// One whole run as the switches set it, made as without --runs; the ending
// it came to.
ProgramEnd run_once(const CommandWords& words, RunContext& run) {
  try {
    run_with_errors_handled(words, run);
  } catch (const ProgramEnd& ending) {
    return ending;
  }
}

// A run's context with its histograms (--latency) and timelines
// (--timeline) into `context`; false when there was no memory for them.
// The first is made before anything is drawn, so that too little memory
// for them ends the program with "Out of memory" rather than the run with
// error 14.
bool context_made(const CommandWords& words, RunContext& context) {
  try {
    context = make_run_context(words.latency, words.timeline);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// --warmup K and --runs N: K + N runs, each made as a lone run is (the
// screen cleared and drawn afresh, the test file made and deleted), the
// last N kept for the report. A run that does not complete (an error, a
// break, the usage screen) ends the repetition, the runs kept so far and
// its own finished tests in the report; so does out of memory for a run's
// context or for keeping a run, which then writes no report. The ending of
// the last run made; `first` is the first run's context.
ProgramEnd run_repeatedly(const CommandWords& words, RunContext first) {
  const int total = words.warmup + words.runs;
  ProgramEnd end{0};
  for (int run = 0; run < total; ++run) {
    // Each run its own readings, measures, histograms, timelines and
    // generator; the settings stay (the drive answered at the first run's
    // prompt stays the drive).
    RunContext context;
    if (run == 0) {
      context = std::move(first);
    } else if (!context_made(words, context)) {
      give_up_reports_for_memory();
      break;
    }
    if (run > 0) run_ending() = RunEnding{};
    end = run_once(words, context);
    if (run >= words.warmup && !keep_run_for_report(context.measures)) break;
    if (run_ending().kind != EndKind::kComplete) break;
  }
  return end;
}


// A problem with the program's own options: one line on standard error and
// status 2, before anything is drawn.
int refuse_options(const std::string& problem) {
  tell_user(problem);
  return kBadOptionStatus;
}

// --help and --version: the text on standard output, status 0, or 1 when
// standard output refused it.
int answer(const std::string& text) {
  return answer_on_standard_output(text) ? 0 : kFailedStatus;
}

// The status of a run that ended with `end`, once the console is given
// back: a failed standard output is told, and it and a report not written
// turn a status of 0 into 1. The reports are written here.
int status_after_run(const ProgramEnd& end) {
  int status = end.status;
  const int output_failure = console_output_failure();
  if (output_failure_to_tell(output_failure)) {
    tell_output_failure(output_failure, console_output_name());
    if (status == 0) status = kFailedStatus;
  }
  if (!write_exports() && status == 0) status = kFailedStatus;
  return status;
}

}  // namespace

void plug_in_host() {
  plug_in_file_host(posix_file_host(), true);
  set_break_action(act_on_signals);
}

int run_program(int argc, char** argv) {
  keep_memory_reserve();
  open_closed_standard_streams();
  plug_in_host();
  runtime_terminate = std::set_terminate(terminate_while_starting);
  CommandWords words;
  RunContext first_context;
  try {
    words = read_command_words(argc, argv);
    if (console_output(words) != ConsoleOutput::kStandardOutput) screen_fd = STDERR_FILENO;
    // --help and --version answer at once and look at nothing else on the
    // command line: they run no test and write no report, so no other
    // option can be wrong for them.
    if (words.answer == Answer::kHelp) return answer(plain_help());
    if (words.answer == Answer::kVersion) return answer(kVersionLine);
    if (!words.problem.empty()) return refuse_options(words.problem);
    if (words.compare) {
      // A break ends a comparison by its signal, as it ends a run.
      install_signal_handlers();
      const int status = compare_saved_reports(words);
      if (const int signal = ending_signal_waiting(); signal != 0) end_by_signal(signal);
      return status;
    }
    std::setlocale(LC_CTYPE, "");
    prepare_clock();
    if (const std::string problem = prepare_exports(words); !problem.empty()) {
      return refuse_options(problem);
    }
    if (!context_made(words, first_context)) {
      discard_exports();
      tell_out_of_memory();
      return kFailedStatus;
    }
    install_signal_handlers();
    load_drive_map();
    std::set_terminate(runtime_terminate);
    // The terminal library ends the process with a line of its own when it
    // finds no memory as it opens the screen: too little for it ends here.
    prove_memory_room(kConsoleRoomBytes);
    open_console_on_host(console_output(words));
    if (words.quiet) tell_every_error_cause();
  } catch (const std::bad_alloc&) {
    discard_exports();
    report_out_of_memory();
    return kFailedStatus;
  }

  const ProgramEnd end = run_repeatedly(words, std::move(first_context));
  close_console_on_host();
  tell_held_lines();
  const int status = status_after_run(end);
  if (end.signal != 0) end_by_signal(end.signal);
  // A signal that came after the run ended (while the reports were
  // written, say) ends the program all the same.
  if (const int late = ending_signal_waiting(); late != 0) end_by_signal(late);
  return status;
}
