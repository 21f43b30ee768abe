// Keys read from the terminal through the curses library.
#pragma once

#include <memory>

#include "console/key_source.h"

// Keys read through the curses library; for use together with the terminal
// display (which must exist: nullptr otherwise). Standard input is the
// terminal. read_line is a plain fallback without echo (the line editor is
// meant to be used instead).
std::unique_ptr<KeySource> make_terminal_keys();

