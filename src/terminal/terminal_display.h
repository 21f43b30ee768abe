// The screen model shown on a real terminal: the curses library sets the
// terminal up and reads its keys, a painter of its own writes the cells.
#pragma once

#include <memory>

#include "console/display.h"
#include "console/screen_model.h"

// A display that draws `screen` at the top-left of the terminal on `fd`
// (standard output or standard error), or nullptr when `fd` is not a
// terminal, TERM is unset or "dumb", or the terminfo database does not know
// it. Signal handlers for
// SIGINT, SIGTERM and SIGTSTP must be installed before this is called (the
// curses library then leaves them alone). At most one exists at a time.
std::unique_ptr<Display> make_terminal_display(ScreenModel& screen, int fd);

// For the terminal key source: the terminal was resized, so the live terminal
// display (if any) paints everything again now.
void terminal_display_repaint();
