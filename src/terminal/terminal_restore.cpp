/*
 * Holds what is needed to put the terminal back in two fixed slots, which a crash handler replays
 * before passing the signal on. A slot is filled while its active flag is off, and the flag is set
 * last, so a handler that interrupts registration skips the half-written entry.
 */
#include "terminal/terminal_restore.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace {

struct RestoreSlot {
  std::atomic<bool> active{false};
  int fd = -1;
  termios modes{};
  char reset[256];
  std::size_t reset_length = 0;
};

RestoreSlot slots[2];
bool handlers_installed = false;
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Only async-signal-safe calls: tcsetattr, write, sigaction, raise.
void on_crash(int signal_number) {
  // The display slot comes first and the keys slot second, so if both name the same terminal, the
  // modes in the keys slot are the ones that remain.
  for (RestoreSlot& slot : slots) {
    if (!slot.active.load()) continue;
    tcsetattr(slot.fd, TCSANOW, &slot.modes);
    if (slot.reset_length > 0) {
      ssize_t ignored = write(slot.fd, slot.reset, slot.reset_length);
      (void)ignored;
    }
  }
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
  raise(signal_number);  // delivered with the default action on return
}

void install_handlers() {
  for (int signal_number : kCrashSignals) {
    struct sigaction current {};
    if (sigaction(signal_number, nullptr, &current) != 0) continue;
    // An action that is already set, or an ignored signal, is left as it is.
    if (current.sa_handler != SIG_DFL || (current.sa_flags & SA_SIGINFO)) continue;
    struct sigaction action {};
    action.sa_handler = on_crash;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
  }
}

}  // namespace

// `slot` indexes the array unchecked, so it must be 0 or 1.
void terminal_restore_register(int slot, int fd, const termios& modes, std::string_view reset) {
  RestoreSlot& entry = slots[slot];
  entry.active.store(false);
  entry.fd = fd;
  entry.modes = modes;
  entry.reset_length = reset.size() < sizeof entry.reset ? reset.size() : sizeof entry.reset - 1;
  if (entry.reset_length > 0) std::memcpy(entry.reset, reset.data(), entry.reset_length);
  entry.active.store(true);
  if (!handlers_installed) {
    handlers_installed = true;
    install_handlers();
  }
}

void terminal_restore_clear(int slot) { slots[slot].active.store(false); }
