// Keys read straight from a terminal on standard input when the output goes
// elsewhere, so that the curses library is not in use.
#pragma once

#include <memory>

#include "console/key_source.h"

// Keys read straight from standard input when it is a terminal and standard
// output is not (nullptr when standard input is not a terminal). Keys come
// without echo; read_line uses the terminal's own line editing with echo.
// The terminal's modes are restored by finish(), suspend() and on a crash.
std::unique_ptr<KeySource> make_tty_keys();
