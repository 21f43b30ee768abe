#include "workload/pass_measures.h"

#include <cmath>
#include <memory>

RunMeasures& run_measures() {
  static RunMeasures measures;
  return measures;
}

namespace {

std::unique_ptr<std::array<LatencyHistogram, kPassKindCount>>& histograms() {
  static std::unique_ptr<std::array<LatencyHistogram, kPassKindCount>> made;
  return made;
}

}  // namespace

void prepare_latency_histograms() {
  if (histograms()) {
    for (LatencyHistogram& histogram : *histograms()) histogram.clear();
  } else {
    histograms() = std::make_unique<std::array<LatencyHistogram, kPassKindCount>>();
  }
}

LatencyHistogram* latency_histogram(PassKind kind) {
  if (!histograms()) return nullptr;
  return &(*histograms())[static_cast<std::size_t>(kind)];
}

void note_pass(PassKind kind, std::int32_t seconds_shown, std::int64_t start_ns,
               std::int64_t end_ns, std::int64_t records, const TransferCounts& before) {
  RunMeasures& measures = run_measures();
  if (measures.test_count == kPassKindCount) return;  // each test runs once
  measures.tests[measures.test_count++] =
      PassMeasure{kind, seconds_shown, end_ns - start_ns, records,
                  transfers_between(before, counted_transfers), latency_histogram(kind),
                  pass_timeline(kind)};
}

void note_total(TotalMeasure& total, std::int32_t seconds_shown, std::int64_t start_ns,
                std::int64_t end_ns) {
  total = TotalMeasure{true, seconds_shown, end_ns - start_ns};
}

std::int64_t loop_passes(double first, double limit, double step) {
  if (!(limit >= first)) return 0;
  return static_cast<std::int64_t>(std::floor((limit - first) / step)) + 1;
}
