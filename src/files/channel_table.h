// Numbered file channels over the host file system: the table of channels
// 1 to 255, the open of a channel in any mode, and what any open channel
// answers. Line channels (files/line_channels.h) and record channels
// (files/record_channels.h) do the transfers; files/file_deletion.h deletes.
//
// Every failure raises a RunError; nothing returns an error code. Any
// operation on a channel that is not open raises 52. Each transfer is one
// host call, with no cache or read-ahead in between: these calls are the
// workload the program times. Every operation begins with check_break
// (base/break_check.h): a waiting break may close every channel, show
// "*Break*" and end the program before it.
#pragma once

#include <cstdint>
#include <string_view>

inline constexpr int kModeInput = 1;
inline constexpr int kModeOutput = 2;
inline constexpr int kModeRandom = 4;

inline constexpr int kFirstChannel = 1;
inline constexpr int kLastChannel = 255;

// The length of an open that gives none.
inline constexpr int kLengthNotGiven = -1;

// Opens `name` on `channel` (1 to 255) in mode 1, 2 or 4 with the buffer or
// record length `length` (kLengthNotGiven: 128 for records, 512 for lines;
// 0, below -1 or above 32767: 5). Output and random access create a missing
// file, exclusively and readable and writable by the user alone; output
// empties the file at its first buffer write or its close. Opens only a
// file the program may use (files/own_files.h): anything but a regular file
// at the name is refused (75), another user's file or one with a second
// name (70), without waiting for it or changing it: a symbolic link is not
// followed, a FIFO, a socket or a directory is left as it is. Checks in
// this order: the name (64), the channel (52, then 55 when open), the mode
// (54), the length (5), for output the file open on another channel (55);
// only then the drive (76 when unmapped or its directory is missing) and
// the host file.
void open_file(std::string_view name, int channel, int length, int mode);

// Writes out pending line output and closes every open channel. A channel
// whose write-out or close fails is freed before the error is raised.
void close_all_files();

// The file's length in bytes (fstat; the position is untouched); an output
// channel's buffer is written first.
std::int64_t file_length(int channel);

// Closes every channel and has the system write out the buffers of every
// mapped drive's file system.
void disk_reset();
