// The help that --help prints on standard output: the switches, every "--"
// option, the drive variables and the exit statuses, in plain text.
#pragma once

#include <string>

// The whole help text, each line ending in "\n".
std::string plain_help();
