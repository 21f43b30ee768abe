// What a pass measures of each single operation: nothing, its time into
// the test's histogram (--latency), its time and bytes into the test's
// timeline (--timeline), or both. Each pass is compiled once for each, so
// that no loop tests at every operation which of them the run keeps.
#pragma once

#include <cstddef>

enum class PassTiming : unsigned char { kNone, kHistogram, kTimeline, kBoth };

inline constexpr std::size_t kPassTimingCount = 4;

constexpr bool times_histogram(PassTiming timing) {
  return timing == PassTiming::kHistogram || timing == PassTiming::kBoth;
}
constexpr bool times_timeline(PassTiming timing) {
  return timing == PassTiming::kTimeline || timing == PassTiming::kBoth;
}

// The timing of a run with --latency when `latency`, with --timeline when
// `timeline`.
constexpr PassTiming pass_timing(bool latency, bool timeline) {
  if (latency) return timeline ? PassTiming::kBoth : PassTiming::kHistogram;
  return timeline ? PassTiming::kTimeline : PassTiming::kNone;
}
