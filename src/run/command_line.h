// The command line: the switches /D:, /N:, /F:, /B, /R, /S and /? read from
// the command tail into the run settings.
#pragma once

#include <string>
#include <string_view>

// The words a user typed after the program name, less the platform's own
// --version and --help, which are noted apart.
struct CommandWords {
  std::string tail;  // the other words joined by single blanks
  bool version = false;
  bool help = false;
};
CommandWords read_command_words(int argc, char** argv);

// Cuts `tail` into pieces at blanks, one per "/", and examines them into the
// run settings; "/?" shows the usage screen, which ends the program. More
// than ten "/" raise 9 before anything is examined.
void parse_command_line(std::string_view tail);

// Applies the defaults (10000 records, 32 bytes) and the 32765 clamp, and
// derives record_length and sample_record.
void settle_run_settings();
