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

}  // namespace
