#include "report/report_rates.h"

#include <gtest/gtest.h>

namespace {

TEST(ReportRates, FromSecondsRecordsAndBytes) {
  ReportPass test;
  test.seconds = 0.5;
  test.records = 1000;
  test.bytes = 3 * 1048576;
  EXPECT_DOUBLE_EQ(*records_per_second(test), 2000);
  EXPECT_DOUBLE_EQ(*mib_per_second(test), 6);
  EXPECT_DOUBLE_EQ(*microseconds_per_record(test), 500);
}

TEST(ReportRates, NoRateWithoutTimeOrRecords) {
  ReportPass instant;
  instant.records = 10;
  instant.bytes = 340;
  EXPECT_FALSE(records_per_second(instant));
  EXPECT_FALSE(mib_per_second(instant));
  EXPECT_FALSE(microseconds_per_record(instant));
  // A pass that moved nothing in a measured span (the crescendo of one
  // record) has no rate either, not a rate of 0.
  ReportPass empty;
  empty.seconds = 0.25;
  EXPECT_FALSE(records_per_second(empty));
  EXPECT_FALSE(mib_per_second(empty));
  EXPECT_FALSE(microseconds_per_record(empty));
}

}  // namespace
