/*
 * Collects results in one process-wide record: tests are appended in the order they are noted,
 * while a total is overwritten in place.
 */
#include "workload/test_measures.h"

#include <cmath>

RunMeasures& run_measures() {
  static RunMeasures measures;
  return measures;
}

void note_test(TestKind kind, std::int32_t seconds_shown, std::int64_t start_ns,
               std::int64_t end_ns, std::int64_t records, const TransferCounts& before) {
  RunMeasures& measures = run_measures();
  if (measures.test_count == kTestKindCount) return;  // each test runs once
  measures.tests[measures.test_count++] =
      TestMeasure{kind, seconds_shown, end_ns - start_ns, records,
                  transfers_between(before, counted_transfers)};
}

void note_total(TotalMeasure& total, std::int32_t seconds_shown, std::int64_t start_ns,
                std::int64_t end_ns) {
  total = TotalMeasure{true, seconds_shown, end_ns - start_ns};
}

std::int64_t loop_passes(double first, double limit, double step) {
  // Written as a negation so that a NaN limit also gives 0.
  if (!(limit >= first)) return 0;
  // From 1 to 10 by 4: floor(9 / 4) + 1 = 3 passes, at 1, 5 and 9.
  return static_cast<std::int64_t>(std::floor((limit - first) / step)) + 1;
}
