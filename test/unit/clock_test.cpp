#include "clock/clock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

TimeOfDay fake_time;
TimeOfDay read_fake_time() { return fake_time; }

class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override { set_time_of_day_source(read_fake_time); }
  void TearDown() override { set_time_of_day_source(nullptr); }
};

TEST(ClockWholeSeconds, NearestWithHalvesToEven) {
  const std::pair<double, std::int32_t> cases[] = {
      {0.5, 0},    {1.5, 2},    {2.5, 2},     {3.5, 4},        {2.4999, 2},   {2.5001, 3},
      {-0.5, 0},   {-1.5, -2},  {-2.5, -2},   {-2.6, -3},      {86399.5, 86400},
      {36000.5, 36000},         {-86399.9921875, -86400},      {0.0, 0},
  };
  for (const auto& [seconds, whole] : cases) {
    EXPECT_EQ(whole_seconds(seconds), whole) << "seconds " << seconds;
  }
}

TEST(ClockWholeSeconds, ElapsedIsTakenInFullPrecisionThenRounded) {
  // 100.5 - 100 is exactly 0.5: even neighbour 0.
  EXPECT_EQ(elapsed_seconds(100.5f, 100), 0);
  EXPECT_EQ(elapsed_seconds(101.5f, 100), 2);
  // Late in the day a reading is off the hundredths; the difference keeps it.
  EXPECT_EQ(elapsed_seconds(86399.9921875f, 86390), 10);
  // Across midnight the elapsed time is negative; nothing corrects it.
  EXPECT_EQ(elapsed_seconds(3.0f, 86399), -86396);
}

TEST_F(ClockTest, SecondsSinceMidnightFromTheTimeOfDay) {
  const std::pair<TimeOfDay, float> cases[] = {
      {{0, 0, 0, 0}, 0.0f},
      {{23, 59, 59, 99}, 86399.9921875f},
      {{10, 0, 0, 50}, 36000.5f},
      // From 65536 seconds readings are 1/128 apart, below it 1/256.
      {{18, 12, 16, 1}, 65536.0078125f},
      {{18, 12, 15, 99}, 65535.98828125f},
      {{0, 0, 0, 1}, 0.01f},
      {{12, 34, 56, 78}, 45296.78f},
  };
  for (const auto& [time, seconds] : cases) {
    fake_time = time;
    EXPECT_EQ(clock_seconds(), seconds)
        << time.hours << ":" << time.minutes << ":" << time.seconds << "." << time.hundredths;
  }
}

TEST_F(ClockTest, EveryHundredthRoundsOnceFromTheExactQuotient) {
  // A quotient in 64 significant bits rounded to single precision is the
  // reference for every reading of the day.
  for (int day_hundredths = 0; day_hundredths < 8640000; day_hundredths += 1) {
    fake_time = TimeOfDay{day_hundredths / 360000, day_hundredths / 6000 % 60,
                          day_hundredths / 100 % 60, day_hundredths % 100};
    const auto reference = static_cast<float>(static_cast<long double>(day_hundredths) / 100);
    if (clock_seconds() != reference) {
      ADD_FAILURE() << "hundredths " << day_hundredths;
      break;
    }
  }
}

TEST(ClockHost, ReadsWithinTheDay) {
  prepare_clock();
  const float seconds = clock_seconds();
  EXPECT_GE(seconds, 0.0f);
  EXPECT_LE(seconds, 86399.9921875f);
}

// Local time in a zone with daylight saving (a rule string: no time zone
// files needed), restored afterwards.
class LocalTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* zone = std::getenv("TZ");
    had_zone_ = zone != nullptr;
    if (had_zone_) saved_zone_ = zone;
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    prepare_clock();
  }
  void TearDown() override {
    if (had_zone_) {
      setenv("TZ", saved_zone_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    prepare_clock();
  }
  static std::string shown(const TimeOfDay& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%02d", t.hours, t.minutes, t.seconds,
                  t.hundredths);
    return text;
  }

 private:
  bool had_zone_ = false;
  std::string saved_zone_;
};

TEST_F(LocalTimeTest, FollowsMidnightAndOffsetChangesWithinASecondsReadings) {
  // Readings in order, several within one second, as the random pass takes
  // them: the cached conversion must never outlive its second.
  const struct {
    time_t utc;
    long nanoseconds;
    const char* local;
  } readings[] = {
      {1798757999, 0, "23:59:59.00"},          // 2026-12-31 22:59:59 UTC, +1
      {1798757999, 990000000, "23:59:59.99"},
      {1798758000, 0, "00:00:00.00"},          // midnight
      {1798758000, 500000000, "00:00:00.50"},
      {1774745999, 999999999, "01:59:59.99"},  // 2026-03-29 00:59:59 UTC, +1
      {1774746000, 0, "03:00:00.00"},          // the offset becomes +2
      {1792889999, 0, "02:59:59.00"},          // 2026-10-25 00:59:59 UTC, +2
      {1792890000, 10000000, "02:00:00.01"},   // back to +1: the hour repeats
      {1792889999, 20000000, "02:59:59.02"},   // the clock set back a second
  };
  for (const auto& r : readings) {
    EXPECT_EQ(shown(local_time_of_day(timespec{r.utc, r.nanoseconds})), r.local)
        << "at " << r.utc << "." << r.nanoseconds;
  }
}

TEST_F(LocalTimeTest, ReadingsWithinAHundredthSeenBeforeAreTheSame) {
  // In order, as the random pass reads the clock: the hundredth read last is
  // given again only for an instant within it, never for the same hundredth
  // of another second or after the clock was set back within the second.
  const struct {
    time_t utc;
    long nanoseconds;
  } readings[] = {
      {1798757999, 0},         {1798757999, 1},         {1798757999, 9999999},
      {1798757999, 10000000},  {1798757999, 990000000}, {1798757999, 999999999},
      {1798758000, 990000000}, {1798758000, 0},         {1798758000, 10000000},
      {1798758000, 9999999},   {1798758001, 9999999},   {1774745999, 999999999},
      {1774746000, 999999999}, {1774746000, 5},
  };
  for (const auto& r : readings) {
    const timespec now{r.utc, r.nanoseconds};
    const TimeOfDay t = local_time_of_day(now);
    const int hundredths = ((t.hours * 60 + t.minutes) * 60 + t.seconds) * 100 + t.hundredths;
    EXPECT_EQ(clock_detail::host_seconds(now), static_cast<float>(hundredths) / 100.0f)
        << "at " << r.utc << "." << r.nanoseconds;
  }
}

}  // namespace
