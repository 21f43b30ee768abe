// Numbered file channels over the host file system: line files, record
// files, and the error numbers of their failures. Every failure raises a
// RunError; nothing returns an error code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int kModeInput = 1;
inline constexpr int kModeOutput = 2;
inline constexpr int kModeRandom = 4;

// Opens `name` on `channel` (1 to 255) in mode 1, 2 or 4 with the buffer or
// record length `length` (-1: not given, 128 for records, 512 for lines).
void open_file(std::string_view name, int channel, int length, int mode);

// Writes out pending line output and closes every open channel.
void close_all_files();

// Appends `text`, CR and LF to an output channel's line buffer.
void write_line(int channel, std::string_view text);

// Reads the next line (without its CR LF) into `line`, reusing its storage.
void read_line(int channel, std::string& line);

// Input channel: no byte left or the next is 0x1A. Random channel: at_end.
bool at_end_of_file(int channel);

// The file's length in bytes; an output channel's buffer is written first.
std::int64_t file_length(int channel);

// Makes record `position` current on a random-access channel.
void seek_record(int channel, std::int32_t position);

// One positioning and two writes: the 2-byte length, then the text.
void put_record(int channel, std::int32_t record, std::string_view text);

// One positioning and two reads into `text`, reusing its storage.
void get_record(int channel, std::int32_t record, std::string& text);

// Deletes the named file, or every file a pattern matches.
void delete_file(std::string_view name);

// Closes every channel and has the system write out the buffers of every
// mapped drive.
void disk_reset();
