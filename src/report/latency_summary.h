// A test's latency histogram (--latency) as the report gives it, in
// microseconds: the least, mean and greatest time, the percentiles, and the
// buckets that hold an operation.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "workload/latency_histogram.h"

struct LatencyBucket {
  double from = 0;  // microseconds, included
  double to = 0;    // microseconds, not included
  std::uint64_t count = 0;
};

struct LatencySummary {
  std::uint64_t count = 0;
  double min = 0;
  double mean = 0;
  double p50 = 0;
  double p90 = 0;
  double p99 = 0;
  double p99_9 = 0;
  double max = 0;
  // The non-empty ones, shortest first; none in a run of a report of
  // runs, which keeps its percentiles only (the report's test has the
  // buckets of every run).
  std::vector<LatencyBucket> buckets;
  bool percentiles_only = false;
};

// The time (nanoseconds) below or at which `percentile` (0 to 100) of the
// operations fall: the middle of the bucket that holds the operation of
// that rank (at least the first), kept within the least and the greatest
// time; within 0.4 % of the exact time. 0 for an empty histogram.
double latency_percentile(const LatencyHistogram& histogram, double percentile);

// The summary; nullopt for an empty histogram.
std::optional<LatencySummary> latency_summary(const LatencyHistogram& histogram);

// The same without the buckets (percentiles_only): one run's of several.
std::optional<LatencySummary> latency_percentiles(const LatencyHistogram& histogram);
