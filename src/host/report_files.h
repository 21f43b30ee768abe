// Report files: checked before the run, written whole after it. The name
// "-" stands for standard output.
#pragma once

#include <string>
#include <string_view>

// Why no report can be written at `path`, as a short phrase ("no directory
// /x", "/x is a directory", "cannot write in /x: Read-only file system"); empty
// when it can.
std::string report_file_problem(const std::string& path);

// Writes `text` to `path` so that a reader sees the earlier file or the new
// one whole, never a part: a temporary file in the same directory, flushed
// to the disk, then renamed over `path`. "-" writes to standard output.
// Returns empty, or why it failed ("No space left on device"); a failed
// write leaves no temporary file behind.
std::string write_report_file(const std::string& path, std::string_view text);
