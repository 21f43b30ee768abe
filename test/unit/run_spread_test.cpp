/*
 * Checks the run statistics on unsorted lists of odd and even length, on a single value and on
 * none.
 */
#include "report/run_spread.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(RunSpread, OddEvenOneAndNone) {
  const RunSpread odd = spread_of({3, 1, 2});
  EXPECT_EQ(odd.median, 2);
  EXPECT_EQ(odd.min, 1);
  EXPECT_EQ(odd.max, 3);
  EXPECT_EQ(odd.mean, 2);
  EXPECT_DOUBLE_EQ(odd.stddev, 1);  // the sample deviation: sqrt(2 / 2)
  EXPECT_EQ(odd.count, 3);
  // Sorted, 1 2 4 10: the median is (2 + 4) / 2 = 3, the mean 17 / 4 = 4.25.
  const RunSpread even = spread_of({4, 1, 10, 2});
  EXPECT_EQ(even.median, 3);
  EXPECT_DOUBLE_EQ(even.stddev, std::sqrt(((4 - 4.25) * (4 - 4.25) + 3.25 * 3.25 + 5.75 * 5.75 +
                                           2.25 * 2.25) / 3));
  const RunSpread one = spread_of({0.5});
  EXPECT_EQ(one.median, 0.5);
  // One value has no n - 1 to divide by, so zero is expected, not NaN.
  EXPECT_EQ(one.stddev, 0);
  EXPECT_EQ(spread_of({}).count, 0);
}

}  // namespace
