#include "report/csv_report.h"

#include <gtest/gtest.h>

#include "report_fixture.h"

namespace {

TEST(CsvReport, HeaderTestsThenTotals) {
  const std::string want =
      "name,group,seconds_shown,seconds,records,bytes,calls,reads,writes,positionings,"
      "records_per_second,mib_per_second,microseconds_per_record\r\n"
      "Sequential write,sequential,0,0.5,4,1048576,4,0,4,0,8,2,125000\r\n"
      "Sequential read,sequential,1,1,4,1048576,5,5,0,0,4,1,250000\r\n"
      "Stepping-by-10,random,0,0,1,34,3,2,0,1,,,\r\n"
      "sequential,total,2,1.75,,,,,,,,,\r\n"
      "overall,total,2,1.8,,,,,,,,,\r\n";
  EXPECT_EQ(csv_report(sample_report()), want);
}

TEST(CsvReport, FieldsAreQuotedWhereNeeded) {
  const std::pair<const char*, const char*> cases[] = {
      {"plain", "plain"},          {"", ""},
      {"a,b", "\"a,b\""},          {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\r\nlines", "\"two\r\nlines\""}, {"lf\n", "\"lf\n\""},
  };
  for (const auto& [field, want] : cases) EXPECT_EQ(csv_field(field), want) << field;
}

}  // namespace
