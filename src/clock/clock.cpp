#include "clock/clock.h"

#include <cmath>
#include <ctime>
#include <limits>

#include "base/break_check.h"

namespace {

TimeOfDay host_time_of_day() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return local_time_of_day(now);
}

TimeOfDaySource time_of_day_source = host_time_of_day;

// The last whole second converted to local time, its time of day, and that
// as hundredths of the day.
time_t converted_second = -1;
TimeOfDay converted{};
int converted_hundredths = 0;

// The hundredths of the day (below 2^24) of a reading.
int day_hundredths(const TimeOfDay& t) {
  return ((t.hours * 60 + t.minutes) * 60 + t.seconds) * 100 + t.hundredths;
}

}  // namespace

TimeOfDay local_time_of_day(const timespec& now) {
  // The local date and UTC offset change only at whole seconds, so one
  // conversion serves every reading within the same second; a reading in
  // another second (later, or earlier after the clock was set back)
  // converts again. After prepare_clock has read the time zone, neither
  // clock_gettime (vDSO) nor localtime_r makes a system call.
  if (now.tv_sec != converted_second) {
    tm local{};
    localtime_r(&now.tv_sec, &local);
    converted = TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec, 0};
    converted_hundredths = day_hundredths(converted);
    converted_second = now.tv_sec;
  }
  TimeOfDay reading = converted;
  reading.hundredths = static_cast<int>(now.tv_nsec / 10000000);
  return reading;
}

void prepare_clock() {
  tzset();
  converted_second = -1;
  clock_detail::seen = clock_detail::SeenHundredth{};
}

namespace {

// A day's hundredths (below 2^24) are exact in single precision, and a
// single-precision division is rounded once from the exact quotient: the
// nearest single-precision value, ties to even, as from a wider quotient
// rounded once.
float seconds_of(int day_hundredths) { return static_cast<float>(day_hundredths) / 100.0f; }

}  // namespace

bool clock_detail::host_source = true;
clock_detail::SeenHundredth clock_detail::seen;

float clock_detail::host_seconds_anew(const timespec& now) {
  // Within the second converted last, only the hundredths are added.
  const int hundredth = static_cast<int>(now.tv_nsec / 10000000);
  const int hundredths = now.tv_sec == converted_second
                             ? converted_hundredths + hundredth
                             : day_hundredths(local_time_of_day(now));
  seen = SeenHundredth{now.tv_sec, hundredth * 10000000L, seconds_of(hundredths)};
  return seen.seconds;
}

float clock_detail::source_seconds() { return seconds_of(day_hundredths(time_of_day_source())); }

std::int32_t whole_seconds(double seconds) {
  // The default rounding mode rounds halves to the even neighbour. Readings
  // stay far inside the 32-bit range; anything outside it is pinned there.
  const double rounded = std::nearbyint(seconds);
  if (!(rounded >= std::numeric_limits<std::int32_t>::min())) {
    return rounded != rounded ? 0 : std::numeric_limits<std::int32_t>::min();
  }
  if (rounded > std::numeric_limits<std::int32_t>::max()) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(rounded);
}

std::int32_t elapsed_seconds(float now, std::int32_t start) {
  return whole_seconds(static_cast<double>(now) - start);
}

void set_time_of_day_source(TimeOfDaySource source) {
  time_of_day_source = source != nullptr ? source : host_time_of_day;
  clock_detail::host_source = source == nullptr;
}
