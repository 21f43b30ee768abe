// Reading a whole file into memory: the saved reports a comparison reads.
#pragma once

#include <cstddef>
#include <string>

// The largest file read_whole_file takes: far above any report's size, so
// that a device or a wrong name cannot fill the memory.
inline constexpr std::size_t kWholeFileLimit = std::size_t{256} << 20;

// Reads the file at `path` into `text`. Returns empty, or why it could not
// ("No such file or directory", "Is a directory", "larger than 256 MiB").
std::string read_whole_file(const std::string& path, std::string& text);
