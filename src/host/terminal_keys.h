// Key sources that read a real terminal.
#pragma once

#include <memory>

#include "console/key_source.h"

// Keys read through the curses library; for use together with the terminal
// display (which must exist: nullptr otherwise). Standard input is the
// terminal. read_line is a plain fallback without echo (the line editor is
// meant to be used instead).
std::unique_ptr<KeySource> make_terminal_keys();

// Keys read straight from standard input when it is a terminal and standard
// output is not (nullptr when standard input is not a terminal). Keys come
// without echo; read_line uses the terminal's own line editing with echo.
// The terminal's modes are restored by finish(), suspend() and on a crash.
std::unique_ptr<KeySource> make_tty_keys();
