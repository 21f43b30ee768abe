// The timed-test helper: the watch runs outside the span, before the start
// readings and after the end readings; with latency each lap goes into the
// test's histogram, without it nothing does.
#include "workload/timed_test.h"

#include <gtest/gtest.h>

#include <vector>

#include "clock/monotonic_clock.h"
#include "workload/test_watch.h"

namespace {

struct Seen {
  TestKind kind;
  bool before;
  std::int64_t at;  // monotonic nanoseconds
};

class RecordingWatch final : public TestWatch {
 public:
  void before_test(TestKind kind) override { seen.push_back({kind, true, monotonic_nanoseconds()}); }
  void after_test(TestKind kind) override { seen.push_back({kind, false, monotonic_nanoseconds()}); }
  std::vector<Seen> seen;
};

class TimedTests : public ::testing::Test {
 protected:
  TimedTests() {
    run_measures() = RunMeasures{};
    set_test_watch(&watch_);
  }
  ~TimedTests() override {
    set_test_watch(nullptr);
    run_measures() = RunMeasures{};
  }
  RecordingWatch watch_;
};

template <bool kLatency>
void run_laps(TestKind kind, int laps) {
  TimedTest<kLatency> test(kind);
  test.start();
  for (int i = 0; i < laps; ++i) test.lap();
  test.stop();
  test.note(laps);
}

TEST_F(TimedTests, TheWatchRunsOutsideTheSpanAndLapsFillTheHistogram) {
  prepare_latency_histograms();
  run_laps<true>(TestKind::kCrescendoRead, 5);
  ASSERT_EQ(watch_.seen.size(), 2u);
  EXPECT_TRUE(watch_.seen[0].before);
  EXPECT_FALSE(watch_.seen[1].before);
  EXPECT_EQ(watch_.seen[0].kind, TestKind::kCrescendoRead);
  EXPECT_EQ(watch_.seen[1].kind, TestKind::kCrescendoRead);
  const TestMeasure& measure = run_measures().tests[0];
  EXPECT_GE(watch_.seen[1].at - watch_.seen[0].at, measure.nanoseconds);
  ASSERT_EQ(measure.latency, latency_histogram(TestKind::kCrescendoRead));
  EXPECT_EQ(measure.latency->count(), 5u);
  // The laps cover the span from the start readings to the last lap.
  EXPECT_LE(measure.latency->sum(), static_cast<std::uint64_t>(measure.nanoseconds));

  run_laps<false>(TestKind::kButterflyRead, 7);
  EXPECT_EQ(latency_histogram(TestKind::kButterflyRead)->count(), 0u);
  EXPECT_EQ(run_measures().tests[1].records, 7);
  EXPECT_EQ(watch_.seen.size(), 4u);
}

TEST_F(TimedTests, StartedFromEarlierReadingsTheCallerRunsTheWatch) {
  watch_before_test(TestKind::kSequentialWrite);
  const std::int64_t start_ns = monotonic_nanoseconds();
  TimedTest<false> test(TestKind::kSequentialWrite);
  test.start_from(start_reading(), start_ns);
  test.stop();
  test.note(0);
  ASSERT_EQ(watch_.seen.size(), 2u);
  EXPECT_TRUE(watch_.seen[0].before);
  EXPECT_LE(watch_.seen[0].at, start_ns);
}

}  // namespace
