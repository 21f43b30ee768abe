// Reading a whole file into memory: the saved reports a comparison reads.
#pragma once

#include <cstddef>
#include <string>

// The largest file read_whole_file takes: above the size of a report of
// a thousand runs (a run keeps its latency's percentiles only; each test's
// timeline, with --timeline, is the one thing that makes it larger), so
// that a device, a wrong name or a made-up file cannot fill the memory.
inline constexpr std::size_t kWholeFileLimit = std::size_t{64} << 20;

// Reads the file at `path` into `text`. Returns empty, or why it could not
// ("No such file or directory", "Is a directory", "larger than 64 MiB",
// "Interrupted system call" when a signal that ends the program cut a
// wait short: a FIFO without a writer, a pipe that says nothing).
std::string read_whole_file(const std::string& path, std::string& text);
