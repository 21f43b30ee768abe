/*
 * Turns a histogram of nanosecond times into the report's microsecond figures. latency_summary
 * builds on latency_percentiles, clears its percentiles_only flag and adds the non-empty buckets.
 * Both give nullopt for an empty histogram, so the mean is never divided by a zero count. Each
 * percentile is a separate walk over the buckets, from the shortest times up.
 */
#include "report/latency_summary.h"

#include <algorithm>
#include <cmath>

namespace {

double microseconds(double nanoseconds) { return nanoseconds / 1000.0; }

}  // namespace

double latency_percentile(const LatencyHistogram& histogram, double percentile) {
  const std::uint64_t count = histogram.count();
  if (count == 0) return 0;
  // Rounded up to a whole operation: the 50th percentile of 5 operations is 2.5, so the third one
  // is wanted.
  const double wanted = std::ceil(std::clamp(percentile, 0.0, 100.0) / 100.0 * static_cast<double>(count));
  // Percentile 0 gives rank 0, which the first bucket would meet even when it is empty; rank 1
  // asks for a bucket that holds an operation.
  const auto rank = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(wanted));
  std::uint64_t seen = 0;
  for (int index = 0; index < LatencyHistogram::kBucketCount; ++index) {
    seen += histogram.bucket_count(index);
    if (seen < rank) continue;
    const double middle = (static_cast<double>(LatencyHistogram::bucket_lowest(index)) +
                           static_cast<double>(LatencyHistogram::bucket_highest(index))) / 2;
    // A bucket's middle can lie outside the times measured; when least and greatest are equal,
    // this gives exactly that time.
    return std::clamp(middle, static_cast<double>(histogram.least()),
                      static_cast<double>(histogram.greatest()));
  }
  // Reached only when the buckets add up to less than the rank.
  return static_cast<double>(histogram.greatest());
}

std::optional<LatencySummary> latency_percentiles(const LatencyHistogram& histogram) {
  if (histogram.count() == 0) return std::nullopt;
  LatencySummary summary;
  summary.count = histogram.count();
  summary.min = microseconds(static_cast<double>(histogram.least()));
  summary.max = microseconds(static_cast<double>(histogram.greatest()));
  summary.mean = microseconds(static_cast<double>(histogram.sum()) /
                              static_cast<double>(histogram.count()));
  summary.p50 = microseconds(latency_percentile(histogram, 50));
  summary.p90 = microseconds(latency_percentile(histogram, 90));
  summary.p99 = microseconds(latency_percentile(histogram, 99));
  summary.p99_9 = microseconds(latency_percentile(histogram, 99.9));
  summary.percentiles_only = true;
  return summary;
}

std::optional<LatencySummary> latency_summary(const LatencyHistogram& histogram) {
  std::optional<LatencySummary> summary = latency_percentiles(histogram);
  if (!summary) return summary;
  summary->percentiles_only = false;
  std::size_t filled = 0;
  for (int index = 0; index < LatencyHistogram::kBucketCount; ++index) {
    // The comparison adds 0 or 1, so this counts buckets, not operations.
    filled += histogram.bucket_count(index) != 0;
  }
  summary->buckets.reserve(filled);
  for (int index = 0; index < LatencyHistogram::kBucketCount; ++index) {
    if (const std::uint64_t count = histogram.bucket_count(index)) {
      // The highest nanosecond still belongs to the bucket, so 1 is added to make the end
      // exclusive: a highest of 1999 gives a `to` of 2 microseconds.
      summary->buckets.push_back(
          {microseconds(static_cast<double>(LatencyHistogram::bucket_lowest(index))),
           microseconds(static_cast<double>(LatencyHistogram::bucket_highest(index)) + 1), count});
    }
  }
  return summary;
}
