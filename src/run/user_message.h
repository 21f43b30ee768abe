// The program's own lines outside the screen: bad options, reports that
// cannot be written, an output that failed and a drive the run cannot
// guard on standard error; the answers of --help and --version on
// standard output.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "host/write_fully.h"

// Writes "vn: ", `line` and a line end to standard error.
inline void tell_user(std::string_view line) {
  const std::string text = "vn: " + std::string(line) + "\n";
  write_fully(STDERR_FILENO, text.data(), text.size());
}

// "vn: Out of memory" on standard error, with no memory of its own: the
// line of an allocation for the program's own options (the latency
// histograms, a report, a comparison) that failed.
inline void tell_out_of_memory() {
  static constexpr char kLine[] = "vn: Out of memory\n";
  write_fully(STDERR_FILENO, kLine, sizeof kLine - 1);
}

// True when a failure of standard output with `number` (an errno) is one to
// tell: a reader that went (EPIPE) is no failure of the run's, and output
// dropped as a break ended the program (EINTR) is told by the break.
inline bool output_failure_to_tell(int number) {
  return number != 0 && number != EPIPE && number != EINTR;
}

// The line for an output that failed with `number`: standard output, or
// standard error when the screen went there.
inline void tell_output_failure(int number, const char* output = "standard output") {
  tell_user(std::string("could not write ") + output + ": " + std::strerror(number));
}

// Writes `text` to standard output; false, after the line that says why,
// when standard output failed for another reason than a reader gone.
inline bool answer_on_standard_output(std::string_view text) {
  if (write_fully(STDOUT_FILENO, text.data(), text.size())) return true;
  const int failure = errno;
  if (!output_failure_to_tell(failure)) return true;
  tell_output_failure(failure);
  return false;
}

// tell_user while the console is attached: at once, or, when the screen is
// drawn on a terminal (where the line would be lost under the screen), once
// the screen has been given back (tell_held_lines).
void tell_user_beside_screen(std::string_view line);

// tell_user once the console has been given back (tell_held_lines), on a
// terminal and on a stream alike: the line follows all the run's output.
void tell_user_after_screen(std::string_view line);

// Writes the lines tell_user_beside_screen and tell_user_after_screen held
// back; call after the console has been given back.
void tell_held_lines();
