#include "report/json_report.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "report_fixture.h"

namespace {

using nlohmann::json;

TEST(JsonReport, DocumentFields) {
  const json doc = json::parse(json_report(sample_report()));
  EXPECT_EQ(doc["format"], "vantrel-report");
  EXPECT_EQ(doc["format_version"], 1);
  EXPECT_EQ(doc["program"], (json{{"name", "Vantrel"}, {"version", "2.6"}}));
  EXPECT_EQ(doc["started"], "2026-12-22T10:00:00+01:00");
  EXPECT_EQ(doc["command_line"], (json{"/D:C", "/N:4", "--export-json", "-"}));
  EXPECT_EQ(doc["settings"], (json{{"drive", "C"}, {"record_count", 4}, {"sample_size", 32},
                                   {"record_length", 34}, {"test_mode", "B"}}));
  EXPECT_TRUE(doc["settings"]["record_count"].is_number_integer());
  EXPECT_EQ(doc["drive"]["directory"], "/srv/a|b <c> & \"d\"");
  EXPECT_EQ(doc["drive"]["free_bytes"], 1073741824);
  EXPECT_EQ(doc["drive"]["rotational"], false);
  EXPECT_TRUE(doc["drive"]["device_model"].is_null());
  EXPECT_EQ(doc["system"]["machine"], "x86_64");

  ASSERT_EQ(doc["tests"].size(), 3u);
  const json& write = doc["tests"][0];
  EXPECT_EQ(write["name"], "Sequential write");
  EXPECT_EQ(write["group"], "sequential");
  EXPECT_EQ(write["seconds"], 0.5);
  EXPECT_EQ(write["records"], 4);
  EXPECT_EQ(write["bytes"], 1048576);
  EXPECT_EQ(write["calls"], 4);
  EXPECT_EQ(write["mib_per_second"], 2.0);
  EXPECT_EQ(write["records_per_second"], 8.0);
  EXPECT_EQ(write["microseconds_per_record"], 125000.0);
  // No measurable time: no rates, null rather than a division by zero.
  const json& quick = doc["tests"][2];
  EXPECT_EQ(quick["calls"], 3);
  EXPECT_TRUE(quick["records_per_second"].is_null());
  EXPECT_TRUE(quick["mib_per_second"].is_null());
  EXPECT_TRUE(quick["microseconds_per_record"].is_null());

  EXPECT_EQ(doc["totals"]["sequential"], (json{{"seconds_shown", 2}, {"seconds", 1.75}}));
  EXPECT_TRUE(doc["totals"]["random"].is_null());
  EXPECT_EQ(doc["ending"], (json{{"kind", "complete"}}));
}

TEST(JsonReport, EndingsAndOddText) {
  RunReport report = sample_report();
  report.settings.record_count = 7.5;
  report.ending = {"error", 61, "Drive:  C is full.\nWish to continue", "Disk full"};
  report.drive.directory = std::string("/srv/\xff\xfe");  // not UTF-8
  const json doc = json::parse(json_report(report));
  EXPECT_EQ(doc["settings"]["record_count"], 7.5);
  EXPECT_EQ(doc["ending"], (json{{"kind", "error"},
                                 {"number", 61},
                                 {"message", "Drive:  C is full.\nWish to continue"},
                                 {"name", "Disk full"}}));
  EXPECT_EQ(doc["drive"]["directory"], "/srv/\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
