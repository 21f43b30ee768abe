// Numbered file channels over the host file system: line files, record
// files, and the error numbers of their failures. Every failure raises a
// RunError; nothing returns an error code. Any operation on a channel that
// is not open raises 52. Each transfer is one host call, with no cache or
// read-ahead in between: these calls are the workload the program times.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int kModeInput = 1;
inline constexpr int kModeOutput = 2;
inline constexpr int kModeRandom = 4;

// Opens `name` on `channel` (1 to 255) in mode 1, 2 or 4 with the buffer or
// record length `length` (-1: not given, 128 for records, 512 for lines;
// 0, below -1 or above 32767: 5). Output and random access create a missing
// file; output empties the file at its first buffer write or its close.
// Refuses anything but a regular file at the name (75) without waiting for
// it or changing it: a symbolic link is not followed, a FIFO, a socket or a
// directory is left as it is. Checks in this order: the name (64), the
// channel (52, then 55 when open), the mode (54), the length (5), for
// output the file open on another channel (55); only then the drive (76
// when unmapped or its directory is missing) and the host file.
void open_file(std::string_view name, int channel, int length, int mode);

// Writes out pending line output and closes every open channel. A channel
// whose write-out or close fails is freed before the error is raised.
void close_all_files();

// Appends `text`, CR and LF to an output channel's line buffer; a full
// buffer is written in one transfer when a further byte arrives. A short or
// disk-full write frees the channel, then raises 61. Other modes: 54.
void write_line(int channel, std::string_view text);

// Reads the next line (without its CR LF) into `line`, reusing its storage;
// refills take one read of the buffer length. Bytes 0 are dropped, 0x1A
// ends the file. 62 at the end of the file or on an output channel.
void read_line(int channel, std::string& line);

// Input channel: no byte left or the next is 0x1A. Random channel: at_end.
// Output channel: 54.
bool at_end_of_file(int channel);

// The file's length in bytes (fstat; the position is untouched); an output
// channel's buffer is written first.
std::int64_t file_length(int channel);

// Makes record `position` current on a random-access channel (one
// positioning; clears at_end). 63 below 1 or beyond a 32-bit offset.
void seek_record(int channel, std::int32_t position);

// One positioning and two writes: the 2-byte length, then the text (left
// out when empty). 54 unless random access, 63 for a record below 1 or
// beyond a 32-bit offset, 59 for a text longer than the record length - 2,
// 61 (channel freed first) for a short or disk-full write.
void put_record(int channel, std::int32_t record, std::string_view text);

// One positioning and two reads into `text`, reusing its storage. Bytes
// beyond the end of the file count as 0 and set at_end; no error. Checks
// as put_record.
void get_record(int channel, std::int32_t record, std::string& text);

// Deletes the named file, or every file a pattern matches (only names in
// upper-case 8.3 form are seen). Removes a link itself, never its target.
// 53 when nothing matches, 55 for a file open on a channel.
void delete_file(std::string_view name);

// Closes every channel and has the system write out the buffers of every
// mapped drive's file system.
void disk_reset();
