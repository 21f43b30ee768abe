#include "base/byte_runs.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ByteRuns, CopiesExactlyTheRun) {
  // Every length up to 40, through each size of move: nothing before or
  // after the run is touched.
  std::string from(40, ' ');
  for (std::size_t i = 0; i < from.size(); ++i) from[i] = static_cast<char>('A' + i % 26);
  for (std::size_t count = 0; count <= from.size(); ++count) {
    std::string to(from.size() + 2, '#');
    copy_bytes(to.data() + 1, from.data(), count);
    EXPECT_EQ(to, "#" + from.substr(0, count) + std::string(from.size() + 1 - count, '#'))
        << "count " << count;
  }
}

TEST(ByteRuns, ControlCodeFoundAtEveryPlace) {
  // Texts of every length up to 40 with one byte at each place: codes below
  // 32 are control codes, everything from 32 up is plain.
  EXPECT_TRUE(is_plain_text("", 0));
  for (std::size_t length = 1; length <= 40; ++length) {
    for (std::size_t place = 0; place < length; ++place) {
      for (int code : {0, 7, 10, 27, 31, 32, 127, 128, 160, 255}) {
        std::string text(length, 'x');
        text[place] = static_cast<char>(code);
        EXPECT_EQ(is_plain_text(text.data(), text.size()), code >= 32)
            << "length " << length << " place " << place << " code " << code;
      }
    }
  }
}

TEST(ByteRuns, CopiesOnlyPlainRuns) {
  // Every length up to 40, through each way of testing and moving, with one
  // byte at each place: a plain run (codes from 32 up) is copied exactly,
  // one with a control code leaves the destination as it was.
  for (std::size_t length = 1; length <= 40; ++length) {
    std::string from(length, ' ');
    for (std::size_t i = 0; i < length; ++i) from[i] = static_cast<char>('A' + i % 26);
    for (std::size_t place = 0; place < length; ++place) {
      for (const int code : {0, 13, 26, 31, 32, 127, 128, 255}) {
        std::string text = from;
        text[place] = static_cast<char>(code);
        std::string to(length + 2, '#');
        const bool plain = code >= 32;
        EXPECT_EQ(copy_if_plain(to.data() + 1, text.data(), length), plain)
            << "length " << length << " place " << place << " code " << code;
        EXPECT_EQ(to, plain ? "#" + text + "#" : std::string(length + 2, '#'))
            << "length " << length << " place " << place << " code " << code;
      }
    }
  }
  std::string to = "#";
  EXPECT_TRUE(copy_if_plain(to.data(), "", 0));
  EXPECT_EQ(to, "#");
}

}  // namespace
