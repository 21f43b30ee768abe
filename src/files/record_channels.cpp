/*
 * Moves fixed-length records between a text and a file by number: a positioning at (record - 1)
 * times the record length, two length bytes, then the text. put_record and get_record test
 * everything up front through the random_access table; only when a test fails do refuse_put or
 * refuse_get go back over the checks one by one, through the channel table, to raise the error
 * that fits. A get ends in read_record_rest and, for a short text, end_short_text, which
 * RecordReader enters too. The at_end flag and current_record live in the ChannelState that both
 * routes share.
 */
#include "files/record_channels.h"

#include <cstring>
#include <string>

#include "base/break_check.h"
#include "base/error_number.h"
#include "files/channel_state.h"
#include "files/host_errors.h"
#include "files/host_transfers.h"

using channel_detail::Channel;
using channel_detail::channels;
using channel_detail::open_channel;
using record_channels_detail::ChannelState;
using record_channels_detail::kMaxRecordOffset;
using record_channels_detail::random_access_state;

// Null entries mean "not open for random access". Entry 0 is never reached through
// random_access_state, which accepts 1 to kLastChannel.
record_channels_detail::ChannelState* record_channels_detail::random_access[kLastChannel + 1] = {};

namespace {

// 63 for `record`, whose offset on `channel` lies beyond 32 bits.
[[noreturn]] void refuse_far_record(const Channel& channel, std::int32_t record,
                                    const char* where) {
  raise_error(error::kBadRecordNumber, where,
              "record " + std::to_string(record) + " of " + channel.dos_name +
                  " would start beyond byte " + std::to_string(kMaxRecordOffset));
}

// Byte offset of `record` on a random-access channel; 63 beyond 32 bits.
std::int64_t record_offset(const Channel& channel, std::int32_t record,
                           const char* where) {
  // Widened before multiplying, since the product can pass 32 bits: record 2147483647 of length
  // 128 gives 274877906688, which the next test refuses. Record 3 of length 128 starts at byte
  // 256.
  const std::int64_t offset =
      (static_cast<std::int64_t>(record) - 1) * channel.length;
  if (offset > kMaxRecordOffset) refuse_far_record(channel, record, where);
  return offset;
}

// The mode is tested before the number, so a bad record number on a channel of another mode is
// reported as a bad mode.
Channel& record_channel(int number, std::int32_t record, const char* where) {
  Channel& channel = open_channel(number, where);
  if (channel.mode != kModeRandom) raise_error(error::kBadFileMode, where);
  if (record < 1) {
    raise_error(error::kBadRecordNumber, where,
                "record number " + std::to_string(record) + " of " + channel.dos_name +
                    " (records count from 1)");
  }
  return channel;
}

// 59: a record of `size` bytes (its two length bytes and its text) does
// not fit the channel's record length.
[[noreturn]] void refuse_record_size(const Channel& channel, std::size_t size,
                                     const char* where) {
  raise_error(error::kBadRecordLength, where,
              "a record of " + std::to_string(size) + " bytes in " + channel.dos_name +
                  " does not fit its record length of " + std::to_string(channel.length));
}

// The refusals before any transfer, raised in the order of the checks: 52
// (not open), 54 (not random access), 63 (a record below 1), 59 (for a put
// a text longer than the record length - 2, for a get a record length below
// 2), 63 (an offset beyond 32 bits).
[[noreturn]] void refuse_put(int number, std::int32_t record, std::size_t text_size) {
  constexpr const char* kWhere = "put_record";
  const Channel& channel = record_channel(number, record, kWhere);
  if (text_size + 2 > static_cast<std::size_t>(channel.length)) {
    refuse_record_size(channel, text_size + 2, kWhere);
  }
  // Whatever passed the checks above can only have failed on its offset, so this call needs no
  // test. It holds only while these checks match those of put_record.
  refuse_far_record(channel, record, kWhere);
}

[[noreturn]] void refuse_get(int number, std::int32_t record) {
  constexpr const char* kWhere = "get_record";
  const Channel& channel = record_channel(number, record, kWhere);
  // Two bytes is the smallest record, the length of an empty text, so that is the size reported.
  if (channel.length < 2) refuse_record_size(channel, 2, kWhere);
  refuse_far_record(channel, record, kWhere);
}

[[noreturn]] void fail_record_read(int number, ssize_t result) {
  // A failed transfer gives its error number negated: -5 stands for error 5.
  const int failure = static_cast<int>(-result);
  raise_error(transfer_error(failure), "get_record",
              failure_cause("reading", channels[number]->dos_name, failure));
}

}  // namespace

void seek_record(int number, std::int32_t position) {
  check_break();
  constexpr const char* kWhere = "seek_record";
  // Tested before the channel is looked up, so a position below 1 raises this error even for a
  // channel that is not open.
  if (position < 1) raise_error(error::kBadRecordNumber, kWhere);
  Channel& channel = open_channel(number, kWhere);
  switch (channel.mode) {
    case kModeRandom:
      // The offset is worked out and checked before the file moves, so a refused position leaves
      // the channel as it was.
      channel_detail::seek_to(channel, record_offset(channel, position, kWhere), kWhere);
      channel.current_record = position;
      channel.at_end = false;
      return;
    case kModeOutput:
      // The buffered output belongs at the old position, so it must go out before the file moves.
      // Position 1 is byte 0.
      channel_detail::write_out(number, false, kWhere);
      channel_detail::seek_to(*channels[number], position - 1, kWhere);
      return;
    default:
      // Emptying the buffer makes the next read start at the new position instead of using up
      // bytes read from the old one.
      channel.used = channel.next = 0;
      channel_detail::seek_to(channel, position - 1, kWhere);
      return;
  }
}

