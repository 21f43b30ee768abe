// Best-effort repair of the terminal when the program crashes (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGABRT): the saved modes are put back and the
// reset strings written, then the signal takes its default action.
#pragma once

#include <termios.h>

#include <string_view>

inline constexpr int kRestoreDisplaySlot = 0;
inline constexpr int kRestoreKeysSlot = 1;

// Remembers, in `slot`, to set `fd` back to `modes` and then to write `reset`
// (at most 255 bytes kept) to it. Installs the crash handlers the first time,
// for each signal whose action is still the default.
void terminal_restore_register(int slot, int fd, const termios& modes, std::string_view reset);

// Forgets `slot` (the terminal was restored the ordinary way).
void terminal_restore_clear(int slot);
