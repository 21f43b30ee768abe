/*
 * Stores finished spans as end minus start, and works out by arithmetic how often a counting loop
 * runs.
 */
#include "workload/pass_measures.h"

#include <cmath>
#include <limits>

void note_pass(RunMeasures& measures, PassKind kind, std::int32_t seconds_shown,
               std::int64_t start_ns, std::int64_t end_ns, std::int64_t records,
               const TransferCounts& transfers, const LatencyHistogram* latency,
               const PassTimeline* timeline) {
  if (measures.test_count == kPassKindCount) return;  // each test runs once
  measures.tests[measures.test_count++] =
      PassMeasure{kind, seconds_shown, end_ns - start_ns, records, transfers, latency, timeline};
}

void note_total(TotalMeasure& total, std::int32_t seconds_shown, std::int64_t start_ns,
                std::int64_t end_ns) {
  total = TotalMeasure{true, seconds_shown, end_ns - start_ns};
}

std::int64_t last_counter(double limit) {
  // Negated so that NaN, which fails >=, also returns here.
  if (!(limit >= 1)) return 0;
  // Must precede the cast, which is undefined for a double beyond the 64-bit range.
  if (limit >= 0x1p62) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(limit);
}

std::int64_t loop_passes(double first, double limit, double step) {
  if (!(limit >= first)) return 0;
  // From 1 to 10 in steps of 4: floor(2.25) + 1 = 3 passes, at 1, 5 and 9.
  return static_cast<std::int64_t>(std::floor((limit - first) / step)) + 1;
}
