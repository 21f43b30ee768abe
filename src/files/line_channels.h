// Line channels: text lines ended by CR LF through a buffer of the
// channel's length, written on output channels and read on input channels,
// and the end-of-file test. Each begins with check_break, as every channel
// operation does (files/channel_table.h).
#pragma once

#include <string>
#include <string_view>

// Appends `text`, CR and LF to an output channel's line buffer; a full
// buffer is written in one transfer when a further byte arrives. A short or
// disk-full write frees the channel, then raises 61. Other modes: 54.
void write_line(int channel, std::string_view text);

// The longest line read_line hands back: the longest text the program
// keeps, as long as the longest line or record it writes.
inline constexpr std::size_t kLongestLine = 32767;

// Reads the next line (without its CR LF) into `line`, reusing its storage;
// refills take one read of the buffer length, each after a check_break.
// Bytes 0 are dropped, 0x1A ends the file. 62 at the end of the file or on
// an output channel; 14 (Out of string space) for a line longer than
// kLongestLine.
void read_line(int channel, std::string& line);

// Input channel: no byte left or the next is 0x1A. Random channel: at_end.
// Output channel: 54.
bool at_end_of_file(int channel);
