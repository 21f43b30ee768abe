/*
 * Brackets a test with readings of two clocks; a start and then stop() must come before note(),
 * which passes on both results.
 */
#include "workload/timed_test.h"

#include "clock/clock.h"
#include "clock/monotonic_clock.h"

TimedTest::TimedTest(TestKind kind) : kind_(kind), before_(counted_transfers) {}

void TimedTest::start() {
  start_ = start_reading();
  start_ns_ = monotonic_nanoseconds();
}

void TimedTest::start_from(std::int32_t start, std::int64_t start_ns) {
  start_ = start;
  start_ns_ = start_ns;
}

std::int32_t TimedTest::stop() {
  // Read first, so that the seconds_since call stays outside the nanosecond span.
  end_ns_ = monotonic_nanoseconds();
  elapsed_ = seconds_since(start_);
  return elapsed_;
}

void TimedTest::note(std::int64_t records) const {
  note_test(kind_, elapsed_, start_ns_, end_ns_, records, before_);
}
