/*
 * Takes the test file's services through what a run does with them: rounding of lengths and record
 * numbers, then passes of writing, reading, random access and deletion on a scratch drive. No
 * handle is passed for the open file, so each pass must go open, transfer, close, and random
 * transfers need a writer or reader made after the open. Failures are compared as error numbers,
 * and the drive is asked afterwards what is left on it.
 */
#include "workload/bench_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "scratch_drive.h"

namespace {

// Keeps the record two bytes longer than its sample, as 32 gives 34. Sizes of zero or below leave
// the sample empty, since a float of -1 or less has no defined conversion to size_t.
RunSettings settings_for(float sample_size, float record_count) {
  RunSettings settings;
  settings.record_count = record_count;
  settings.sample_size = sample_size;
  settings.record_length = sample_size + 2;
  settings.drive_letter = "C";
  settings.test_file_name = "C:\\test$$vn.spd";
  if (sample_size > 0) {
    settings.sample_record.assign(static_cast<std::size_t>(sample_size), '9');
  }
  return settings;
}

// Lengths must fit 16 bits and record numbers 32, judged after rounding: 32767.5 goes to the even
// 32768 and overflows, while -32768.5 goes to the even -32768 and still fits.
TEST(TestFileNumbers, RoundHalvesToEvenAndOverflow) {
  const struct {
    float record_length;
    int expected;  // -1000000: raises 6
  } lengths[] = {
      {34, 34},         {2.5f, 2},         {3.5f, 4},        {-1, -1},
      {-2.5f, -2},      {32767.4f, 32767}, {32767.5f, -1000000},
      {-32768.5f, -32768}, {-32769, -1000000},
      {std::numeric_limits<float>::quiet_NaN(), -1000000},
      {std::numeric_limits<float>::infinity(), -1000000},
  };
  for (const auto& c : lengths) {
    SCOPED_TRACE(c.record_length);
    RunSettings settings;
    settings.record_length = c.record_length;
    if (c.expected == -1000000) {
      EXPECT_EQ(error_of([&] { test_record_length(settings); }),
                error::kOverflow);
    } else {
      EXPECT_EQ(test_record_length(settings), c.expected);
    }
  }
  EXPECT_EQ(test_record_number(1.5f), 2);
  EXPECT_EQ(test_record_number(2.5f), 2);
  EXPECT_EQ(test_record_number(10000), 10000);
  EXPECT_EQ(test_record_number(-2147483648.0f), -2147483647 - 1);
  // The largest single below 2^31, since singles there lie 128 apart; the next one up is
  // 2147483648 and overflows.
  EXPECT_EQ(test_record_number(2147483520.0f), 2147483520);
  EXPECT_EQ(error_of([] { test_record_number(2147483648.0f); }),
            error::kOverflow);
  // Whole counters, as the stepping loops count.
  EXPECT_EQ(test_record_number(std::int64_t{2147483647}), 2147483647);
  EXPECT_EQ(test_record_number(std::int64_t{-2147483648}), -2147483647 - 1);
  EXPECT_EQ(error_of([] { test_record_number(std::int64_t{2147483648}); }), error::kOverflow);
}

TEST(TestFile, RunsTheLineAndRecordPhasesOfARun) {
  ScratchDrive drive;
  const RunSettings settings = settings_for(32, 1000);
  std::string read_buffer;
  drive.put("TEST$$VN.SPD", std::string(100000, 'x'));  // an earlier run's

  open_test_file_for_output(settings);
  for (float n = 1; n <= settings.record_count; ++n) write_test_line(settings);
  // 1000 lines of 32 characters with two more bytes each; the 100000 older bytes are gone, so the
  // open emptied the file.
  EXPECT_EQ(test_file_size(), 34000);
  close_test_file();
  open_test_file_for_input(settings);
  int lines = 0;
  while (!test_file_at_end()) {
    read_test_line(read_buffer);
    ++lines;
  }
  EXPECT_EQ(lines, 1000);
  EXPECT_EQ(read_buffer, settings.sample_record);
  close_test_file();
  delete_test_file(settings);
  EXPECT_FALSE(drive.exists("TEST$$VN.SPD"));

  close_test_file();  // nothing open
  open_test_file_for_random(settings);
  // The new file is empty and yet not at its end: here the end shows after a read past the last
  // record, as with 1001 below.
  EXPECT_FALSE(test_file_at_end());
  RecordWriter writes = test_record_writer(settings);
  for (float n = 1; n <= settings.record_count; ++n) {
    write_test_record(writes, n);
  }
  EXPECT_EQ(test_file_size(), 34000);
  close_test_file();

  open_test_file_for_random(settings);
  position_test_file_at_first_record();
  // The records are read into the one read buffer, whatever it held.
  ::read_buffer() = "last line";
  RecordReader reads = test_record_reader();
  // Goes backwards from 1000 to 10 in steps of 10, so the reads cannot simply follow on from one
  // another.
  for (float n = settings.record_count; n >= 1; n -= 10) {
    read_test_record(reads, n);
    ASSERT_EQ(::read_buffer(), settings.sample_record);
  }
  EXPECT_FALSE(test_file_at_end());
  read_test_record(reads, settings.record_count + 1);
  EXPECT_TRUE(test_file_at_end());
  EXPECT_EQ(::read_buffer(), "");
  close_test_file();
  // The length 2 is given because the text holds a zero byte. The 36 bytes compared are the count
  // 32, low byte first, the 32 sample bytes, and the count that opens record 2.
  const std::string header("\x20\x00", 2);
  EXPECT_EQ(drive.contents("TEST$$VN.SPD").substr(0, 36),
            header + settings.sample_record + header);
}

// With 2-byte records the offset of record 2147483648 still fits 32 bits:
// only its number overflows, before any transfer.
TEST(TestFile, AWholeCounterBeyond32BitsOverflows) {
  ScratchDrive drive;
  // (2147483648 - 1) * 2 is 4294967294, just under 2^32, so a check of the offset alone would let
  // this record through.
  const RunSettings settings = settings_for(0, 10);
  open_test_file_for_random(settings);
  RecordWriter writes = test_record_writer(settings);
  RecordReader reads = test_record_reader();
  const TransferCounts before = counted_transfers;
  EXPECT_EQ(error_of([&] { write_test_record(writes, std::int64_t{2147483648}); }),
            error::kOverflow);
  EXPECT_EQ(error_of([&] { read_test_record(reads, std::int64_t{2147483648}); }),
            error::kOverflow);
  EXPECT_EQ(transfers_between(before, counted_transfers).positionings, 0u);
  close_test_file();
  delete_test_file(settings);
}

TEST(TestFile, OddRecordLengths) {
  ScratchDrive drive;
  // A sample size of -1: record length 1 opens; a record write then fails.
  RunSettings settings = settings_for(-1, 10);
  open_test_file_for_random(settings);
  RecordWriter writes = test_record_writer(settings);
  EXPECT_EQ(error_of([&] { write_test_record(writes, 1); }),
            error::kBadRecordLength);
  close_test_file();
  delete_test_file(settings);
  // -2, -3 and -4: record lengths 0, -1 and -2 refuse every open and make
  // no file. -1 is a length given, not the file services' "not given".
  for (const float sample_size : {-2.0f, -3.0f, -4.0f}) {
    SCOPED_TRACE(sample_size);
    settings = settings_for(sample_size, 10);
    EXPECT_EQ(error_of([&] { open_test_file_for_output(settings); }),
              error::kIllegalFunctionCall);
    EXPECT_EQ(error_of([&] { open_test_file_for_random(settings); }),
              error::kIllegalFunctionCall);
    EXPECT_FALSE(drive.exists("TEST$$VN.SPD"));
  }
  // An empty drive text.
  settings.test_file_name = ":\\test$$vn.spd";
  // The settings still hold the record length -2 from the loop's last pass, which would raise
  // kIllegalFunctionCall, so this also shows that the name is judged before the length.
  EXPECT_EQ(error_of([&] { open_test_file_for_output(settings); }),
            error::kBadFileName);
}

}  // namespace
