#include "host/signal_handlers.h"

#include <signal.h>

#include "base/break_check.h"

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

}  // namespace

void install_signal_handlers() {
  for (const int signal_number : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP}) {
    catch_unless_ignored(signal_number);
  }
  set_handler(SIGPIPE, SIG_IGN);
  set_handler(SIGXFSZ, SIG_IGN);
}

void stop_until_continued() {
  set_handler(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);  // stopped here until `fg`
  set_handler(SIGTSTP, note_signal);
}
