// Record channels: the random-access transfers of fixed-length records. A
// record holds a 2-byte length and its text. put_record and get_record make
// every check on every call; the timed loops go through a RecordWriter or a
// RecordReader (files/record_loop.h), which makes the checks that cannot
// change while the channel stays open once and shares the failures and the
// ends of the transfers declared here.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "files/channel_table.h"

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
void put_record(int channel, std::int32_t record, std::string_view text);

// One positioning and two reads into `text`, reusing its storage. Bytes
// beyond the end of the file count as 0 and set at_end; no error. Checks
// as put_record, then 59 for a record length below 2. Begins with
// check_break, as put_record.
void get_record(int channel, std::int32_t record, std::string& text);

namespace record_channels_detail {

// What the transfers of a channel use: its descriptor and length, and for
// random access the at_end flag and the current record. Every channel holds one; random_access[n]
// points to channel n's while it is open for random access and is null
// otherwise, so that the record transfers reach it without a call.
struct ChannelState {
  int fd = -1;
  int length = 0;  // line buffer size, or record length
  bool at_end = false;
  // The record after the last one moved whole (1 at the open; the record
  // positioned at by seek_record). Nothing in the program reads it: records
  // are always given by number. Wider than a record number, so that the
  // record after 2147483647 has a value.
  std::int64_t current_record = 1;
};
extern ChannelState* random_access[kLastChannel + 1];

inline constexpr std::int64_t kMaxRecordOffset = 0xFFFFFFFF;

// Channel `number`'s state when it is open for random access, else null.
inline ChannelState* random_access_state(int number) {
  return number >= 1 && number <= kLastChannel ? random_access[number] : nullptr;
}

// The failures of the transfers: a positioning's (63 for an offset the
// system refuses, else the host error's number), a record write's (61 when
// short or the disk is full, after freeing the channel). Each names channel
// `number`'s file in its cause.
[[noreturn]] void fail_record_seek(int number, off_t result, const char* where);
[[noreturn]] void fail_record_write(int number, ssize_t result);

// The rest of a record read once its length was read (`got`, that read's
// result, `header` the bytes it delivered or 0): a failed read's error, 59
// for a length that does not fit the record, then the text read into
// `text` (resized when the length differs from its size), the bytes no read
// delivers as 0, and at_end; record `record` + 1 becomes current when the
// whole record was read.
void read_record_rest(int number, ChannelState& state, std::int32_t record, ssize_t got,
                      const unsigned char (&header)[2], std::string& text);

// After a text read that delivered less than all of `text` (`read`, its
// result): a failed read's error, or the bytes it did not deliver as 0 and
// at_end set.
void end_short_text(int number, ChannelState& state, ssize_t read, std::string& text);

}  // namespace record_channels_detail
