/*
 * Checks how many times a counting loop runs its body, the last whole counter it reaches, and what
 * note_pass stores of one test.
 */
#include "workload/pass_measures.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// loop_passes against the counting loops themselves, with the awkward
// limits: fractions, below the first value, negative.
TEST(PassMeasures, LoopPassesCountTheLoopsBodies) {
  // 16777217 is 2^24 + 1, the first whole number a float cannot hold; in single precision it would
  // round to 16777216 and lose a pass.
  const double limits[] = {-3, 0, 0.4, 1, 2.5, 7.5, 10, 11, 25, 10000, 16777217};
  const double firsts[] = {1, 2};
  const double steps[] = {1, 10};
  for (double limit : limits) {
    for (double first : firsts) {
      for (double step : steps) {
        std::int64_t passes = 0;
        // From 1 by 10 up to 25 the counter takes 1, 11 and 21: three passes.
        for (double counter = first; counter <= limit; counter += step) ++passes;
        EXPECT_EQ(loop_passes(first, limit, step), passes) << first << " " << limit << " " << step;
      }
    }
  }
}

// last_counter ends a whole-number loop where the loop over doubles ends.
TEST(PassMeasures, LastCounterIsTheLastCounterAtOrBelowTheLimit) {
  // In doubles 2^53 + 1 rounds back to 2^53, so a counter stepped by one stops growing there; 2^62
  // and 1e300 are expected to give INT64_MAX. NaN compares false, so its loop has no pass and
  // gives 0.
  const struct {
    double limit;
    std::int64_t last;
  } cases[] = {
      {-3, 0},
      {0, 0},
      {0.4, 0},
      {1, 1},
      {7.5, 7},
      {16777217, 16777217},
      {0x1p53, 9007199254740992},
      {0x1p62, INT64_MAX},
      {1e300, INT64_MAX},
      {__builtin_nan(""), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(last_counter(c.limit), c.last) << c.limit;
}

TEST(PassMeasures, NotesKeepTheTransfersOfTheTestAlone) {
  RunMeasures measures;
  // The time kept is the difference of the two readings, 251,000 - 1,000 = 250,000 ns.
  note_pass(measures, PassKind::kButterflyRead, 1, 1'000, 251'000, 2, TransferCounts{2, 0, 1, 34},
            nullptr, nullptr);
  ASSERT_EQ(measures.test_count, 1);
  const PassMeasure& test = measures.tests[0];
  EXPECT_EQ(test.kind, PassKind::kButterflyRead);
  EXPECT_EQ(test.nanoseconds, 250'000);
  EXPECT_EQ(test.records, 2);
  EXPECT_EQ(test.transfers.reads, 2u);
  EXPECT_EQ(test.transfers.writes, 0u);
  EXPECT_EQ(test.transfers.positionings, 1u);
  EXPECT_EQ(test.transfers.bytes, 34u);
}

}  // namespace
