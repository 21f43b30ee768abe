#include "files/record_channels.h"

#include <string>

#include "base/break_check.h"
#include "base/error_number.h"
#include "files/channel_state.h"
#include "files/host_errors.h"

using channel_detail::Channel;
using channel_detail::channels;
using channel_detail::open_channel;
using record_channels_detail::kMaxRecordOffset;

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
  const std::int64_t offset =
      (static_cast<std::int64_t>(record) - 1) * channel.length;
  if (offset > kMaxRecordOffset) refuse_far_record(channel, record, where);
  return offset;
}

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

}  // namespace

void seek_record(int number, std::int32_t position) {
  check_break();
  constexpr const char* kWhere = "seek_record";
  if (position < 1) raise_error(error::kBadRecordNumber, kWhere);
  Channel& channel = open_channel(number, kWhere);
  switch (channel.mode) {
    case kModeRandom:
      channel_detail::seek_to(channel, record_offset(channel, position, kWhere), kWhere);
      channel.current_record = position;
      channel.at_end = false;
      return;
    case kModeOutput:
      channel_detail::write_out(number, false, kWhere);
      channel_detail::seek_to(*channels[number], position - 1, kWhere);
      return;
    default:
      channel.used = channel.next = 0;
      channel_detail::seek_to(channel, position - 1, kWhere);
      return;
  }
}

void record_channels_detail::refuse_put(int number, std::int32_t record, std::size_t text_size) {
  constexpr const char* kWhere = "put_record";
  const Channel& channel = record_channel(number, record, kWhere);
  if (text_size + 2 > static_cast<std::size_t>(channel.length)) {
    refuse_record_size(channel, text_size + 2, kWhere);
  }
  refuse_far_record(channel, record, kWhere);
}

void record_channels_detail::refuse_get(int number, std::int32_t record) {
  constexpr const char* kWhere = "get_record";
  const Channel& channel = record_channel(number, record, kWhere);
  if (channel.length < 2) refuse_record_size(channel, 2, kWhere);
  refuse_far_record(channel, record, kWhere);
}

void record_channels_detail::fail_record_seek(int number, off_t result, const char* where) {
  const int failure = static_cast<int>(-result);
  raise_error(seek_error(failure), where,
              failure_cause("positioning in", channels[number]->dos_name, failure));
}

void record_channels_detail::fail_record_read(int number, ssize_t result, const char* where) {
  const int failure = static_cast<int>(-result);
  raise_error(transfer_error(failure), where,
              failure_cause("reading", channels[number]->dos_name, failure));
}

void record_channels_detail::fail_record_length(int number, std::size_t size, const char* where) {
  refuse_record_size(*channels[number], size + 2, where);
}

void record_channels_detail::fail_record_write(int number, ssize_t result) {
  channel_detail::fail_write(number, result, false, "put_record");
}

void record_channels_detail::resize_record_text(std::string& text, std::size_t size) {
  text.resize(size);
}
