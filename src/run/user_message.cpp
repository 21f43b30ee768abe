/*
 * Keeps lines in one shared list, in order of arrival, until tell_held_lines writes them to
 * standard error.
 */
#include "run/user_message.h"

#include <vector>

#include "console/console.h"
#include "console/display.h"

namespace {

std::vector<std::string>& held_lines() {
  static std::vector<std::string> lines;
  return lines;
}

}  // namespace

void tell_user_beside_screen(std::string_view line) {
  if (console_display().is_terminal()) {
    held_lines().emplace_back(line);
  } else {
    tell_user(line);
  }
}

void tell_user_after_screen(std::string_view line) { held_lines().emplace_back(line); }

void tell_held_lines() {
  for (const std::string& line : held_lines()) tell_user(line);
  // Emptied so that a second call does not repeat them.
  held_lines().clear();
}
