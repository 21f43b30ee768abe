#include "workload/pass_measures.h"

#include <gtest/gtest.h>

namespace {

// loop_passes against the counting loops themselves, with the awkward
// limits: fractions, below the first value, negative.
TEST(PassMeasures, LoopPassesCountTheLoopsBodies) {
  const double limits[] = {-3, 0, 0.4, 1, 2.5, 7.5, 10, 11, 25, 10000, 16777217};
  const double firsts[] = {1, 2};
  const double steps[] = {1, 10};
  for (double limit : limits) {
    for (double first : firsts) {
      for (double step : steps) {
        std::int64_t passes = 0;
        for (double counter = first; counter <= limit; counter += step) ++passes;
        EXPECT_EQ(loop_passes(first, limit, step), passes) << first << " " << limit << " " << step;
      }
    }
  }
}

TEST(PassMeasures, NotesKeepTheTransfersOfTheTestAlone) {
  RunMeasures measures;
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
