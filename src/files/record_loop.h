// The record transfers of a timed loop: a pass's writes of one text, or its
// reads into one text, on a random-access channel. What cannot change while
// the channel stays open (that it is open for random access, its record
// length, the text's fit, the counted POSIX host plugged in) is looked at
// when the writer or reader is made and again after every record that took
// the full path, so that a record costs no more than its offset, its three
// counted calls and the tests of their results. A waiting signal, a record
// number below 1 or one whose offset or number does not fit 32 bits, or a
// channel that is not as the common path needs, sends the record through
// put_record or get_record, with their checks, refusals and check_break.
//
// A pass makes them once its channel is open and uses them while it stays
// open; after an error raised from either, neither is used again (the run
// ends). The break action that check_break runs either ends the program or
// returns with every channel as it was. Both are inline and pass no address
// of their own on: in a loop they live in registers or in the loop's frame.
#pragma once

#include <sys/types.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/break_check.h"
#include "files/counted_transfers.h"
#include "files/file_host.h"
#include "files/record_channels.h"

namespace record_loop_detail {

// What the common path keeps of a channel, from the last look at it.
struct CommonPath {
  int channel;
  record_channels_detail::ChannelState* state = nullptr;
  int fd = -1;
  std::int64_t length = 0;
  // The records from 1 up to this one are taken: their numbers and offsets
  // fit 32 bits. 0: every record takes the full path.
  std::uint64_t last_record = 0;

  // Looks at the channel for records of `text_size` bytes of text: the
  // common path takes them when it is open for random access with the
  // counted POSIX transfers plugged in and the text fits its records.
  void look(std::size_t text_size) {
    state = file_host_detail::counted_posix ? record_channels_detail::random_access_state(channel)
                                            : nullptr;
    last_record = 0;
    if (state == nullptr || text_size + 2 > static_cast<std::size_t>(state->length)) return;
    fd = state->fd;
    length = state->length;
    const auto fitting = static_cast<std::uint64_t>(record_channels_detail::kMaxRecordOffset) /
                             static_cast<std::uint64_t>(length) + 1;
    last_record = std::min<std::uint64_t>(fitting, INT32_MAX);
  }

  // Positions the file at record `record` and gives true, when the common
  // path takes it and no signal waits; else false, with nothing done.
  bool seek(std::int64_t record, const char* where) {
    if (signal_pending() || static_cast<std::uint64_t>(record - 1) >= last_record) [[unlikely]] {
      return false;
    }
    if (const off_t at = posix_seek(fd, (record - 1) * length); at < 0) {
      record_channels_detail::fail_record_seek(channel, at, where);
    }
    return true;
  }
};

}  // namespace record_loop_detail

// Writes of `text` as records of one channel.
class RecordWriter {
 public:
  // `text` is kept as it is (its storage too) while the writer is used.
  RecordWriter(int channel, std::string_view text) : path_{channel}, text_(text) {
    path_.look(text_.size());
  }

  // Writes the text as record `record` as put_record would, when the
  // common path can; false, with nothing done, when it cannot: put() then
  // makes the record.
  bool try_put(std::int64_t record) {
    using record_channels_detail::fail_record_write;
    if (!path_.seek(record, "put_record")) return false;
    const std::size_t size = text_.size();
    const unsigned char header[2] = {static_cast<unsigned char>(size & 0xFF),
                                     static_cast<unsigned char>(size >> 8)};
    if (const ssize_t written = posix_write(path_.fd, header, sizeof header);
        written != static_cast<ssize_t>(sizeof header)) {
      fail_record_write(path_.channel, written);
    }
    if (size > 0) {
      if (const ssize_t written = posix_write(path_.fd, text_.data(), size);
          static_cast<std::size_t>(written) != size) {
        fail_record_write(path_.channel, written);
      }
    }
    path_.state->current_record = record + 1;
    path_.state->at_end = false;
    return true;
  }

  // put_record of the text as record `record`, then the look at the
  // channel again for the records after it.
  void put(std::int32_t record) {
    put_record(path_.channel, record, text_);
    path_.look(text_.size());
  }

 private:
  record_loop_detail::CommonPath path_;
  std::string_view text_;
};

// Reads of records of one channel into one text.
class RecordReader {
 public:
  // `text` is left to the reader while it is used: nothing else changes it.
  RecordReader(int channel, std::string& text) : path_{channel}, text_(text) { look(); }

  // Reads record `record` into the text as get_record would, when the
  // common path can; false, with nothing done, when it cannot: get() then
  // reads the record. A length that differs from the text's size, or a read
  // that comes short, ends as get_record ends it.
  bool try_get(std::int64_t record) {
    using namespace record_channels_detail;
    if (!path_.seek(record, "get_record")) return false;
    unsigned char header[2] = {0, 0};
    const ssize_t got = posix_read(path_.fd, header, sizeof header);
    const std::size_t size = header[0] | (static_cast<std::size_t>(header[1]) << 8);
    if (got != static_cast<ssize_t>(sizeof header) || size != size_) [[unlikely]] {
      read_record_rest(path_.channel, *path_.state, static_cast<std::int32_t>(record), got, header,
                       text_);
      look();
      return true;
    }
    if (size > 0) {
      if (const ssize_t read = posix_read(path_.fd, data_, size);
          static_cast<std::size_t>(read) != size) {
        end_short_text(path_.channel, *path_.state, read, text_);
        return true;
      }
    }
    path_.state->current_record = record + 1;
    path_.state->at_end = false;
    return true;
  }

  // get_record of record `record` into the text, then the look at the
  // channel again for the records after it.
  void get(std::int32_t record) {
    get_record(path_.channel, record, text_);
    look();
  }

 private:
  record_loop_detail::CommonPath path_;
  std::string& text_;
  // The text's size and storage: a record of this length is read straight
  // into it. The size fits the record length.
  std::size_t size_ = 0;
  char* data_ = nullptr;

  void look() {
    path_.look(text_.size());
    size_ = text_.size();
    data_ = text_.data();
  }
};
