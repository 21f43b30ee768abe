// A timeline as the reports give it: the JSON with null times in an empty
// slice, the CSV rows, and the chart's spike and break.
#include "report/timeline_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <nlohmann/json.hpp>

#include "report/html_report.h"
#include "report/json_report.h"
#include "report/timeline_csv.h"
#include "report_fixture.h"

namespace {

// Three 1 µs slices: one operation of 400 ns, none, two of 1 and 3 µs.
ReportTimeline three_slices() {
  PassTimeline timeline;
  timeline.restart(100);
  timeline.record(400, 400, 134);
  timeline.record(2100, 1000, 168);
  timeline.record(2900, 3000, 202);
  timeline.cover(3000);
  return report_timeline(timeline);
}

TEST(TimelineReport, JsonAndCsvWithAnEmptySlice) {
  const ReportTimeline timeline = three_slices();
  ASSERT_EQ(timeline.slices.size(), 3u);
  RunReport report = sample_report();
  report.tests[0].timeline = timeline;
  const nlohmann::ordered_json doc = nlohmann::ordered_json::parse(json_report(report));
  EXPECT_EQ(doc["tests"][0]["timeline"].dump(),
            R"({"slice_microseconds":1,"slices":[)"
            R"({"start_microseconds":0,"operations":1,"bytes":34,"mean_microseconds":0.4,"max_microseconds":0.4},)"
            R"({"start_microseconds":1,"operations":0,"bytes":0,"mean_microseconds":null,"max_microseconds":null},)"
            R"({"start_microseconds":2,"operations":2,"bytes":68,"mean_microseconds":2.0,"max_microseconds":3.0}]})");
  EXPECT_EQ(timeline_csv_header() + timeline_csv_rows("Stepping-by-1", timeline),
            "test,slice_microseconds,start_microseconds,operations,bytes,mean_microseconds,"
            "max_microseconds\r\n"
            "Stepping-by-1,1,0,1,34,0.4,0.4\r\n"
            "Stepping-by-1,1,1,0,0,,\r\n"
            "Stepping-by-1,1,2,2,68,2,3\r\n");
}

TEST(TimelineReport, TheChartBreaksItsLineAtAnEmptySlice) {
  const std::string svg = timeline_chart("Write-by-10", three_slices());
  EXPECT_NE(svg.find("data-test=\"Write-by-10\" data-slices=\"3\" data-slice-microseconds=\"1\""),
            std::string::npos) << svg;
  // Two pieces of the line: the first slice, then the third.
  std::size_t lines = 0;
  for (std::size_t at = svg.find("<polyline"); at != std::string::npos; at = svg.find("<polyline", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, 2u) << svg;
  EXPECT_NE(svg.find(">2M/s</text>"), std::string::npos) << svg;  // two in a microsecond
  EXPECT_NE(svg.find(">3 µs</text>"), std::string::npos) << svg;  // the span below
  EXPECT_EQ(timeline_chart("x", ReportTimeline{}), "");
}

// In the run's reports: the JSON's tests gain `timeline` and the page a
// chart only where a test has one; the CSV of the timelines a row per slice.
TEST(TimelineReport, InTheRunsReports) {
  RunReport report = sample_report();
  const std::string plain_json = json_report(report);
  EXPECT_EQ(plain_json.find("\"timeline\""), std::string::npos);
  EXPECT_EQ(html_report(report).find("class=\"timelines\""), std::string::npos);
  report.tests[1].timeline = three_slices();
  const nlohmann::json doc = nlohmann::json::parse(json_report(report));
  EXPECT_FALSE(doc["tests"][0].contains("timeline"));
  EXPECT_EQ(doc["tests"][1]["timeline"]["slice_microseconds"], 1);
  EXPECT_EQ(doc["tests"][1]["timeline"]["slices"].size(), 3u);
  EXPECT_TRUE(doc["tests"][1]["timeline"]["slices"][1]["max_microseconds"].is_null());
  const std::string html = html_report(report);
  EXPECT_NE(html.find("<section class=\"timelines\""), std::string::npos);
  EXPECT_NE(html.find("data-test=\"" + report.tests[1].name + "\" data-slices=\"3\""), std::string::npos);
  const std::string csv = timeline_csv(report);
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 4);
  EXPECT_NE(csv.find("\r\n" + report.tests[1].name + ",1,1,0,0,,\r\n"), std::string::npos) << csv;
}

}  // namespace
