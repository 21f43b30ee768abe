// Terminfo look-ups that need <term.h>, kept apart because that header
// defines macros with common names (lines, columns, bell, ...).
#pragma once

#include <string>

// The current terminal's string capability `name` as it is to be written
// (padding removed), or "" when the terminal lacks it.
std::string terminfo_string(const char* name);

// The current terminal's string capability `name` as terminfo holds it
// (parameters and padding not yet applied), or "".
std::string terminfo_raw_string(const char* name);

// True when the current terminal has the boolean capability `name`.
bool terminfo_flag(const char* name);

// The current terminal's cursor_address for 0-based `row` and `column`, or ""
// when the terminal lacks it.
std::string terminfo_cursor_address(int row, int column);

// Appends terminfo_cursor_address(row, column) to `out`.
void terminfo_append_cursor_address(std::string& out, int row, int column);
