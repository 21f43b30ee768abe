// What a pass measures of each single operation: nothing, its time into
// the test's histogram (--latency), its time and bytes into the test's
// timeline (--timeline), or both; and, for those that time it, whether the
// laps read the monotonic clock or the processor's counter
// (src/clock/tick_clock.h). Each pass is compiled once for each, so that no
// loop tests at every operation which of them the run keeps.
#pragma once

#include <cstddef>

enum class PassTiming : unsigned char {
  kNone,
  kHistogram,
  kTimeline,
  kBoth,
  kHistogramByTicks,
  kTimelineByTicks,
  kBothByTicks,
};

inline constexpr std::size_t kPassTimingCount = 7;

constexpr bool times_histogram(PassTiming timing) {
  return timing == PassTiming::kHistogram || timing == PassTiming::kBoth ||
         timing == PassTiming::kHistogramByTicks || timing == PassTiming::kBothByTicks;
}
constexpr bool times_timeline(PassTiming timing) {
  return timing == PassTiming::kTimeline || timing == PassTiming::kBoth ||
         timing == PassTiming::kTimelineByTicks || timing == PassTiming::kBothByTicks;
}
constexpr bool times_by_ticks(PassTiming timing) {
  return timing == PassTiming::kHistogramByTicks || timing == PassTiming::kTimelineByTicks ||
         timing == PassTiming::kBothByTicks;
}

// The timing of a run with --latency when `latency`, with --timeline when
// `timeline`, its laps read from the counter when `by_ticks`.
constexpr PassTiming pass_timing(bool latency, bool timeline, bool by_ticks) {
  if (latency) {
    if (timeline) return by_ticks ? PassTiming::kBothByTicks : PassTiming::kBoth;
    return by_ticks ? PassTiming::kHistogramByTicks : PassTiming::kHistogram;
  }
  if (timeline) return by_ticks ? PassTiming::kTimelineByTicks : PassTiming::kTimeline;
  return PassTiming::kNone;
}
