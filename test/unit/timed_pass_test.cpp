// The timed-test helper: the watch runs outside the span, before the start
// readings and after the end readings; with latency each lap goes into the
// test's histogram, without it nothing does.
#include "workload/timed_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "clock/monotonic_clock.h"
#include "clock/tick_clock.h"
#include "files/counted_transfers.h"
#include "workload/pass_watch.h"

namespace {

struct Seen {
  PassKind kind;
  bool before;
  std::int64_t at;  // monotonic nanoseconds
};

class RecordingWatch final : public PassWatch {
 public:
  void before_pass(PassKind kind) override { seen.push_back({kind, true, monotonic_nanoseconds()}); }
  void after_pass(PassKind kind) override { seen.push_back({kind, false, monotonic_nanoseconds()}); }
  std::vector<Seen> seen;
};

class TimedPasses : public ::testing::Test {
 protected:
  TimedPasses() { set_pass_watch(&watch_); }
  ~TimedPasses() override {
    set_pass_watch(nullptr);
    counted_transfers = TransferCounts{};
  }

  template <PassTiming kTiming>
  void run_laps(PassKind kind, int laps) {
    TimedPass<kTiming> test(kind, run_);
    test.start();
    for (int i = 0; i < laps; ++i) test.lap();
    test.stop();
    test.note(laps);
  }

