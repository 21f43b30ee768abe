// The one test file on channel 1, as the tests use it: a line file written
// and read in lines of `record_length` bytes, and a record file of
// `record_length`-byte records. Thin wrappers over the file services; every
// failure raises its RunError.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <utility>

#include "files/channel_table.h"
#include "files/file_deletion.h"
#include "files/line_channels.h"
#include "files/own_files.h"
#include "files/record_channels.h"
#include "files/record_loop.h"
#include "workload/run_settings.h"

inline constexpr int kTestFileChannel = 1;

// `record_length` as the 16-bit length of every open: nearest whole number,
// halves to even. Raises 6 (Overflow) outside -32768 to 32767 or for NaN.
std::int16_t test_record_length(const RunSettings& settings);

// A loop counter as a record number: nearest whole number, halves to even.
// Raises 6 (Overflow) outside the 32-bit range or for NaN. Inline, as every
// record of the timed loops goes through it: a whole counter in range, as
// every counter of a whole count is, stays as it is.
inline std::int32_t test_record_number(double counter);
// A whole counter as a record number: 6 (Overflow) outside the 32-bit
// range.
template <std::integral Whole>
inline std::int32_t test_record_number(Whole counter);

// The one text that receives every line and record read. Its storage is
// kept from read to read; nothing looks at its content.
std::string& read_buffer();

// Removes a file left at `test_file_name` by an earlier run (see
// remove_leftover_file, files/file_deletion.h).
void remove_leftover_test_file(const RunSettings& settings);

// Opens `test_file_name` on channel 1 with length test_record_length().
// Output creates a missing file and empties an existing one at its first
// write (or close); random access creates a missing file. A length of 0 or
// less, -1 included, raises 5 and opens nothing.
void open_test_file_for_output(const RunSettings& settings);
void open_test_file_for_input(const RunSettings& settings);
void open_test_file_for_random(const RunSettings& settings);

// Appends `sample_record`, CR and LF to the line file.
inline void write_test_line(const RunSettings& settings) {
  write_line(kTestFileChannel, settings.sample_record);
}

// Reads the next line into `read_buffer`, reusing its storage.
inline void read_test_line(std::string& read_buffer) {
  read_line(kTestFileChannel, read_buffer);
}

// End-of-file test on channel 1 (line or record form).
inline bool test_file_at_end() { return at_end_of_file(kTestFileChannel); }

// The file's length in bytes; pending line output is written first.
std::int64_t test_file_size();

// Makes record 1 current: one positioning to offset 0.
void position_test_file_at_first_record();

// The writes of `sample_record` and the reads into `read_buffer` of one
// pass's loop, made once the file is open for random access.
inline RecordWriter test_record_writer(const RunSettings& settings) {
  return RecordWriter(kTestFileChannel, settings.sample_record);
}
inline RecordReader test_record_reader() { return RecordReader(kTestFileChannel, read_buffer()); }

// Writes `sample_record` as record `counter` (rounded as
// test_record_number): one positioning, a 2-byte length, the text.
inline void write_test_record(RecordWriter& records, double counter);
template <std::integral Whole>
inline void write_test_record(RecordWriter& records, Whole counter);

// Reads record `counter` into `read_buffer`, reusing its storage.
inline void read_test_record(RecordReader& records, double counter);
template <std::integral Whole>
inline void read_test_record(RecordReader& records, Whole counter);

// Closes the test file if it is open; no effect otherwise.
void close_test_file();

// Deletes `test_file_name`.
void delete_test_file(const RunSettings& settings);

// Deletes the test file this run made, when it is still at its name;
// raises nothing (files/own_files.h).
inline void remove_partial_test_file() { remove_made_file(); }

// test_record_number for a counter that is not a whole number in range.
std::int32_t rounded_record_number(double counter);
[[noreturn]] void refuse_record_number();  // 6

inline std::int32_t test_record_number(double counter) {
  if (counter >= -2147483648.0 && counter <= 2147483647.0) {
    const auto truncated = static_cast<std::int32_t>(counter);
    if (static_cast<double>(truncated) == counter) return truncated;
  }
  return rounded_record_number(counter);
}

template <std::integral Whole>
inline std::int32_t test_record_number(Whole counter) {
  if (!std::in_range<std::int32_t>(counter)) refuse_record_number();
  return static_cast<std::int32_t>(counter);
}

// A whole counter goes to the common path as it is: the numbers it takes
// are record numbers, and any other takes the full path, whose conversion
// raises 6 where it does not fit.
template <std::integral Whole>
inline void write_test_record(RecordWriter& records, Whole counter) {
  if (!records.try_put(counter)) records.put(test_record_number(counter));
}

template <std::integral Whole>
inline void read_test_record(RecordReader& records, Whole counter) {
  if (!records.try_get(counter)) records.get(test_record_number(counter));
}

inline void write_test_record(RecordWriter& records, double counter) {
  const std::int32_t record = test_record_number(counter);
  if (!records.try_put(record)) records.put(record);
}

inline void read_test_record(RecordReader& records, double counter) {
  const std::int32_t record = test_record_number(counter);
  if (!records.try_get(record)) records.get(record);
}
