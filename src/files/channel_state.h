// What an open channel holds, and the steps the channel files share
// (channel_table.cpp, line_channels.cpp, record_channels.cpp,
// file_deletion.cpp). Nothing outside files/ includes it.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "base/error_number.h"
#include "files/channel_table.h"
#include "files/line_channels.h"
#include "files/record_channels.h"

namespace channel_detail {

// The descriptor, the length, at_end and the current record are in the
// ChannelState (files/record_channels.h), the line buffer and the place in
// it in the LineState (files/line_channels.h).
struct Channel : line_channels_detail::LineState {
  int mode = 0;
  std::string dos_name;
};

// The table (channel_table.cpp): an open channel n is channels[n].
extern std::array<std::unique_ptr<Channel>, kLastChannel + 1> channels;

// Channel `number`, or 52 when it is no channel or not open. Inline: every
// line transfer looks its channel up.
inline Channel& open_channel(int number, const char* where) {
  if (number < kFirstChannel || number > kLastChannel || !channels[number]) {
    raise_error(error::kBadFileNumber, where);
  }
  return *channels[number];
}

// Frees channel `number`.
void free_channel(int number);

// Closes the descriptor, ignoring its result, and frees the channel: used
// when the channel must not outlive a failure.
void drop_channel(int number);

// True when `dos_name` is open on any channel.
bool is_open_anywhere(const std::string& dos_name);

// Raises the number of a failed write (`result` < 0) or of a short one. A
// full disk frees the channel first; so does any failure when `closing`.
[[noreturn]] void fail_write(int number, ssize_t result, bool closing, const char* where);

// Positions the channel's file at byte `offset`; 63 for an offset the
// system refuses, else the number of the host's failure.
void seek_to(Channel& channel, std::int64_t offset, const char* where);

// Writes out an output channel's buffer, cutting the file first when the
// truncate-pending flag is still set (line_channels.cpp).
void write_out(int number, bool closing, const char* where);

}  // namespace channel_detail
