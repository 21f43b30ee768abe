/*
 * Fetches terminfo capabilities and turns them into the bytes to write, by running them through
 * tputs with a callback that appends to a string. That callback takes only the byte, so the target
 * string travels in a file-level pointer, set for the length of one call; expansions must
 * therefore not overlap.
 */
#include "terminal/terminal_info.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>

namespace {

std::string* output_target = nullptr;

int append_output(int byte) {
  output_target->push_back(static_cast<char>(byte));
  return byte;
}

bool usable(const char* capability) {
  // tigetstr gives -1, cast to a pointer, for a name that is no string capability, and null for
  // one the terminal lacks.
  return capability != nullptr && capability != reinterpret_cast<const char*>(-1) && *capability != '\0';
}

void expand_into(std::string& text, const char* capability) {
  if (!usable(capability)) return;
  output_target = &text;
  tputs(capability, 1, append_output);
  output_target = nullptr;
}

std::string expand(const char* capability) {
  std::string text;
  expand_into(text, capability);
  return text;
}

}  // namespace

std::string terminfo_string(const char* name) {
  return expand(tigetstr(name));
}

std::string terminfo_raw_string(const char* name) {
  const char* capability = tigetstr(name);
  return usable(capability) ? std::string(capability) : std::string();
}

bool terminfo_flag(const char* name) { return tigetflag(name) > 0; }

std::string terminfo_cursor_address(int row, int column) {
  std::string text;
  terminfo_append_cursor_address(text, row, column);
  return text;
}

void terminfo_append_cursor_address(std::string& out, int row, int column) {
  const char* address = cursor_address;
  if (usable(address)) expand_into(out, tiparm(address, row, column));
}