  RecordingWatch watch_;
  RunContext run_;
};

TEST_F(TimedPasses, TheWatchRunsOutsideTheSpanAndLapsFillTheHistogram) {
  run_.histograms = std::make_unique<PassHistograms>();
  run_laps<PassTiming::kHistogram>(PassKind::kCrescendoRead, 5);
  ASSERT_EQ(watch_.seen.size(), 2u);
  EXPECT_TRUE(watch_.seen[0].before);
  EXPECT_FALSE(watch_.seen[1].before);
  EXPECT_EQ(watch_.seen[0].kind, PassKind::kCrescendoRead);
  EXPECT_EQ(watch_.seen[1].kind, PassKind::kCrescendoRead);
  const PassMeasure& measure = run_.measures.tests[0];
  EXPECT_GE(watch_.seen[1].at - watch_.seen[0].at, measure.nanoseconds);
  ASSERT_EQ(measure.latency, run_.histogram(PassKind::kCrescendoRead));
  EXPECT_EQ(measure.latency->count(), 5u);
  // The laps cover the span from the start readings to the last lap.
  EXPECT_LE(measure.latency->sum(), static_cast<std::uint64_t>(measure.nanoseconds));

  run_laps<PassTiming::kNone>(PassKind::kButterflyRead, 7);
  EXPECT_EQ(run_.histogram(PassKind::kButterflyRead)->count(), 0u);
  EXPECT_EQ(run_.measures.tests[1].latency, nullptr);
  EXPECT_EQ(run_.measures.tests[1].records, 7);
  EXPECT_EQ(watch_.seen.size(), 4u);
}

// With --timeline the same laps fill the test's timeline too: every
// operation in a slice, with the bytes moved since the one before, and the
// slices reach the end of the span.
TEST_F(TimedPasses, LapsFillTheTimelineWithTheirBytes) {
  run_.timelines = std::make_unique<PassTimelines>();
  counted_transfers.bytes += 1000;  // transfers before the test are not its
  TimedPass<PassTiming::kTimeline> test(PassKind::kWriteBy10, run_);
  test.start();
  for (int i = 0; i < 300; ++i) {
    counted_transfers.bytes += 34;
    test.lap();
  }
  test.stop();
  test.note(300);
  ASSERT_EQ(run_.measures.tests[0].timeline, run_.timeline(PassKind::kWriteBy10));
  EXPECT_EQ(run_.measures.tests[0].latency, nullptr);  // no histogram without --latency
  const PassTimeline& timeline = *run_.timeline(PassKind::kWriteBy10);
  std::uint64_t operations = 0, bytes = 0;
  for (int i = 0; i < timeline.used(); ++i) {
    operations += timeline.slice(i).operations;
    bytes += timeline.slice(i).bytes;
  }
  EXPECT_EQ(operations, 300u);
  EXPECT_EQ(bytes, 300u * 34);
  const std::int64_t span_us = run_.measures.tests[0].nanoseconds / 1000;
  EXPECT_GE(timeline.used() * timeline.width_microseconds(), span_us);
}

// Until the monotonic clock has moved `ns` on.
void wait_monotonic(std::int64_t ns) {
  const std::int64_t until = monotonic_nanoseconds() + ns;
  while (monotonic_nanoseconds() < until) {
  }
}

// By the processor's counter, the laps' times are the monotonic clock's:
// each lap at least the time it waited, the first timed from the earlier
// start readings it was started from; the histogram's sum is the span's
// share up to the last lap, no more than the span, and the slices' sum of
// the laps' own scaled ticks comes to the same within their rounding.
TEST_F(TimedPasses, LapsByTheCounterAgreeWithTheMonotonicClock) {
  prepare_tick_clock();
  run_.histograms = std::make_unique<PassHistograms>();
  run_.timelines = std::make_unique<PassTimelines>();
  constexpr int kLaps = 100;
  constexpr std::int64_t kLapNs = 2'000, kBeforeNs = 50'000;
  watch_before_pass(PassKind::kRandomReadWrite);
  const std::int64_t start_ns = monotonic_nanoseconds();
  wait_monotonic(kBeforeNs);
  TimedPass<PassTiming::kBothByTicks> test(PassKind::kRandomReadWrite, run_);
  test.start_from(start_reading(), start_ns);
  for (int i = 0; i < kLaps; ++i) {
    wait_monotonic(kLapNs);
    test.lap();
  }
  test.stop();
  test.note(kLaps);
  const LatencyHistogram& histogram = *run_.histogram(PassKind::kRandomReadWrite);
  const PassTimeline& timeline = *run_.timeline(PassKind::kRandomReadWrite);
  const auto span = static_cast<std::uint64_t>(run_.measures.tests[0].nanoseconds);
  EXPECT_EQ(histogram.count(), std::uint64_t{kLaps});
  EXPECT_LE(histogram.sum(), span);
  EXPECT_GE(histogram.sum(), std::uint64_t{kBeforeNs + kLaps * kLapNs});
  EXPECT_GE(histogram.least(), std::uint64_t{kLapNs} * 99 / 100);
  EXPECT_GE(histogram.greatest(), std::uint64_t{kBeforeNs} * 99 / 100);
  std::uint64_t slices_ns = 0;
  for (int i = 0; i < timeline.used(); ++i) slices_ns += timeline.slice(i).sum_ns;
  const auto sum = static_cast<double>(histogram.sum());
  EXPECT_NEAR(static_cast<double>(slices_ns), sum, sum / 100 + kLaps);
}

TEST_F(TimedPasses, StartedFromEarlierReadingsTheCallerRunsTheWatch) {
  watch_before_pass(PassKind::kSequentialWrite);
  const std::int64_t start_ns = monotonic_nanoseconds();
  TimedPass<PassTiming::kNone> test(PassKind::kSequentialWrite, run_);
  test.start_from(start_reading(), start_ns);
  test.stop();
  test.note(0);
  ASSERT_EQ(watch_.seen.size(), 2u);
  EXPECT_TRUE(watch_.seen[0].before);
  EXPECT_LE(watch_.seen[0].at, start_ns);
}

// A test's transfers are those from its counts to its stop: one made
// before it or after its span (the last line written out by the size
// query) is not its own.
TEST_F(TimedPasses, TheTransfersAreThoseOfTheSpan) {
  counted_transfers = TransferCounts{10, 20, 30, 4000};
  TimedPass<PassTiming::kNone> test(PassKind::kSequentialWrite, run_);
  test.start();
  counted_transfers.writes += 19;
  counted_transfers.bytes += 19 * 34;
  counted_transfers.positionings += 1;
  test.stop();
  counted_transfers.writes += 1;
  counted_transfers.bytes += 34;
  test.note(20);
  const TransferCounts& transfers = run_.measures.tests[0].transfers;
  EXPECT_EQ(transfers.reads, 0u);
  EXPECT_EQ(transfers.writes, 19u);
  EXPECT_EQ(transfers.positionings, 1u);
  EXPECT_EQ(transfers.bytes, 19u * 34);
  EXPECT_EQ(run_.measures.tests[0].records, 20);
}

// With both, each lap's one reading goes into the histogram and the
// timeline alike; the settings choose the instance by both options.
TEST_F(TimedPasses, BothTakeEachLapFromTheOneReading) {
  run_.histograms = std::make_unique<PassHistograms>();
  run_.timelines = std::make_unique<PassTimelines>();
  run_laps<PassTiming::kBoth>(PassKind::kSteppingBy1, 40);
  const LatencyHistogram& histogram = *run_.histogram(PassKind::kSteppingBy1);
  const PassTimeline& timeline = *run_.timeline(PassKind::kSteppingBy1);
  std::uint64_t operations = 0, sum_ns = 0, max_ns = 0;
  for (int i = 0; i < timeline.used(); ++i) {
    operations += timeline.slice(i).operations;
    sum_ns += timeline.slice(i).sum_ns;
    max_ns = std::max(max_ns, timeline.slice(i).max_ns);
  }
  EXPECT_EQ(histogram.count(), 40u);
  EXPECT_EQ(operations, 40u);
  EXPECT_EQ(sum_ns, histogram.sum());
  EXPECT_EQ(max_ns, histogram.greatest());

  struct Case {
    bool latency, timeline, by_ticks;
    PassTiming timing;
  };
  using enum PassTiming;
  for (const Case c : {Case{false, false, false, kNone}, Case{true, false, false, kHistogram},
                       Case{false, true, false, kTimeline}, Case{true, true, false, kBoth},
                       Case{false, false, true, kNone}, Case{true, false, true, kHistogramByTicks},
                       Case{false, true, true, kTimelineByTicks}, Case{true, true, true, kBothByTicks}}) {
    EXPECT_EQ(pass_timing(c.latency, c.timeline, c.by_ticks), c.timing)
        << c.latency << c.timeline << c.by_ticks;
    EXPECT_EQ(times_histogram(c.timing), c.latency);
    EXPECT_EQ(times_timeline(c.timing), c.timeline);
    EXPECT_EQ(times_by_ticks(c.timing), c.by_ticks && (c.latency || c.timeline));
  }
}

}  // namespace
