// The three standard descriptors, made sure of before anything else opens
// a file.
#pragma once

// Opens /dev/null on each of standard input, output and error that the
// caller left closed (`vn >&-`), so that no file the program opens later
// takes its number: the screen's output would otherwise go into the test
// file, and key reads come from it.
void open_closed_standard_streams();
