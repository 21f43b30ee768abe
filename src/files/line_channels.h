// Line channels: text lines ended by CR LF through a buffer of the
// channel's length, written on output channels and read on input channels,
// and the end-of-file test. Each begins with check_break, as every channel
// operation does (files/channel_table.h).
//
// write_line, read_line and at_end_of_file are inline: the sequential
// passes make one or two for every line, so their common path (no signal
// waiting, the channel open in its mode, the line within its buffer) is
// written out here, straight to the counted POSIX calls. Everything else
// takes the out-of-line steps, which make every check in its order.
#pragma once

#include <sys/types.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "base/break_check.h"
#include "base/byte_runs.h"
#include "files/channel_table.h"
#include "files/host_transfers.h"
#include "files/record_channels.h"

// Appends `text`, CR and LF to an output channel's line buffer; a full
// buffer is written in one transfer when a further byte arrives. A short or
// disk-full write frees the channel, then raises 61. Other modes: 54.
inline void write_line(int channel, std::string_view text);

// The longest line read_line hands back: the longest text the program
// keeps, as long as the longest line or record it writes.
inline constexpr std::size_t kLongestLine = 32767;

// Reads the next line (without its CR LF) into `line`, reusing its storage;
// refills take one read of the buffer length, each after a check_break.
// Bytes 0 are dropped, 0x1A ends the file. 62 at the end of the file or on
// an output channel; 14 (Out of string space) for a line longer than
// kLongestLine.
inline void read_line(int channel, std::string& line);

// Input channel: no byte left or the next is 0x1A. Random channel: at_end.
// Output channel: 54.
inline bool at_end_of_file(int channel);

namespace line_channels_detail {

// What the line transfers use beside the descriptor and the length: the
// buffer and the place in it. Every channel holds one; line_output[n] and
// line_input[n] point to channel n's while it is open for output or input
// and are null otherwise, so that the common paths reach it without a call.
struct LineState : record_channels_detail::ChannelState {
  std::unique_ptr<char[]> buffer;  // `length` bytes
  std::size_t used = 0;  // output: bytes buffered; input: bytes read in
  std::size_t next = 0;  // input: next byte to hand out
  bool truncate_pending = false;
};
extern LineState* line_output[kLastChannel + 1];
extern LineState* line_input[kLastChannel + 1];

inline constexpr char kEndOfFileMark = 0x1A;

// True when the two bytes at `at` are CR LF: one 16-bit comparison.
inline bool is_line_end(const char* at) {
  constexpr char kLineEnd[2] = {'\r', '\n'};
  std::uint16_t bytes;
  std::memcpy(&bytes, at, 2);
  return bytes == std::bit_cast<std::uint16_t>(kLineEnd);
}

// Channel `number`'s state from `table` when it is open in its mode and no
// signal waits (so check_break would do nothing), else null.
inline LineState* quiet_line_state(LineState* const (&table)[kLastChannel + 1], int number) {
  if (signal_pending() || number < kFirstChannel || number > kLastChannel) return nullptr;
  return table[number];
}

// The operations with each of their checks, for everything but the common
// paths below.
void write_line_steps(int number, std::string_view text);
void read_line_steps(int number, std::string& line);
bool at_end_of_file_steps(int number);

// The failure of a line write (as fail_write: 61 for a short or disk-full
// one, after freeing the channel) and of a refill, on channel `number`.
[[noreturn]] void fail_line_write(int number, ssize_t written);
[[noreturn]] void fail_line_read(int number, ssize_t got, const char* where);

// Refills an input channel's buffer with one read of its length; false
// when the read moved nothing.
inline bool refill(LineState& state, int number, const char* where) {
  const ssize_t got = host_read(state.fd, state.buffer.get(), static_cast<std::size_t>(state.length));
  if (got < 0) [[unlikely]] fail_line_read(number, got, where);
  state.used = static_cast<std::size_t>(got);
  state.next = 0;
  return got > 0;
}

}  // namespace line_channels_detail

inline void write_line(int channel, std::string_view text) {
  using namespace line_channels_detail;
  // A line that fits in the buffer, after a full one is written out (the
  // sequential write's lines each fill it) once the file has been cut.
  LineState* const state = quiet_line_state(line_output, channel);
  if (state == nullptr) [[unlikely]] return write_line_steps(channel, text);
  // The length and the buffer are read again after the write rather than
  // kept across it, which would cost more.
  if (state->used == static_cast<std::size_t>(state->length) && !state->truncate_pending) {
    const std::size_t size = state->used;
    const ssize_t written = host_write(state->fd, state->buffer.get(), size);
    if (written != static_cast<ssize_t>(size)) [[unlikely]] fail_line_write(channel, written);
    state->used = 0;
  }
  if (text.size() + 2 > static_cast<std::size_t>(state->length) - state->used) [[unlikely]] {
    return write_line_steps(channel, text);
  }
  char* const at = state->buffer.get() + state->used;
  copy_bytes(at, text.data(), text.size());
  at[text.size()] = '\r';
  at[text.size() + 1] = '\n';
  state->used += text.size() + 2;
}

inline void read_line(int channel, std::string& line) {
  using namespace line_channels_detail;
  // What is left in the buffer is one line of plain text and its CR LF, as
  // long as the line read before: every line the sequential read takes.
  if (LineState* const state = quiet_line_state(line_input, channel); state != nullptr) [[likely]] {
    const char* const begin = state->buffer.get() + state->next;
    const std::size_t left = state->used - state->next;
    if (line.size() + 2 == left && is_line_end(begin + line.size()) &&
        copy_if_plain(line.data(), begin, line.size())) {
      state->next = state->used;
      return;
    }
  }
  read_line_steps(channel, line);
}

inline bool at_end_of_file(int channel) {
  using namespace line_channels_detail;
  // An input channel: the sequential read refills its buffer here for every
  // line.
  LineState* const state = quiet_line_state(line_input, channel);
  if (state == nullptr) [[unlikely]] return at_end_of_file_steps(channel);
  if (state->next == state->used && !refill(*state, channel, "at_end_of_file")) return true;
  return state->buffer[state->next] == kEndOfFileMark;
}
