// Record channels: the random-access transfers of fixed-length records. A
// record holds a 2-byte length and its text. put_record and get_record are
// inline: the timed loops make one or two for every record, so their
// common path (the checks, the positioning and the transfers, straight to
// the counted POSIX calls) is written out here, and only their refusals and
// failures are out of line.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/break_check.h"
#include "files/channel_table.h"
#include "files/host_transfers.h"

// Makes record `position` current on a random-access channel (one
// positioning; clears at_end). 63 below 1 or beyond a 32-bit offset. On a
// line channel: output is written out, then the file is positioned at byte
// `position` - 1 (an input channel drops what it had read in).
void seek_record(int channel, std::int32_t position);

// One positioning and two writes: the 2-byte length, then the text (left
// out when empty). 54 unless random access, 63 for a record below 1 or
// beyond a 32-bit offset, 59 for a text longer than the record length - 2,
// 61 (channel freed first) for a short or disk-full write. Begins with
// check_break: a waiting break may close every channel, show "*Break*" and
// end the program.
inline void put_record(int channel, std::int32_t record, std::string_view text);

// One positioning and two reads into `text`, reusing its storage. Bytes
// beyond the end of the file count as 0 and set at_end; no error. Checks
// as put_record, then 59 for a record length below 2. Begins with
// check_break, as put_record.
inline void get_record(int channel, std::int32_t record, std::string& text);

namespace record_channels_detail {

// What the transfers of a channel use: its descriptor and length, and for
// random access the at_end flag and the current record. Every channel holds
// one; random_access[n] points to channel n's while it is open for random
// access and is null otherwise, so that the record transfers reach it
// without a call.
struct ChannelState {
  int fd = -1;
  int length = 0;  // line buffer size, or record length
  bool at_end = false;
  // Wider than a record number, so that the record after 2147483647 has
  // a value.
  std::int64_t current_record = 1;
};
extern ChannelState* random_access[kLastChannel + 1];

inline constexpr std::int64_t kMaxRecordOffset = 0xFFFFFFFF;

// Channel `number`'s state when it is open for random access, else null.
inline ChannelState* random_access_state(int number) {
  return number >= 1 && number <= kLastChannel ? random_access[number] : nullptr;
}

// The refusals before any transfer, raised in the order of the checks: 52
// (not open), 54 (not random access), 63 (a record below 1), 59 (for a put
// a text longer than the record length - 2, for a get a record length below
// 2), 63 (an offset beyond 32 bits).
[[noreturn]] void refuse_put(int number, std::int32_t record, std::size_t text_size);
[[noreturn]] void refuse_get(int number, std::int32_t record);

// The failures of the transfers: a positioning's (63 for an offset the
// system refuses, else the host error's number), a read's, a length read
// that does not fit the record (59), a record write's (61 when short or the
// disk is full, after freeing the channel).
// Each names channel `number`'s file in its cause.
[[noreturn]] void fail_record_seek(int number, off_t result, const char* where);
[[noreturn]] void fail_record_read(int number, ssize_t result, const char* where);
[[noreturn]] void fail_record_length(int number, std::size_t size, const char* where);
[[noreturn]] void fail_record_write(int number, ssize_t result);

// text.resize(size), out of line: a record read resizes its text only when
// the length differs from the last record's, and the resize inline made
// get_record too large to be inlined into the timed loops.
void resize_record_text(std::string& text, std::size_t size);

}  // namespace record_channels_detail

inline void put_record(int channel, std::int32_t record, std::string_view text) {
  check_break();
  using namespace record_channels_detail;
  ChannelState* const state = random_access_state(channel);
  if (state == nullptr || record < 1 || text.size() + 2 > static_cast<std::size_t>(state->length)) {
    refuse_put(channel, record, text.size());
  }
  const std::int64_t offset = (std::int64_t{record} - 1) * state->length;
  if (offset > kMaxRecordOffset) refuse_put(channel, record, text.size());
  if (const off_t at = host_seek(state->fd, offset); at < 0) fail_record_seek(channel, at, "put_record");
  const unsigned char header[2] = {static_cast<unsigned char>(text.size() & 0xFF),
                                   static_cast<unsigned char>(text.size() >> 8)};
  if (const ssize_t written = host_write(state->fd, header, sizeof header);
      written != static_cast<ssize_t>(sizeof header)) {
    fail_record_write(channel, written);
  }
  if (!text.empty()) {
    if (const ssize_t written = host_write(state->fd, text.data(), text.size());
        written < 0 || static_cast<std::size_t>(written) != text.size()) {
      fail_record_write(channel, written);
    }
  }
  state->current_record = std::int64_t{record} + 1;
  state->at_end = false;
}

inline void get_record(int channel, std::int32_t record, std::string& text) {
  check_break();
  using namespace record_channels_detail;
  constexpr const char* kWhere = "get_record";
  ChannelState* const state = random_access_state(channel);
  if (state == nullptr || record < 1 || state->length < 2) refuse_get(channel, record);
  const std::int64_t offset = (std::int64_t{record} - 1) * state->length;
  if (offset > kMaxRecordOffset) refuse_get(channel, record);
  if (const off_t at = host_seek(state->fd, offset); at < 0) fail_record_seek(channel, at, kWhere);
  // Bytes a read does not deliver count as 0 and set at_end.
  bool short_read = false;
  unsigned char header[2] = {0, 0};
  const ssize_t got = host_read(state->fd, header, sizeof header);
  if (got < 0) fail_record_read(channel, got, kWhere);
  if (got < static_cast<ssize_t>(sizeof header)) short_read = true;
  const std::size_t size = header[0] | (static_cast<std::size_t>(header[1]) << 8);
  if (size + 2 > static_cast<std::size_t>(state->length)) {
    state->at_end = short_read;
    fail_record_length(channel, size, kWhere);
  }
  if (text.size() != size) resize_record_text(text, size);
  if (size > 0) {
    const ssize_t read = host_read(state->fd, text.data(), size);
    if (read < 0) fail_record_read(channel, read, kWhere);
    if (static_cast<std::size_t>(read) < size) {
      std::memset(text.data() + read, 0, size - static_cast<std::size_t>(read));
      short_read = true;
    }
  }
  state->at_end = short_read;
  if (!short_read) state->current_record = std::int64_t{record} + 1;
}
