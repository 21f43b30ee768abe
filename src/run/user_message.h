// The program's own lines on standard error, outside the screen: bad
// options, reports that cannot be written.
#pragma once

#include <unistd.h>

#include <string>
#include <string_view>

#include "host/write_fully.h"

// Writes "vn: ", `line` and a line end to standard error.
inline void tell_user(std::string_view line) {
  const std::string text = "vn: " + std::string(line) + "\n";
  write_fully(STDERR_FILENO, text.data(), text.size());
}
