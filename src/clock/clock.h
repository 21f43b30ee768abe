// Time of day and the whole-second readings the tests are timed with.
#pragma once

#include <cstdint>
#include <ctime>

#include "base/break_check.h"

// Reads the time zone once; afterwards no clock reading makes a system call.
void prepare_clock();

// Seconds since local midnight with the hundredths the system reports,
// rounded to single precision (0 to 86399.9921875). Inline, as the random
// read/write pass reads the clock for every record.
inline float clock_seconds();

// A start reading: `seconds` rounded to the nearest whole second, halves to
// the even neighbour.
std::int32_t whole_seconds(double seconds);

// The elapsed time from `start` to `now`, rounded as a start reading.
std::int32_t elapsed_seconds(float now, std::int32_t start);

// The start reading of a timed span: the clock now, as whole_seconds.
inline std::int32_t start_reading() { return whole_seconds(clock_seconds()); }

// The whole seconds from the start reading `start` to the clock now. There is
// no correction for midnight: a span across it comes out negative.
inline std::int32_t seconds_since(std::int32_t start) {
  return elapsed_seconds(clock_seconds(), start);
}

// The clock source behind clock_seconds, replaceable by tests: returns the
// local time of day as hours, minutes, seconds and hundredths.
struct TimeOfDay {
  int hours, minutes, seconds, hundredths;
};
using TimeOfDaySource = TimeOfDay (*)();

// The host's local time of day at the real-time instant `now`, in the time
// zone prepare_clock read. Cheap to call many times a second: the local
// time is converted once per whole second.
TimeOfDay local_time_of_day(const timespec& now);
void set_time_of_day_source(TimeOfDaySource source);  // nullptr: the host

namespace clock_detail {

// False while a test's source replaces the host clock.
extern bool host_source;

// The hundredth of a second the host clock was read in last: its second,
// where it begins within that second, and the reading it gave.
struct SeenHundredth {
  time_t second = -1;
  long start_ns = 0;
  float seconds = 0;
};
extern SeenHundredth seen;

// clock_seconds for the host's real-time instant `now`, and `now`'s
// hundredth kept in `seen`.
float host_seconds_anew(const timespec& now);

// clock_seconds for a reading of the source that replaces the host clock.
float source_seconds();

// clock_seconds for the host's real-time instant `now`: within the
// hundredth read last, the same reading without a conversion.
inline float host_seconds(const timespec& now) {
  const auto within = static_cast<unsigned long>(now.tv_nsec - seen.start_ns);
  if (now.tv_sec == seen.second && within < 10000000) return seen.seconds;
  return host_seconds_anew(now);
}

}  // namespace clock_detail

inline float clock_seconds() {
  check_break();
  if (!clock_detail::host_source) [[unlikely]] return clock_detail::source_seconds();
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return clock_detail::host_seconds(now);
}
