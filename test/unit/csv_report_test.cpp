/*
 * Checks the text that csv_report makes from the fixture's sample reports, and the quoting done by
 * csv_field. The plain report is compared whole; the wider ones, with readings, latency or several
 * runs, are searched for complete rows. Those searches include the line ends on both sides, so an
 * extra or missing field at either end of a row fails too.
 */
#include "report/csv_report.h"

#include <gtest/gtest.h>

#include "report_fixture.h"

namespace {

TEST(CsvReport, HeaderTestsThenTotals) {
  // The rates follow from the row: 4 records and 1048576 bytes in 0.5 seconds give 8 records and 2
  // MiB per second, and 125000 microseconds per record. With 0 seconds the three rates stay empty.
  // The sequential total, 1.75, is not the sum of the rows above it, 0.5 + 1.
  const std::string want =
      "name,group,seconds_shown,seconds,records,bytes,calls,reads,writes,positionings,"
      "records_per_second,mib_per_second,microseconds_per_record,"
      "device_reads,device_read_bytes,device_writes,device_write_bytes,device_busy_milliseconds,"
      "cached_fraction,process_read_bytes,process_write_bytes,user_seconds,system_seconds,"
      "involuntary_switches,suspended\r\n"
      "Sequential write,sequential,0,0.5,4,1048576,4,0,4,0,8,2,125000,,,,,,,,,,,,false\r\n"
      "Sequential read,sequential,1,1,4,1048576,5,5,0,0,4,1,250000,,,,,,,,,,,,false\r\n"
      "Stepping-by-10,random,0,0,1,34,3,2,0,1,,,,,,,,,,,,,,,false\r\n"
      "sequential,total,2,1.75,,,,,,,,,,,,,,,,,,,,,\r\n"
      "overall,total,2,1.8,,,,,,,,,,,,,,,,,,,,,\r\n";
  EXPECT_EQ(csv_report(sample_report()), want);
}

// The readings fill their fields, an unknown one stays empty; --latency
// adds three columns.
TEST(CsvReport, ReadingsAndLatencyColumns) {
  const std::string csv = csv_report(measured_report());
  const std::string header = csv.substr(0, csv.find("\r\n"));
  EXPECT_TRUE(header.ends_with(
      ",suspended,latency_p50_microseconds,latency_p99_microseconds,latency_max_microseconds"))
      << header;
  // A reading of zero is written as 0, as in process_read_bytes, while the unknown cached_fraction
  // just before it is empty.
  EXPECT_NE(csv.find("\r\nSequential write,sequential,0,0.5,4,1048576,4,0,4,0,8,2,125000,"
                     "3,12288,40,1048576,7,,0,1048576,0.0015,0.25,2,false,1,2,2.5\r\n"),
            std::string::npos)
      << csv;
  EXPECT_NE(csv.find("\r\nSequential read,sequential,1,1,4,1048576,5,5,0,0,4,1,250000,"
                     "0,0,0,0,0,0.25,,,,,,true,,,\r\n"),
            std::string::npos)
      << csv;
  // Total rows are padded with empty fields to the full width, the latency columns included.
  EXPECT_NE(csv.find("\r\noverall,total,2,1.8,,,,,,,,,,,,,,,,,,,,,,,,\r\n"), std::string::npos);
}

// A comma, a quote or a line break, even a lone line feed, puts the field in quotes, and inner
// quotes are doubled. An empty field gets none.
TEST(CsvReport, FieldsAreQuotedWhereNeeded) {
  const std::pair<const char*, const char*> cases[] = {
      {"plain", "plain"},          {"", ""},
      {"a,b", "\"a,b\""},          {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\r\nlines", "\"two\r\nlines\""}, {"lf\n", "\"lf\n\""},
  };
  for (const auto& [field, want] : cases) EXPECT_EQ(csv_field(field), want) << field;
}

}  // namespace

namespace {

TEST(CsvReport, SeveralRunsAddTheSpreadFields) {
  const std::string csv = csv_report(sample_report_of_two_runs());
  EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
            "name,group,seconds_shown,seconds,records,bytes,calls,reads,writes,positionings,"
            "records_per_second,mib_per_second,microseconds_per_record,device_reads,"
            "device_read_bytes,device_writes,device_write_bytes,device_busy_milliseconds,"
            "cached_fraction,process_read_bytes,process_write_bytes,user_seconds,system_seconds,"
            "involuntary_switches,suspended,runs,seconds_min,seconds_max,seconds_mean,"
            "seconds_stddev");
  // The deviation divides by runs minus one: 0.25 and 0.75 lie 0.25 either side of 0.5, so it is
  // the root of 0.125 / 1, or 0.353553.
  EXPECT_NE(csv.find("\r\nSequential write,sequential,0,0.5,4,1048576,4,0,4,0,8,2,125000,,,,,,,,,,,,"
                     "false,2,0.25,0.75,0.5,0.353553\r\n"),
            std::string::npos)
      << csv;
  EXPECT_NE(csv.find("\r\nSequential read,sequential,1,1,4,1048576,5,5,0,0,4,1,250000,,,,,,,,,,,,"
                     "false,,,,,\r\n"),
            std::string::npos)
      << csv;
  EXPECT_NE(csv.find("\r\noverall,total,2,1.8,,,,,,,,,,,,,,,,,,,,,,2,1.6,2,1.8,0.282843\r\n"),
            std::string::npos)
      << csv;
}

}  // namespace
