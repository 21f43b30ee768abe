// The latency histogram's buckets and the report's summary of it.
#include "workload/latency_histogram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "report/latency_summary.h"

namespace {

// Every bucket holds exactly the times from its lowest to its highest, the
// buckets follow each other without a gap, and none is wider than 1/128 of
// its lowest time (from 256 ns on; below, each is one nanosecond).
TEST(LatencyHistogram, BucketsTileTheTimesWithinTheError) {
  std::uint64_t next = 0;
  for (int index = 0; index < LatencyHistogram::kBucketCount; ++index) {
    const std::uint64_t lowest = LatencyHistogram::bucket_lowest(index);
    const std::uint64_t highest = LatencyHistogram::bucket_highest(index);
    ASSERT_EQ(lowest, next) << index;
    ASSERT_LE(lowest, highest);
    ASSERT_EQ(LatencyHistogram::bucket_of(lowest), index);
    ASSERT_EQ(LatencyHistogram::bucket_of(highest), index);
    if (lowest >= 256) {
      ASSERT_LE(highest - lowest + 1, lowest / 128) << index;
    }
    next = highest + 1;
  }
  EXPECT_EQ(next, std::uint64_t{1} << 63);  // the last bucket ends at 2^63 - 1
  EXPECT_EQ(LatencyHistogram::bucket_of(INT64_MAX), LatencyHistogram::kBucketCount - 1);
}

TEST(LatencyHistogram, CountsSumsAndEnds) {
  auto histogram = std::make_unique<LatencyHistogram>();
  EXPECT_EQ(histogram->least(), 0u);
  EXPECT_EQ(latency_summary(*histogram), std::nullopt);
  EXPECT_EQ(latency_percentile(*histogram, 50), 0);
  for (const std::int64_t time : {700, 0, 1'000'000, 700}) histogram->record(time);
  EXPECT_EQ(histogram->count(), 4u);
  EXPECT_EQ(histogram->sum(), 1'001'400u);
  EXPECT_EQ(histogram->least(), 0u);
  EXPECT_EQ(histogram->greatest(), 1'000'000u);
  const std::optional<LatencySummary> summary = latency_summary(*histogram);
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary->count, 4u);
  EXPECT_DOUBLE_EQ(summary->min, 0);
  EXPECT_DOUBLE_EQ(summary->max, 1000);
  EXPECT_DOUBLE_EQ(summary->mean, 250.35);
  ASSERT_EQ(summary->buckets.size(), 3u);
  EXPECT_EQ(summary->buckets[0].count, 1u);
  EXPECT_DOUBLE_EQ(summary->buckets[0].from, 0);
  EXPECT_DOUBLE_EQ(summary->buckets[0].to, 0.001);
  EXPECT_EQ(summary->buckets[1].count, 2u);
  EXPECT_LE(summary->buckets[1].from, 0.7);
  EXPECT_GT(summary->buckets[1].to, 0.7);
  // The greatest time is the highest percentile, exactly.
  EXPECT_DOUBLE_EQ(summary->p99_9, 1000);
}

// Against the exact percentiles of many times spread over six powers of
// ten: within 1 % (the bucket's middle is within 0.4 %).
TEST(LatencyHistogram, PercentilesWithinOnePercent) {
  std::mt19937_64 random(21);
  std::lognormal_distribution<double> spread(8.0, 2.0);
  auto histogram = std::make_unique<LatencyHistogram>();
  std::vector<std::int64_t> times;
  for (int i = 0; i < 100'000; ++i) {
    const auto time = static_cast<std::int64_t>(spread(random));
    times.push_back(time);
    histogram->record(time);
  }
  std::sort(times.begin(), times.end());
  for (const double percentile : {0.0, 1.0, 50.0, 90.0, 99.0, 99.9, 99.99, 100.0}) {
    const auto rank = std::max<std::size_t>(
        1, static_cast<std::size_t>(std::ceil(percentile / 100 * static_cast<double>(times.size()))));
    const auto exact = static_cast<double>(times[rank - 1]);
    EXPECT_NEAR(latency_percentile(*histogram, percentile), exact, std::max(0.5, exact * 0.01))
        << percentile;
  }
}

}  // namespace
