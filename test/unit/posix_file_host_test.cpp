#include "host/posix_file_host.h"

#include <gtest/gtest.h>

#include "files/counted_transfers.h"
#include "files/record_channels.h"
#include "scratch_drive.h"

namespace {

// The counts from `before` to now.
TransferCounts since(const TransferCounts& before) {
  return transfers_between(before, counted_transfers);
}

bool operator==(const TransferCounts& a, const TransferCounts& b) {
  return a.reads == b.reads && a.writes == b.writes && a.positionings == b.positionings &&
         a.bytes == b.bytes;
}

// The transfers of each file operation as the host counts them: reads,
// writes, positionings and the bytes they moved; opens, closes and size
// queries count nothing.
TEST(PosixFileHost, CountsTransfersAndTheirBytes) {
  ScratchDrive drive;
  const char* name = "C:\\test$$vn.spd";
  TransferCounts before = counted_transfers;
  open_file(name, 1, 34, kModeOutput);
  write_line(1, std::string(32, '9'));
  write_line(1, std::string(32, '9'));
  EXPECT_EQ(file_length(1), 68);  // writes out the second line
  close_all_files();
  EXPECT_TRUE(since(before) == (TransferCounts{0, 2, 0, 68}));

  before = counted_transfers;
  std::string text;
  open_file(name, 1, 34, kModeInput);
  read_line(1, text);
  read_line(1, text);
  EXPECT_TRUE(at_end_of_file(1));  // with the read that finds the end
  close_all_files();
  EXPECT_TRUE(since(before) == (TransferCounts{3, 0, 0, 68}));
  delete_file(name);

  before = counted_transfers;
  open_file(name, 1, 34, kModeRandom);
  put_record(1, 1, std::string(32, '9'));
  put_record(1, 2, std::string(32, '9'));
  EXPECT_TRUE(since(before) == (TransferCounts{0, 4, 2, 68}));
  before = counted_transfers;
  get_record(1, 2, text);
  get_record(1, 5, text);  // past the end: its read moves nothing
  close_all_files();
  EXPECT_TRUE(since(before) == (TransferCounts{3, 0, 2, 34}));
}

}  // namespace