void record_channels_detail::fail_record_seek(int number, off_t result, const char* where) {
  const int failure = static_cast<int>(-result);
  raise_error(seek_error(failure), where,
              failure_cause("positioning in", channels[number]->dos_name, failure));
}

void record_channels_detail::fail_record_write(int number, ssize_t result) {
  channel_detail::fail_write(number, result, false, "put_record");
}

void put_record(int channel, std::int32_t record, std::string_view text) {
  check_break();
  ChannelState* const state = random_access_state(channel);
  // The null test comes first because the last one reads through state. With a record length of
  // 128, a text of 126 bytes fits and one of 127 is refused. refuse_put does not return, so state
  // is usable below.
  if (state == nullptr || record < 1 || text.size() + 2 > static_cast<std::size_t>(state->length)) {
    refuse_put(channel, record, text.size());
  }
  const std::int64_t offset = (std::int64_t{record} - 1) * state->length;
  // With length 128 the last record taken is 33554432, at byte 4294967168; the next would start at
  // 4294967296, one past the limit.
  if (offset > kMaxRecordOffset) refuse_put(channel, record, text.size());
  if (const off_t at = host_seek(state->fd, offset); at < 0) {
    record_channels_detail::fail_record_seek(channel, at, "put_record");
  }
  // Low byte first: a text of 300 bytes gives 44 and 1.
  const unsigned char header[2] = {static_cast<unsigned char>(text.size() & 0xFF),
                                   static_cast<unsigned char>(text.size() >> 8)};
  if (const ssize_t written = host_write(state->fd, header, sizeof header);
      written != static_cast<ssize_t>(sizeof header)) {
    record_channels_detail::fail_record_write(channel, written);
  }
  // The text lands right behind the length because the first write moved the file on by two bytes.
  // The rest of the record is not written, so whatever the file held there stays.
  if (!text.empty()) {
    if (const ssize_t written = host_write(state->fd, text.data(), text.size());
        written < 0 || static_cast<std::size_t>(written) != text.size()) {
      record_channels_detail::fail_record_write(channel, written);
    }
  }
  // Reached only once both writes were complete.
  state->current_record = std::int64_t{record} + 1;
  state->at_end = false;
}

void get_record(int channel, std::int32_t record, std::string& text) {
  check_break();
  ChannelState* const state = random_access_state(channel);
  if (state == nullptr || record < 1 || state->length < 2) refuse_get(channel, record);
  const std::int64_t offset = (std::int64_t{record} - 1) * state->length;
  if (offset > kMaxRecordOffset) refuse_get(channel, record);
  if (const off_t at = host_seek(state->fd, offset); at < 0) {
    record_channels_detail::fail_record_seek(channel, at, "get_record");
  }
  // Bytes a read does not deliver count as 0.
  unsigned char header[2] = {0, 0};
  const ssize_t got = host_read(state->fd, header, sizeof header);
  // At the end of the file got is 0 and the header stays 0, so the record comes back as an empty
  // text with at_end set.
  record_channels_detail::read_record_rest(channel, *state, record, got, header, text);
}

void record_channels_detail::read_record_rest(int number, ChannelState& state,
                                              std::int32_t record, ssize_t got,
                                              const unsigned char (&header)[2],
                                              std::string& text) {
  if (got < 0) fail_record_read(number, got);
  const bool short_header = got < static_cast<ssize_t>(sizeof header);
  const std::size_t size = header[0] | (static_cast<std::size_t>(header[1]) << 8);
  // The length comes from the file and may be anything up to 65535. Checking it before the resize
  // keeps the read from running into the next record; at_end is set first because the refusal does
  // not return.
  if (size + 2 > static_cast<std::size_t>(state.length)) {
    state.at_end = short_header;
    refuse_record_size(*channels[number], size + 2, "get_record");
  }
  if (text.size() != size) text.resize(size);
  if (size > 0) {
    const ssize_t read = host_read(state.fd, text.data(), size);
    // A negative result turns into a huge unsigned value, so this one test catches both a failed
    // and a short read.
    if (static_cast<std::size_t>(read) != size) {
      end_short_text(number, state, read, text);
      return;
    }
  }
  // A short header counts as the end of the file even if the text read after it was full, and
  // current_record then stays where it was.
  state.at_end = short_header;
  if (!short_header) state.current_record = std::int64_t{record} + 1;
}

void record_channels_detail::end_short_text(int number, ChannelState& state, ssize_t read,
                                            std::string& text) {
  if (read < 0) fail_record_read(number, read);
  const auto delivered = static_cast<std::size_t>(read);
  // The text may still hold bytes of an earlier record. If 3 of 10 bytes arrived, bytes 3 to 9 are
  // cleared and the text keeps its size of 10.
  std::memset(text.data() + delivered, 0, text.size() - delivered);
  state.at_end = true;
}
