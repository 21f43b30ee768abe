#include "workload/random_read_write.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The largest fraction a 24-bit state gives: 16777215 / 2^24.
constexpr float kLargestFraction = 16777215.0f / 16777216.0f;

TEST(RandomRecordNumber, ProductRoundedDownAtLeastOne) {
  const struct {
    double counter;
    float fraction;
    double expected;
  } cases[] = {
      {1, 0.0f, 1},                     // first iteration: always record 1
      {1, kLargestFraction, 1},
      {2, 0.49999997f, 1},              // below 1 becomes 1
      {2, 0.5f, 1},
      {2, kLargestFraction, 1},         // never the counter itself
      {3, 0.6666666f, 1},
      {3, 0.6666667f, 2},               // 2.0000001: just past 2
      {10000, kLargestFraction, 9999},  // record 10000 is never drawn
      {10000, 0.70554751f, 7055},
      // Beyond 2^29 a product in doubles would round; it stays exact.
      {2147483647, kLargestFraction, 2147483519},
      {1073741825, kLargestFraction, 1073741760},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.counter << " x " << c.fraction);
    EXPECT_EQ(random_record_number(c.counter, c.fraction), c.expected);
  }
}

TEST(RandomRecordNumber, AlwaysBelowTheCounterFromTwoOn) {
  for (double counter = 2; counter < 300; counter += 1) {
    for (float fraction : {0.0f, 0.25f, 0.5f, 0.9999f, kLargestFraction}) {
      const double record = random_record_number(counter, fraction);
      EXPECT_GE(record, 1);
      EXPECT_LE(record, counter - 1);
      EXPECT_EQ(record, std::max(1.0, std::floor(counter * static_cast<double>(fraction))));
    }
  }
}

}  // namespace
