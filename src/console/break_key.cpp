#include "console/break_key.h"

#include <poll.h>
#include <signal.h>
#include <time.h>

#include <cerrno>

#include "base/error_number.h"
#include "base/program_end.h"
#include "console/console.h"
#include "console/display.h"
#include "console/key_source.h"
#include "files/file_services.h"

std::atomic<int> break_signals::pending{0};

namespace {

void note_signal(int signal_number) {
  int bit = 0;
  switch (signal_number) {
    case SIGINT:
    case SIGQUIT: bit = break_signals::kBreak; break;
    case SIGTERM: bit = break_signals::kEnd; break;
    case SIGHUP: bit = break_signals::kHangUp; break;
    case SIGTSTP: bit = break_signals::kStop; break;
    default: return;
  }
  break_signals::pending.fetch_or(bit, std::memory_order_relaxed);
}

void set_handler(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal_number, &action, nullptr);
}

// A signal that the caller set to be ignored (nohup, the background jobs
// of a script) stays ignored; any other is caught.
void catch_unless_ignored(int signal_number) {
  struct sigaction inherited {};
  if (sigaction(signal_number, nullptr, &inherited) == 0 &&
      (inherited.sa_flags & SA_SIGINFO) == 0 && inherited.sa_handler == SIG_IGN) {
    return;
  }
  set_handler(signal_number, note_signal);
}

// Closing can fail on a drive that fails again; the program is ending
// anyway, so such a failure is dropped here.
void close_files_quietly() {
  try {
    close_all_files();
  } catch (const RunError&) {
  }
}

long long monotonic_ms() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

// Sleeps for `milliseconds` in the kernel; a signal (a resize, a redraw)
// does not cut the moment short.
void pause_moment(int milliseconds) {
  const long long end = monotonic_ms() + milliseconds;
  int left = milliseconds;
  while (poll(nullptr, 0, left) < 0 && errno == EINTR) {
    const long long rest = end - monotonic_ms();
    if (rest <= 0) return;
    left = static_cast<int>(rest < milliseconds ? rest : milliseconds);
  }
}

// The closing key wait. Any further signal also ends it, except a redraw
// request, which only redraws.
void wait_closing_key(KeySource& keys, Display& display) {
  for (;;) {
    if (!keys.take_key().empty()) return;
    const int signals = break_signals::pending.exchange(0);
    if (signals & ~break_signals::kRedraw) return;
    if (signals & break_signals::kRedraw) display.redraw_due();
    if (!keys.wait_for_input(-1)) return;
  }
}

[[noreturn]] void end_after_break(bool key_wait) {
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
  end_program(0);
}

void stop_for_shell() {
  Display& display = console_display();
  KeySource& keys = console_keys();
  keys.suspend();
  display.suspend();
  set_handler(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);  // stopped here until `fg`
  set_handler(SIGTSTP, note_signal);
  keys.resume();
  display.resume();
}

}  // namespace

void install_signal_handlers() {
  for (const int signal_number : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP}) {
    catch_unless_ignored(signal_number);
  }
  set_handler(SIGPIPE, SIG_IGN);
  set_handler(SIGXFSZ, SIG_IGN);
}

void act_on_signals() {
  const int signals = break_signals::pending.exchange(0);
  if (signals & (break_signals::kHangUp | break_signals::kBreak | break_signals::kEnd)) {
    note_ending(EndKind::kBreak);
  }
  if (signals & break_signals::kHangUp) {
    console_display().hang_up();
    console_output("*Break*");
    end_after_break(false);
  }
  if (signals & (break_signals::kBreak | break_signals::kEnd)) {
    console_keys().discard_keys();
    console_output("*Break*");
    end_after_break((signals & break_signals::kEnd) == 0);
  }
  if (signals & break_signals::kStop) stop_for_shell();
  if (signals & break_signals::kRedraw) console_display().redraw_due();
}

void abnormal_end() {
  break_signals::pending.store(0);
  end_after_break(true);
}
