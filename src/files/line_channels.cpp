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

namespace {

constexpr char kEndOfFileMark = 0x1A;

// Writes `count` bytes to channel `number` (descriptor `fd`) in one
// transfer. Inline in write_line, which makes one for every full buffer.
[[gnu::always_inline]] inline void write_exactly(int number, int fd, const void* bytes,
                                                 std::size_t count, bool closing, const char* where) {
  const ssize_t written = host_write(fd, bytes, count);
  if (written < 0 || static_cast<std::size_t>(written) != count) {
    fail_write(number, written, closing, where);
  }
}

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

// Raises the failure of a line read on `channel`: out of line, so that the
// refill below stays small.
[[noreturn, gnu::cold, gnu::noinline]] void fail_line_read(const Channel& channel, ssize_t got,
                                                           const char* where) {
  const int failure = static_cast<int>(-got);
  raise_error(transfer_error(failure), where, failure_cause("reading", channel.dos_name, failure));
}

// Refills an input channel's buffer with one read of `length` bytes; false
// when the read moved nothing. Inline in its callers, which the compiler
// did not choose alone: the sequential read makes one for every line.
[[gnu::always_inline]] inline bool refill(Channel& channel, const char* where) {
  const ssize_t got = host_read(channel.fd, channel.buffer.get(), channel.length);
  if (got < 0) fail_line_read(channel, got, where);
  channel.used = static_cast<std::size_t>(got);
  channel.next = 0;
  return got > 0;
}

// write_line for a line that does not fit in the rest of the buffer: its
// bytes and the CR LF go in as they fit, a full buffer written out when a
// further byte arrives. Out of line, like read_line_in_pieces, so that the
// common path around it stays short.
[[gnu::noinline]] void write_line_in_pieces(int number, std::string_view text) {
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
[[gnu::noinline]] void read_line_in_pieces(Channel& channel, std::string& line) {
  constexpr const char* kWhere = "read_line";
  const char* buffer = channel.buffer.get();
  line.clear();
  for (;;) {
    if (channel.next == channel.used) {
      check_break();
      if (!refill(channel, kWhere)) return;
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
    if (channel.next == channel.used && !refill(channel, kWhere)) return;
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
  write_exactly(number, channel.fd, channel.buffer.get(), channel.used, closing, where);
  channel.used = 0;
}

namespace {

// write_line with each of its checks, for every line but the common one
// (see write_line).
[[gnu::noinline]] void write_line_steps(int number, std::string_view text) {
  check_break();
  constexpr const char* kWhere = "write_line";
  Channel& channel = open_channel(number, kWhere);
  if (channel.mode != kModeOutput) raise_error(error::kBadFileMode, kWhere);
  const std::size_t size = static_cast<std::size_t>(channel.length);
  // A full buffer goes out only when a further byte arrives: this line's
  // first (through write_out while the file is still to be cut). A line that
  // then fits in the buffer, as every line of a buffer its own size does, is
  // copied in at once.
  if (channel.used == size) {
    if (channel.truncate_pending) {
      write_out(number, false, kWhere);
    } else {
      write_exactly(number, channel.fd, channel.buffer.get(), size, false, kWhere);
      channel.used = 0;
    }
  }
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

// read_line with each of its checks, for every line but the common one
// (see read_line).
[[gnu::noinline]] void read_line_steps(int number, std::string& line) {
  check_break();
  constexpr const char* kWhere = "read_line";
  Channel& channel = open_channel(number, kWhere);
  if (channel.mode == kModeOutput) raise_error(error::kInputPastEnd, kWhere);
  if (channel.mode != kModeInput) raise_error(error::kBadFileMode, kWhere);
  if (channel.next == channel.used && !refill(channel, kWhere)) {
    raise_error(error::kInputPastEnd, kWhere);
  }
  const char* buffer = channel.buffer.get();
  if (buffer[channel.next] == kEndOfFileMark) {
    raise_error(error::kInputPastEnd, kWhere);
  }
  // The common case, every line the sequential read takes: what is left in
  // the buffer is one line of plain text and its CR LF.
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
  read_line_in_pieces(channel, line);
}

// at_end_of_file with each of its checks, for every test but the common one
// (see at_end_of_file).
[[gnu::noinline]] bool at_end_of_file_steps(int number) {
  check_break();
  constexpr const char* kWhere = "at_end_of_file";
  Channel& channel = open_channel(number, kWhere);
  switch (channel.mode) {
    case kModeRandom:
      return channel.at_end;
    case kModeInput:
      if (channel.next == channel.used && !refill(channel, kWhere)) return true;
      return channel.buffer[channel.next] == kEndOfFileMark;
    default:
      raise_error(error::kBadFileMode, kWhere);
  }
}

// The common cases below take the open channel straight from the table:
// no signal waits (so check_break would do nothing), the channel is open in
// the right mode, and the line or the test needs nothing but the buffer (or,
// for the test, one refill). Anything else goes through the steps above,
// which make every check in its order.

// Channel `number` when it is open in `mode` and no signal waits, else null.
inline Channel* quiet_channel(int number, int mode) {
  if (signal_pending() || number < kFirstChannel || number > kLastChannel) return nullptr;
  Channel* channel = channels[number].get();
  return channel != nullptr && channel->mode == mode ? channel : nullptr;
}

}  // namespace

void write_line(int number, std::string_view text) {
  // A line that fits in the buffer, after a full one is written out (the
  // sequential write's lines each fill it) once the file has been cut.
  if (Channel* channel = quiet_channel(number, kModeOutput); channel != nullptr) {
    const std::size_t size = static_cast<std::size_t>(channel->length);
    if (channel->used == size && !channel->truncate_pending) {
      write_exactly(number, channel->fd, channel->buffer.get(), size, false, "write_line");
      channel->used = 0;
    }
    if (text.size() + 2 > size - channel->used) {
      write_line_steps(number, text);
      return;
    }
    char* at = channel->buffer.get() + channel->used;
    copy_bytes(at, text.data(), text.size());
    at[text.size()] = '\r';
    at[text.size() + 1] = '\n';
    channel->used += text.size() + 2;
    return;
  }
  write_line_steps(number, text);
}

void read_line(int number, std::string& line) {
  // What is left in the buffer is one line of plain text and its CR LF, as
  // long as the line read before: every line the sequential read takes.
  if (Channel* channel = quiet_channel(number, kModeInput); channel != nullptr) {
    const char* begin = channel->buffer.get() + channel->next;
    const std::size_t left = channel->used - channel->next;
    if (left >= 2 && line.size() == left - 2 && begin[left - 2] == '\r' && begin[left - 1] == '\n' &&
        is_plain_text(begin, left - 2)) {
      copy_bytes(line.data(), begin, left - 2);
      channel->next = channel->used;
      return;
    }
  }
  read_line_steps(number, line);
}

bool at_end_of_file(int number) {
  // An input channel: the sequential read refills its buffer here for every
  // line.
  if (Channel* channel = quiet_channel(number, kModeInput); channel != nullptr) {
    if (channel->next == channel->used && !refill(*channel, "at_end_of_file")) return true;
    return channel->buffer[channel->next] == kEndOfFileMark;
  }
  return at_end_of_file_steps(number);
}
