// Terminfo look-ups that need <term.h>, kept apart because that header
// defines macros with common names (lines, columns, bell, ...).
#pragma once

#include <string>

// Quietly checks that the terminfo database has an entry for `term`.
bool terminfo_knows(const char* term);

// The current terminal's string capability `name` as it is to be written
// (padding removed), or "" when the terminal lacks it.
std::string terminfo_string(const char* name);

// The current terminal's cursor_address for 0-based `row` and `column`, or ""
// when the terminal lacks it.
std::string terminfo_cursor_address(int row, int column);
