// The readings around each test: the host's texts parsed, and the
// differences over a test.
#include "host/pass_readings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

TEST(PassReadings, DeviceCountersFromTheStatFile) {
  // A disk of kernel 6: eleven fields and the discard and flush ones.
  const char* text =
      "  233969    11018  6648522   126678   380699   102093 46468728   653100        0    52308"
      "   799456    60236      161 30049184    18875     9900      801\n";
  const std::optional<DeviceCounters> counters = parse_device_counters(text);
  ASSERT_TRUE(counters);
  EXPECT_EQ(counters->reads, 233969u);
  EXPECT_EQ(counters->read_bytes, 6648522ull * 512);
  EXPECT_EQ(counters->writes, 380699u);
  EXPECT_EQ(counters->write_bytes, 46468728ull * 512);
  EXPECT_EQ(counters->busy_milliseconds, 52308u);
  // Too few fields, or no number: nothing, rather than a zero.
  EXPECT_EQ(parse_device_counters("1 2 3 4 5 6 7 8 9\n"), std::nullopt);
  EXPECT_EQ(parse_device_counters("1 2 3 x 5 6 7 8 9 10\n"), std::nullopt);
  EXPECT_EQ(parse_device_counters(""), std::nullopt);
  EXPECT_EQ(read_device_counters("/nonexistent/stat"), std::nullopt);
}

// A btrfs file system on two devices: their counters added; one that
// cannot be read leaves the sum unknown.
TEST(PassReadings, DeviceCountersAddedOverSeveralDevices) {
  char pattern[] = "/tmp/vn_stat_XXXXXX";
  const std::string directory = ::mkdtemp(pattern);
  const std::string first = directory + "/loop1", second = directory + "/loop2";
  std::ofstream(first) << "1 0 8 0 10 0 16 0 0 5\n";
  std::ofstream(second) << "2 0 24 0 20 0 32 0 0 7\n";
  const std::optional<DeviceCounters> sum = read_device_counters(std::vector{first, second});
  ASSERT_TRUE(sum);
  EXPECT_EQ(sum->reads, 3u);
  EXPECT_EQ(sum->read_bytes, 32u * 512);
  EXPECT_EQ(sum->writes, 30u);
  EXPECT_EQ(sum->write_bytes, 48u * 512);
  EXPECT_EQ(sum->busy_milliseconds, 12u);
  EXPECT_EQ(read_device_counters(std::vector{first, directory + "/gone"}), std::nullopt);
  EXPECT_EQ(read_device_counters(std::vector<std::string>{}), std::nullopt);
  std::filesystem::remove_all(directory);
}

TEST(PassReadings, ProcessIoAndResourceUse) {
  const std::optional<ProcessIo> io = parse_process_io(
      "rchar: 6976\nwchar: 0\nsyscr: 10\nsyscw: 0\nread_bytes: 4096\nwrite_bytes: 8192\n"
      "cancelled_write_bytes: 0\n");
  ASSERT_TRUE(io);
  EXPECT_EQ(io->read_bytes, 4096u);
  EXPECT_EQ(io->write_bytes, 8192u);
  EXPECT_EQ(parse_process_io("rchar: 1\nread_bytes: 2\n"), std::nullopt);
  // This process can read both; the processor time only grows.
  const std::optional<ResourceUse> before = read_resource_use();
  ASSERT_TRUE(before);
  volatile double sink = 0;
  for (int i = 0; i < 2'000'000; ++i) sink = sink + i;
  const std::optional<ResourceUse> use = use_between(before, read_resource_use());
  ASSERT_TRUE(use);
  EXPECT_GE(use->user_microseconds + use->system_microseconds, 0);
}

TEST(PassReadings, DifferencesOverATest) {
  const DeviceCounters start{10, 4096, 20, 8192, 5};
  const DeviceCounters end{12, 12288, 20, 8192, 9};
  EXPECT_EQ(counters_between(start, end)->reads, 2u);
  EXPECT_EQ(counters_between(start, end)->read_bytes, 8192u);
  EXPECT_EQ(counters_between(start, end)->writes, 0u);
  EXPECT_EQ(counters_between(start, end)->busy_milliseconds, 4u);
  // A counter that went back (a device reset), or a reading missing at
  // either end: no difference.
  EXPECT_EQ(counters_between(end, start), std::nullopt);
  EXPECT_EQ(counters_between(std::nullopt, end), std::nullopt);
  EXPECT_EQ(io_between(ProcessIo{1, 2}, std::nullopt), std::nullopt);
  EXPECT_EQ(io_between(ProcessIo{1, 2}, ProcessIo{5, 2})->read_bytes, 4u);
  EXPECT_EQ(use_between(ResourceUse{5, 5, 5}, ResourceUse{6, 5, 4}), std::nullopt);
}

}  // namespace
