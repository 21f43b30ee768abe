// The counter's scaling to nanoseconds: a rate measured over a short
// interval converts single operations and hours alike, at the tick rates of
// real processors and of a clock run faster or slower than real time; the
// span's share of the last lap never exceeds the span; the measure refuses
// an interval in which either clock stood still.
#include "clock/tick_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

// The conversion of `ticks` at `hz` ticks a second, with the multiplier
// measured over `interval_ns`, against the exact time.
void expect_converts(double hz, std::int64_t interval_ns, std::uint64_t ticks, double tolerance) {
  const auto interval_ticks = static_cast<std::uint64_t>(std::llround(hz * 1e-9 * interval_ns));
  const std::uint64_t multiplier = tick_multiplier(interval_ticks, interval_ns);
  ASSERT_NE(multiplier, 0u) << hz;
  const double exact = static_cast<double>(ticks) / hz * 1e9;
  const auto got = static_cast<double>(ticks_to_nanoseconds(ticks, multiplier));
  EXPECT_LE(std::fabs(got - exact), exact * tolerance + 1.0) << hz << " Hz, " << ticks << " ticks";
}

TEST(TickClock, ScalesTicksToNanosecondsAtKnownRates) {
  // 1 ms measures the rate to within the rounding of its tick count; the
  // run's whole length (here 10 s) to within parts in 10^9.
  for (const double hz : {1e8, 1e9, 2.4458e9, 3.7e9, 5.2e9, 2.4458e8 /* a clock run 10x fast */}) {
    for (const std::uint64_t ticks : {std::uint64_t{1}, std::uint64_t{250}, std::uint64_t{7'000'000},
                                      std::uint64_t{3'600} * 5'200'000'000 /* an hour */}) {
      expect_converts(hz, 1'000'000, ticks, 1e-5);
      expect_converts(hz, 10'000'000'000, ticks, 1e-8);
    }
  }
  // Whole nanoseconds per tick convert exactly.
  EXPECT_EQ(ticks_to_nanoseconds(12345, tick_multiplier(1000, 1000)), 12345u);
  EXPECT_EQ(ticks_to_nanoseconds(12345, tick_multiplier(1000, 3000)), 37035u);
  EXPECT_EQ(ticks_to_nanoseconds(0, tick_multiplier(1000, 3000)), 0u);
}

TEST(TickClock, NanosecondsBackToTicks) {
  for (const double hz : {1e9, 2.4458e9, 3.7e9}) {
    const std::uint64_t multiplier =
        tick_multiplier(static_cast<std::uint64_t>(hz / 1000), 1'000'000);  // over 1 ms
    for (const std::uint64_t ns : {std::uint64_t{0}, std::uint64_t{999}, std::uint64_t{86'400'000'000'000}}) {
      const std::uint64_t ticks = nanoseconds_to_ticks(ns, multiplier);
      EXPECT_LE(ticks_to_nanoseconds(ticks, multiplier), ns) << hz;
      EXPECT_GE(ticks_to_nanoseconds(ticks + 1, multiplier), ns) << hz;
    }
  }
  EXPECT_EQ(nanoseconds_to_ticks(5000, 0), 0u);
}

TEST(TickClock, RefusesAnIntervalWithoutTime) {
  struct Case {
    std::uint64_t ticks;
    std::int64_t nanoseconds;
  };
  for (const Case c : {Case{0, 1'000'000}, Case{2'400'000, 0}, Case{2'400'000, -5},
                       Case{1, std::int64_t{1} << 31} /* a tick of 2^31 ns */}) {
    EXPECT_EQ(tick_multiplier(c.ticks, c.nanoseconds), 0u) << c.ticks << " " << c.nanoseconds;
  }
  EXPECT_NE(tick_multiplier(2, (std::int64_t{1} << 31) - 1), 0u);
}

TEST(TickClock, ShareOfTheSpanUpToTheLastLap) {
  struct Case {
    std::uint64_t span_ns, part, whole, share;
  };
  for (const Case c : {Case{1000, 0, 10, 0}, Case{1000, 10, 10, 1000}, Case{1000, 5, 10, 500},
                       Case{1000, 1, 3, 333}, Case{1000, 11, 10, 1000} /* never above the span */,
                       Case{1000, 0, 0, 0} /* no ticks */,
                       Case{36'000'000'000'000, 88'000'000'000'000, 88'000'000'000'001,
                            35'999'999'999'999}}) {
    EXPECT_EQ(share_of_span(c.span_ns, c.part, c.whole), c.share)
        << c.span_ns << " " << c.part << "/" << c.whole;
  }
}

TEST(TickClock, KernelClockSourceNamesTheCounter) {
  struct Case {
    const char* text;
    bool tsc;
  };
  for (const Case c : {Case{"tsc\n", true}, Case{"tsc", true}, Case{"tsc-early\n", false},
                       Case{"hpet\n", false}, Case{"kvm-clock\n", false}, Case{"arch_sys_counter\n", false},
                       Case{"\n", false}, Case{"", false}}) {
    EXPECT_EQ(names_tsc_clock_source(c.text), c.tsc) << c.text;
  }
}

}  // namespace
