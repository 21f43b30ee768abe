#include "files/line_channels.h"

#include <algorithm>
#include <cstring>

#include "base/break_check.h"
#include "base/byte_runs.h"
#include "base/error_number.h"
#include "files/channel_state.h"
#include "files/file_host.h"
#include "files/host_errors.h"
#include "files/host_transfers.h"

using channel_detail::Channel;
using channel_detail::channels;
using channel_detail::fail_write;
using channel_detail::open_channel;
using channel_detail::write_out;
using line_channels_detail::kEndOfFileMark;
using line_channels_detail::refill;

line_channels_detail::LineState* line_channels_detail::line_output[kLastChannel + 1] = {};
line_channels_detail::LineState* line_channels_detail::line_input[kLastChannel + 1] = {};

namespace {

// The first byte in [begin, end) that ends a run of line text: a carriage
// return, a byte 0 or the end-of-file mark; `end` when there is none. All
// three are below 32, so the bytes before the first control code are passed
// over eight at a time.
const char* find_line_stop(const char* begin, const char* end) {
  const char* at = begin;
  while (end - at >= 8 && is_plain_word(at)) at += 8;
  for (; at < end; ++at) {
    if (*at == '\r' || *at == '\0' || *at == kEndOfFileMark) return at;
  }
  return end;
}

// write_line for a line that does not fit in the rest of the buffer: its
// bytes and the CR LF go in as they fit, a full buffer written out when a
// further byte arrives.
void write_line_in_pieces(int number, std::string_view text) {
  constexpr const char* kWhere = "write_line";
  const auto put = [number](std::string_view bytes) {
    while (!bytes.empty()) {
      Channel& open = *channels[number];
      const std::size_t size = static_cast<std::size_t>(open.length);
      if (open.used == size) write_out(number, false, kWhere);
      const std::size_t room = std::min(size - open.used, bytes.size());
      std::memcpy(open.buffer.get() + open.used, bytes.data(), room);
      open.used += room;
      bytes.remove_prefix(room);
    }
  };
  put(text);
  put("\r\n");
}

// read_line for any line but one that fills the rest of the buffer: runs of
// plain bytes are taken up to the byte that ends them, refilling as needed.
// A break is looked for before every refill, as a line can span any number
// of them (a run of bytes 0, which are dropped, or text without a CR).
void read_line_in_pieces(int number, Channel& channel, std::string& line) {
  constexpr const char* kWhere = "read_line";
  const char* buffer = channel.buffer.get();
  line.clear();
  for (;;) {
    if (channel.next == channel.used) {
      check_break();
      if (!refill(channel, number, kWhere)) return;
    }
    // Copy the run of plain bytes, then handle the byte that ended it.
    const std::size_t end = static_cast<std::size_t>(
        find_line_stop(buffer + channel.next, buffer + channel.used) - buffer);
    if (line.size() + (end - channel.next) > kLongestLine) {
      raise_error(error::kOutOfStringSpace, kWhere,
                  "a line of " + channel.dos_name + " is longer than " +
                      std::to_string(kLongestLine) + " bytes");
    }
    line.append(buffer + channel.next, end - channel.next);
    channel.next = end;
    if (end == channel.used) continue;
    const char stop = buffer[end];
    if (stop == kEndOfFileMark) return;  // left for the end-of-file test
    ++channel.next;
    if (stop == '\0') continue;  // dropped
    // A carriage return ends the line; a line feed right after it goes too.
    if (channel.next == channel.used && !refill(channel, number, kWhere)) return;
    if (buffer[channel.next] == '\n') ++channel.next;
    return;
  }
}

}  // namespace

void channel_detail::write_out(int number, bool closing, const char* where) {
  Channel& channel = *channels[number];
  if (channel.truncate_pending) {
    const int result = file_host().truncate(channel.fd, 0);
    if (result < 0) fail_write(number, result, closing, where);
    channel.truncate_pending = false;
  }
  if (channel.used == 0) return;
  const ssize_t written = host_write(channel.fd, channel.buffer.get(), channel.used);
  if (written < 0 || static_cast<std::size_t>(written) != channel.used) {
    fail_write(number, written, closing, where);
  }
  channel.used = 0;
}

void line_channels_detail::fail_line_write(int number, ssize_t written) {
  fail_write(number, written, false, "write_line");
}

void line_channels_detail::fail_line_read(int number, ssize_t got, const char* where) {
  const int failure = static_cast<int>(-got);
  raise_error(transfer_error(failure), where,
              failure_cause("reading", channels[number]->dos_name, failure));
}

void line_channels_detail::write_line_steps(int number, std::string_view text) {
  check_break();
  constexpr const char* kWhere = "write_line";
  Channel& channel = open_channel(number, kWhere);
  if (channel.mode != kModeOutput) raise_error(error::kBadFileMode, kWhere);
  const std::size_t size = static_cast<std::size_t>(channel.length);
  // A full buffer goes out only when a further byte arrives: this line's
  // first (through write_out while the file is still to be cut). A line that
  // then fits in the buffer, as every line of a buffer its own size does, is
  // copied in at once.
  if (channel.used == size) write_out(number, false, kWhere);
  if (text.size() + 2 <= size - channel.used) {
    char* at = channel.buffer.get() + channel.used;
    copy_bytes(at, text.data(), text.size());
    at[text.size()] = '\r';
    at[text.size() + 1] = '\n';
    channel.used += text.size() + 2;
    return;
  }
  write_line_in_pieces(number, text);
}

void line_channels_detail::read_line_steps(int number, std::string& line) {
  check_break();
  constexpr const char* kWhere = "read_line";
  Channel& channel = open_channel(number, kWhere);
  if (channel.mode == kModeOutput) raise_error(error::kInputPastEnd, kWhere);
  if (channel.mode != kModeInput) raise_error(error::kBadFileMode, kWhere);
  if (channel.next == channel.used && !refill(channel, number, kWhere)) {
    raise_error(error::kInputPastEnd, kWhere);
  }
  const char* buffer = channel.buffer.get();
  if (buffer[channel.next] == kEndOfFileMark) {
    raise_error(error::kInputPastEnd, kWhere);
  }
  // What is left in the buffer is one line of plain text and its CR LF,
  // but of another length than the line before.
  const char* begin = buffer + channel.next;
  const std::size_t left = channel.used - channel.next;
  if (left >= 2 && begin[left - 2] == '\r' && begin[left - 1] == '\n' &&
      is_plain_text(begin, left - 2)) {
    const std::size_t length = left - 2;
    if (line.size() != length) line.resize(length);
    copy_bytes(line.data(), begin, length);
    channel.next = channel.used;
    return;
  }
  read_line_in_pieces(number, channel, line);
}

bool line_channels_detail::at_end_of_file_steps(int number) {
  check_break();
  constexpr const char* kWhere = "at_end_of_file";
  Channel& channel = open_channel(number, kWhere);
  switch (channel.mode) {
    case kModeRandom:
      return channel.at_end;
    case kModeInput:
      if (channel.next == channel.used && !refill(channel, number, kWhere)) return true;
      return channel.buffer[channel.next] == kEndOfFileMark;
    default:
      raise_error(error::kBadFileMode, kWhere);
  }
}
