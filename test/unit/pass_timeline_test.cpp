// The timeline's slices: short tests keep 1 µs slices, long ones merge
// neighbours until they fit, with the counts, bytes, sums and greatest
// times kept whole through every merge.
#include "workload/pass_timeline.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace {

struct Totals {
  std::uint64_t operations = 0;
  std::uint64_t bytes = 0;
  std::uint64_t sum_ns = 0;
  std::uint64_t max_ns = 0;
};

Totals totals_of(const PassTimeline& timeline) {
  Totals totals;
  for (int i = 0; i < timeline.used(); ++i) {
    const TimelineSlice& slice = timeline.slice(i);
    totals.operations += slice.operations;
    totals.bytes += slice.bytes;
    totals.sum_ns += slice.sum_ns;
    if (slice.max_ns > totals.max_ns) totals.max_ns = slice.max_ns;
  }
  return totals;
}

// `count` operations `every_ns` apart, each of 34 bytes, the first ending
// `every_ns` after the start; the test ends with its last operation.
std::unique_ptr<PassTimeline> steady_test(std::int64_t count, std::int64_t every_ns) {
  auto timeline = std::make_unique<PassTimeline>();
  timeline->restart(1000);
  std::uint64_t bytes = 1000;
  for (std::int64_t i = 1; i <= count; ++i) {
    bytes += 34;
    timeline->record(i * every_ns, every_ns, bytes);
  }
  timeline->cover(count * every_ns);
  return timeline;
}

TEST(PassTimeline, AShortTestKeepsItsMicrosecondSlices) {
  const auto timeline = steady_test(50, 1000);  // 50 µs
  EXPECT_EQ(timeline->width_microseconds(), 1);
  // An operation at exactly 1 µs ends in the slice that starts there.
  ASSERT_EQ(timeline->used(), 51);
  EXPECT_EQ(timeline->slice(0).operations, 0u);
  for (int i = 1; i <= 50; ++i) {
    EXPECT_EQ(timeline->slice(i).operations, 1u) << i;
    EXPECT_EQ(timeline->slice(i).bytes, 34u) << i;
    EXPECT_EQ(timeline->slice(i).max_ns, 1000u) << i;
  }
}

// Whatever the span, from the first width that cannot hold it on, the test
// ends with half to all of the slices in use and nothing lost.
TEST(PassTimeline, ALongTestMergesUntilHalfToAllSlicesAreUsed) {
  struct Case {
    std::int64_t count;
    std::int64_t every_ns;
  };
  for (const Case c : {Case{128, 1000}, Case{257, 1000}, Case{10000, 1'000'000},
                       Case{2'000'000, 3000}, Case{1000, 7'000'000'000}}) {
    const auto timeline = steady_test(c.count, c.every_ns);
    const std::int64_t span_us = c.count * c.every_ns / 1000;
    SCOPED_TRACE(span_us);
    EXPECT_GE(timeline->used(), PassTimeline::kSlices / 2);
    EXPECT_LE(timeline->used(), PassTimeline::kSlices);
    EXPECT_GE(timeline->width_microseconds() * timeline->used(), span_us);
    const Totals totals = totals_of(*timeline);
    EXPECT_EQ(totals.operations, static_cast<std::uint64_t>(c.count));
    EXPECT_EQ(totals.bytes, static_cast<std::uint64_t>(34 * c.count));
    EXPECT_EQ(totals.sum_ns, static_cast<std::uint64_t>(c.count * c.every_ns));
  }
}

// A stall stays where it happened through the merges: the slice where it
// ended keeps the greatest time, the slices it spans hold no operation (the
// dip), and the others none but their own times.
TEST(PassTimeline, AStallKeepsItsSliceThroughTheMerges) {
  PassTimeline timeline;
  timeline.restart(0);
  std::int64_t at = 0;
  for (int i = 0; i < 100000; ++i) {
    const std::int64_t took = i == 60000 ? 5'000'000 : 1000;  // one 5 ms stall
    at += took;
    timeline.record(at, took, 0);
  }
  timeline.cover(at);
  const std::int64_t width = timeline.width_microseconds();
  const int stall_first = static_cast<int>(60000 / width + 1);
  const int stall_slice = static_cast<int>(65000 / width);
  ASSERT_GT(stall_slice, stall_first);
  for (int i = 0; i < timeline.used(); ++i) {
    const std::uint64_t wanted =
        i == stall_slice ? 5'000'000u : (i >= stall_first && i < stall_slice ? 0u : 1000u);
    EXPECT_EQ(timeline.slice(i).max_ns, wanted) << i;
  }
  EXPECT_EQ(totals_of(timeline).operations, 100000u);
}

// Slices without an operation stay empty, and the end of the test,
// covered after its last operation, adds empty slices up to it.
TEST(PassTimeline, SlicesWithoutAnOperationStayEmpty) {
  PassTimeline timeline;
  timeline.restart(0);
  timeline.record(500, 500, 10);
  timeline.record(10'200, 9700, 20);
  timeline.cover(20'000);
  ASSERT_EQ(timeline.used(), 20);
  EXPECT_EQ(timeline.slice(0).operations, 1u);
  EXPECT_EQ(timeline.slice(0).bytes, 10u);
  EXPECT_EQ(timeline.slice(10).operations, 1u);
  EXPECT_EQ(timeline.slice(10).bytes, 10u);
  for (int i : {1, 9, 11, 19}) {
    EXPECT_EQ(timeline.slice(i).operations, 0u) << i;
    EXPECT_EQ(timeline.slice(i).max_ns, 0u) << i;
  }
  // Restarted, it is empty again.
  timeline.restart(0);
  EXPECT_EQ(timeline.used(), 0);
  EXPECT_EQ(timeline.width_microseconds(), 1);
}

}  // namespace
