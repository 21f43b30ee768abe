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
  return capability != nullptr && capability != reinterpret_cast<const char*>(-1) && *capability != '\0';
}

std::string expand(const char* capability) {
  std::string text;
  if (!usable(capability)) return text;
  output_target = &text;
  tputs(capability, 1, append_output);
  output_target = nullptr;
  return text;
}

}  // namespace

bool terminfo_knows(const char* term) {
  int status = 0;
  TERMINAL* previous = cur_term;
  if (setupterm(term, 1, &status) != OK) return false;
  TERMINAL* probe = set_curterm(previous);
  del_curterm(probe);
  return true;
}

std::string terminfo_string(const char* name) {
  return expand(tigetstr(name));
}

std::string terminfo_cursor_address(int row, int column) {
  const char* address = tigetstr("cup");
  if (!usable(address)) return {};
  return expand(tiparm(address, row, column));
}
