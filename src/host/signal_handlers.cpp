#include "host/signal_handlers.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>

#include "base/break_check.h"

namespace {

std::atomic<unsigned> continues{0};  // the SIGCONTs caught

void note_signal(int signal_number) {
  int bit = 0;
  switch (signal_number) {
    case SIGINT: bit = break_signals::kBreak; break;
    case SIGQUIT: bit = break_signals::kQuit; break;
    case SIGTERM: bit = break_signals::kEnd; break;
    case SIGHUP: bit = break_signals::kHangUp; break;
    case SIGTSTP: bit = break_signals::kStop; break;
    case SIGCONT:
      bit = break_signals::kContinued;
      continues.fetch_add(1, std::memory_order_relaxed);
      break;
    default: return;
  }
  if (bit & break_signals::kEnding) break_signals::ending.store(true, std::memory_order_relaxed);
  break_signals::pending.fetch_or(bit, std::memory_order_relaxed);
}

void set_handler(int signal_number, void (*handler)(int), bool restart) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = restart ? SA_RESTART : 0;
  sigaction(signal_number, &action, nullptr);
}

// A signal that the caller set to be ignored (nohup, the background jobs
// of a script) stays ignored; any other is caught.
void catch_unless_ignored(int signal_number, bool restart) {
  struct sigaction inherited {};
  if (sigaction(signal_number, nullptr, &inherited) == 0 &&
      (inherited.sa_flags & SA_SIGINFO) == 0 && inherited.sa_handler == SIG_IGN) {
    return;
  }
  set_handler(signal_number, note_signal, restart);
}

}  // namespace

void install_signal_handlers() {
  for (const int signal_number : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) {
    catch_unless_ignored(signal_number, false);
  }
  catch_unless_ignored(SIGTSTP, true);
  set_handler(SIGCONT, note_signal, true);
  set_handler(SIGPIPE, SIG_IGN, true);
  set_handler(SIGXFSZ, SIG_IGN, true);
}

unsigned continue_count() { return continues.load(std::memory_order_relaxed); }

void stop_until_continued() {
  set_handler(SIGTSTP, SIG_DFL, true);
  raise(SIGTSTP);  // stopped here until `fg`
  set_handler(SIGTSTP, note_signal, true);
}

void end_by_signal(int signal_number) {
  if (signal_number == SIGQUIT) {
    // No core file: a core size of 0 for the kernel's own dump, and a
    // process that cannot be dumped for a dump handler behind a pipe.
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
  }
  set_handler(signal_number, SIG_DFL, true);
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, signal_number);
  sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
  raise(signal_number);
  _exit(128 + signal_number);  // only if the signal could not end the process
}
