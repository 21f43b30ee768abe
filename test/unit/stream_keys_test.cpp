/*
 * Reads lines and single keys from a pipe through the stream key source and checks what it gives
 * once the input ends. keys_from() fills the pipe and closes its write end, so that reading past
 * the last byte ends instead of blocking; the calling test closes the read end.
 */
#include "terminal/stream_keys.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

namespace {

// Keys read from a pipe holding `bytes`, written and closed beforehand.
std::unique_ptr<KeySource> keys_from(const std::string& bytes, int& read_end) {
  int ends[2];
  EXPECT_EQ(pipe(ends), 0);
  // Nothing reads yet, so the bytes must fit into the pipe's buffer; the longest input here has
  // 558.
  EXPECT_EQ(write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(ends[1]);
  read_end = ends[0];
  return make_stream_keys(ends[0]);
}

TEST(StreamKeys, LinesEndAtLineFeedWithoutTheirCarriageReturn) {
  int fd;
  auto keys = keys_from("c\r\nd e\nlast", fd);
  std::string line;
  EXPECT_TRUE(keys->read_line(line));
  EXPECT_EQ(line, "c");
  EXPECT_TRUE(keys->read_line(line));
  EXPECT_EQ(line, "d e");
  EXPECT_FALSE(keys->read_line(line));  // the input ended before a line feed
  EXPECT_EQ(line, "last");
  EXPECT_FALSE(keys->wait_for_input(-1));
  close(fd);
}

// The CR does not count towards the limit: 255 characters before CR LF come back whole, while 300
// are cut to 255.
TEST(StreamKeys, LinesKeepAtMost255Characters) {
  int fd;
  auto keys = keys_from(std::string(255, 'a') + "\r\n" + std::string(300, 'b') + "\n", fd);
  std::string line;
  EXPECT_TRUE(keys->read_line(line));
  EXPECT_EQ(line, std::string(255, 'a'));
  EXPECT_TRUE(keys->read_line(line));
  EXPECT_EQ(line, std::string(255, 'b'));
  close(fd);
}

TEST(StreamKeys, KeysAreSingleBytesUntilTheInputEnds) {
  int fd;
  auto keys = keys_from("xy", fd);
  EXPECT_TRUE(keys->wait_for_input(-1));
  EXPECT_EQ(keys->take_key(), "x");
  EXPECT_EQ(keys->take_key(), "y");
  EXPECT_EQ(keys->take_key(), "");
  EXPECT_FALSE(keys->wait_for_input(-1));  // returns at once: no hang
  close(fd);
}

// Reading a closed descriptor fails instead of reporting the end of the input, and must end a wait
// just the same.
TEST(StreamKeys, AClosedInputEndsEveryWait) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[1]);
  close(ends[0]);
  auto keys = make_stream_keys(ends[0]);
  EXPECT_EQ(keys->take_key(), "");
  EXPECT_FALSE(keys->wait_for_input(-1));
  // The old text shows that the line is emptied even when nothing can be read.
  std::string line = "old";
  EXPECT_FALSE(keys->read_line(line));
  EXPECT_EQ(line, "");
}

}  // namespace
