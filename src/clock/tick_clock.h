// The processor's time-stamp counter as the clock of single operations'
// times (--latency, --timeline): one instruction a reading where the
// monotonic clock takes a call into the C library (and, under valgrind or
// without the vDSO, into the kernel). Its ticks are scaled to nanoseconds by
// a multiplier measured against the monotonic clock, which stays the clock
// of every span: the ticks only time what happens within one.
//
// It is used only where the kernel itself keeps time by it (its clock
// source is "tsc", so the counters of all processors agree and never go
// back) and the processor says it runs at one rate in every power state
// (invariant TSC); elsewhere, and where the monotonic clock did not move
// while it was measured (a clock held still), the laps read the monotonic
// clock as before. The choice is made once, by prepare_tick_clock.
#pragma once

#include <cstdint>
#include <string_view>

#if defined(__x86_64__)
#include <x86intrin.h>
#endif

#include "clock/monotonic_clock.h"

// The counter now. Where there is none the monotonic clock stands in
// (tick_clock_chosen() is then false and no lap reads it).
inline std::uint64_t tick_count() {
#if defined(__x86_64__)
  return __rdtsc();
#else
  return static_cast<std::uint64_t>(monotonic_nanoseconds());
#endif
}

// Nanoseconds per tick in units of 2^-32: ticks × multiplier >> 32.
inline constexpr int kTickShift = 32;

// The products of ticks and multipliers need 128 bits.
__extension__ using WideTicks = unsigned __int128;

// The multiplier of an interval of `ticks` that the monotonic clock measured
// as `nanoseconds`; 0 when either did not move forward or a tick would be
// longer than 2^31 ns.
constexpr std::uint64_t tick_multiplier(std::uint64_t ticks, std::int64_t nanoseconds) {
  if (ticks == 0 || nanoseconds <= 0) return 0;
  const WideTicks scaled = static_cast<WideTicks>(nanoseconds) << kTickShift;
  const WideTicks multiplier = scaled / ticks;
  return multiplier >= (WideTicks{1} << 63) ? 0 : static_cast<std::uint64_t>(multiplier);
}

// `ticks` in nanoseconds, rounded down. Inline: the laps convert each
// operation's ticks with it (a multiplication and a shift).
constexpr std::uint64_t ticks_to_nanoseconds(std::uint64_t ticks, std::uint64_t multiplier) {
  return static_cast<std::uint64_t>((static_cast<WideTicks>(ticks) * multiplier) >>
                                    kTickShift);
}

// `nanoseconds` in ticks, rounded down; 0 with a multiplier of 0.
constexpr std::uint64_t nanoseconds_to_ticks(std::uint64_t nanoseconds, std::uint64_t multiplier) {
  if (multiplier == 0) return 0;
  return static_cast<std::uint64_t>((static_cast<WideTicks>(nanoseconds) << kTickShift) /
                                    multiplier);
}

// The part of a span of `span_ns` that `part` of its `whole` ticks make,
// rounded down: no more than the span, and 0 for a span without ticks.
constexpr std::uint64_t share_of_span(std::uint64_t span_ns, std::uint64_t part, std::uint64_t whole) {
  if (whole == 0) return 0;
  if (part > whole) part = whole;
  return static_cast<std::uint64_t>(static_cast<WideTicks>(span_ns) * part / whole);
}

// Whether the text of /sys/devices/system/clocksource/clocksource0/
// current_clocksource names the time-stamp counter.
constexpr bool names_tsc_clock_source(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  return text == "tsc";
}

// Decides, once per process, whether the laps read the counter, and if so
// measures its rate against the monotonic clock across a short sleep. Each
// later call does nothing.
void prepare_tick_clock();

// Whether prepare_tick_clock chose the counter.
bool tick_clock_chosen();

// A reading of both clocks, as close together as they could be taken.
struct TickReading {
  std::uint64_t ticks;
  std::int64_t nanoseconds;  // monotonic
};
TickReading read_both_clocks();

// The multiplier measured from the first reading of prepare_tick_clock to
// `now`: the longer the run, the closer to the counter's rate (the one
// measured across the sleep if the monotonic clock has not moved since).
std::uint64_t tick_multiplier_until(const TickReading& now);
