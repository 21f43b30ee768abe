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
  run_measures() = RunMeasures{};
  counted_transfers = TransferCounts{10, 20, 30, 4000};
  const TransferCounts before = counted_transfers;
  counted_transfers.reads += 2;
  counted_transfers.positionings += 1;
  counted_transfers.bytes += 34;
  note_pass(PassKind::kButterflyRead, 1, 1'000, 251'000, 2, before);
  const RunMeasures& measures = run_measures();
  ASSERT_EQ(measures.test_count, 1);
  const PassMeasure& test = measures.tests[0];
  EXPECT_EQ(test.kind, PassKind::kButterflyRead);
  EXPECT_EQ(test.nanoseconds, 250'000);
  EXPECT_EQ(test.records, 2);
  EXPECT_EQ(test.transfers.reads, 2u);
  EXPECT_EQ(test.transfers.writes, 0u);
  EXPECT_EQ(test.transfers.positionings, 1u);
  EXPECT_EQ(test.transfers.bytes, 34u);
  run_measures() = RunMeasures{};
  counted_transfers = TransferCounts{};
}

}  // namespace
