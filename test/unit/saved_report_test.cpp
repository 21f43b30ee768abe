#include "comparison/saved_report.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "report/json_report.h"
#include "report_fixture.h"

namespace {

using nlohmann::json;

TEST(SavedReport, ReadsWhatTheJsonReportWrites) {
  SavedReport saved;
  ASSERT_EQ(read_saved_report(json_report(sample_report()), "a.json", saved), "");
  EXPECT_EQ(saved.file, "a.json");
  EXPECT_EQ(saved.drive, "C");
  EXPECT_EQ(saved.directory, "/srv/a|b <c> & \"d\"");
  EXPECT_FALSE(saved.cold);
  EXPECT_FALSE(saved.write_through);
  EXPECT_EQ(saved.record_count, 4);
  EXPECT_EQ(saved.sample_size, 32);
  EXPECT_EQ(saved.test_mode, "B");
  EXPECT_EQ(saved.runs, 1);
  EXPECT_EQ(saved.ending, "complete");
  EXPECT_FALSE(saved.host_name);
  ASSERT_EQ(saved.tests.size(), 3u);
  const SavedResult& write = saved.tests[0];
  EXPECT_EQ(write.name, "Sequential write");
  EXPECT_FALSE(write.total);
  EXPECT_EQ(write.seconds, 0.5);
  EXPECT_EQ(write.bytes, 1048576u);
  EXPECT_EQ(write.runs, 1);
  EXPECT_EQ(write.seconds_min, 0.5);
  EXPECT_EQ(write.seconds_max, 0.5);
  EXPECT_EQ(write.seconds_stddev, 0);
  ASSERT_EQ(saved.totals.size(), 2u);  // no random total in the sample
  EXPECT_EQ(saved.totals[0].name, "Sequential total");
  EXPECT_TRUE(saved.totals[0].total);
  EXPECT_EQ(saved.totals[1].name, "Overall");
  EXPECT_EQ(saved.totals[1].seconds, 1.8);
}

// A host name heads a column: past 64 bytes it is cut at a character's
// start and ends in "…"; a name of 64 bytes stays whole.
TEST(SavedReport, LongHostNamesAreCut) {
  const std::string two_bytes = "\xc3\xa9";  // é
  const struct {
    std::string name;
    std::string heading;
  } cases[] = {
      {std::string(64, 'x'), std::string(64, 'x')},
      {std::string(10240, 'x'), std::string(64, 'x') + "\u2026"},
      {std::string(63, 'x') + two_bytes, std::string(63, 'x') + "\u2026"},
      {std::string(62, 'x') + two_bytes + "y", std::string(62, 'x') + two_bytes + "\u2026"},
  };
  for (const auto& c : cases) {
    json document = json::parse(json_report(sample_report()));
    document["host"] = {{"name", c.name}};
    SavedReport saved;
    ASSERT_EQ(read_saved_report(document.dump(), "a.json", saved), "");
    ASSERT_TRUE(saved.host_name);
    EXPECT_EQ(*saved.host_name, c.heading) << c.name.size();
  }
}

// What the comparison does not read is let go as the text is parsed: the
// latency, the timeline, each run's tests, members of no use, a runs list
// given twice (the later one counts, as in a parsed document).
TEST(SavedReport, WhatTheComparisonDoesNotReadIsLetGo) {
  json doc = json::parse(json_report(measured_report()));
  doc["runs"] = json::array({json{{"tests", doc["tests"]}}, json{{"tests", doc["tests"]}}});
  doc["tests"][0]["latency_microseconds"]["buckets"] =
      json::array({json{{"deep", json::array({json::array()})}}});
  doc["settings"]["spare"] = json{{"seconds", "not read"}};
  SavedReport saved;
  ASSERT_EQ(read_saved_report(doc.dump(), "a.json", saved), "");
  EXPECT_EQ(saved.runs, 2);
  EXPECT_EQ(saved.tests.size(), doc["tests"].size());
  const std::string twice = doc.dump().insert(1, "\"runs\": [1, 2, 3, 4, 5], ");
  ASSERT_EQ(read_saved_report(twice, "a.json", saved), "");
  EXPECT_EQ(saved.runs, 2);
}

TEST(SavedReport, SpreadsCacheSettingsAndEndings) {
  json doc = json::parse(json_report(sample_report()));
  doc["settings"]["cold"] = true;
  doc["settings"]["write_through"] = true;
  doc["runs"] = json::array({json::object(), json::object(), json::object()});
  doc["tests"][0].update(json{{"seconds_min", 0.25}, {"seconds_max", 0.75},
                              {"seconds_mean", 0.5}, {"seconds_stddev", 0.2}, {"runs", 3}});
  doc["ending"] = json{{"kind", "error"}, {"number", 61}, {"name", "Disk full"}, {"message", "full"}};
  doc["drive"]["letter"] = nullptr;
  doc["settings"]["drive"] = "cc";
  doc["host"] = json{{"name", "alpha"}};
  SavedReport saved;
  ASSERT_EQ(read_saved_report(doc.dump(), "b.json", saved), "");
  EXPECT_TRUE(saved.cold);
  EXPECT_TRUE(saved.write_through);
  EXPECT_EQ(saved.runs, 3);
  EXPECT_EQ(saved.ending, "error 61 (Disk full)");
  EXPECT_EQ(saved.drive, "cc");
  EXPECT_EQ(saved.host_name, "alpha");
  EXPECT_EQ(saved.tests[0].runs, 3);
  EXPECT_EQ(saved.tests[0].seconds_min, 0.25);
  EXPECT_EQ(saved.tests[0].seconds_max, 0.75);
  EXPECT_EQ(saved.tests[0].seconds_stddev, 0.2);
}

// A kept text of the longest length allowed is read as it is.
TEST(SavedReport, TextsUpToTheBoundAreRead) {
  json doc = json::parse(json_report(sample_report()));
  doc["drive"]["directory"] = "/" + std::string(4095, 'd');
  SavedReport saved;
  ASSERT_EQ(read_saved_report(doc.dump(), "x.json", saved), "");
  EXPECT_EQ(saved.directory->size(), 4096U);
}

// Each change to a good report, and the reason it is refused.
TEST(SavedReport, WhatIsRefused) {
  const json good = json::parse(json_report(sample_report()));
  const auto changed = [&](auto change) {
    json doc = good;
    change(doc);
    return doc.dump();
  };
  const std::pair<std::string, std::string> cases[] = {
      {"", "is not JSON (parse error at line 1, column 1: syntax error"},
      {"{\"format\": ", "is not JSON"},
      {"{\"format\": 1e999}", "is not JSON (number overflow parsing '1e999')"},
      {"[1, 2]", "is not a Vantrel report"},
      {"{\"name\": \"x\"}", "is not a Vantrel report"},
      {changed([](json& d) { d["format"] = "vantrel-comparison"; }), "is not a Vantrel report"},
      {changed([](json& d) { d["format_version"] = 2; }),
       "has format_version 2; this vn reads up to 1"},
      {changed([](json& d) { d["format_version"] = "1"; }),
       "is not a Vantrel report: format_version is not a version number"},
      {changed([](json& d) { d.erase("tests"); }), "is not a Vantrel report: the report has no tests"},
      {changed([](json& d) { d["tests"] = json::object(); }),
       "is not a Vantrel report: tests is not a list"},
      {changed([](json& d) { d["tests"][1].erase("seconds"); }),
       "is not a Vantrel report: tests[1] has no seconds"},
      {changed([](json& d) { d["tests"][0]["seconds"] = "fast"; }),
       "is not a Vantrel report: tests[0].seconds is not a number"},
      {changed([](json& d) { d["tests"][0]["bytes"] = -1; }),
       "is not a Vantrel report: tests[0].bytes is not a count of bytes"},
      {changed([](json& d) { d["tests"][0]["runs"] = 0.5; }),
       "is not a Vantrel report: tests[0].runs is not a count of runs"},
      {changed([](json& d) { d["settings"]["cold"] = "yes"; }),
       "is not a Vantrel report: settings.cold is not true or false"},
      {changed([](json& d) { d.erase("settings"); }),
       "is not a Vantrel report: the report has no settings"},
      {changed([](json& d) { d["host"] = json{{"name", 7}}; }),
       "is not a Vantrel report: host.name is not a text"},
      {changed([](json& d) { d["totals"]["overall"] = 3; }),
       "is not a Vantrel report: totals.overall is not an object"},
      // Where a single value is read, a list or an object in its place.
      {changed([](json& d) { d["settings"]["test_mode"] = json::array({"S"}); }),
       "is not a Vantrel report: settings.test_mode is not a text"},
      {changed([](json& d) { d["tests"][0]["seconds"] = json{{"value", 1}}; }),
       "is not a Vantrel report: tests[0].seconds is not a number"},
      {changed([](json& d) { d["runs"] = json{{"count", 3}}; }),
       "is not a Vantrel report: runs is not a list"},
      // Refused as soon as it shows: nesting deeper than a report's, more
      // tests than a report holds (a document of the format otherwise).
      {changed([](json& d) {
         json deep = 1;
         for (int i = 0; i < 64; ++i) deep = json::array({deep});
         d["spare"] = deep;
       }),
       "is not a Vantrel report: nested deeper than 64 levels"},
      {changed([](json& d) { d["tests"] = std::vector<json>(101, d["tests"][0]); }),
       "is not a Vantrel report: tests holds more than 100 tests"},
      // A kept text longer than any a run writes: each would be written
      // into every heading and row of the comparison (the host name is cut
      // instead).
      {changed([](json& d) { d["drive"]["directory"] = "/" + std::string(4096, 'd'); }),
       "is not a Vantrel report: drive.directory is longer than 4096 bytes"},
      {changed([](json& d) { d["tests"][1]["name"] = std::string(1 << 20, 't'); }),
       "is not a Vantrel report: tests[1].name is longer than 4096 bytes"},
      {changed([](json& d) { d["ending"]["name"] = std::string(5000, 'e'); }),
       "is not a Vantrel report: ending.name is longer than 4096 bytes"},
      {"[" + std::string(10, '[') + "{,", "is not a Vantrel report"},
      {"7", "is not a Vantrel report"},
  };
  for (const auto& [text, why] : cases) {
    SavedReport saved;
    const std::string problem = read_saved_report(text, "x.json", saved);
    EXPECT_EQ(problem.substr(0, why.size()), why) << text;
    if (why == "is not JSON") {
      EXPECT_GT(problem.size(), why.size()) << "the parser's reason";
    }
  }
}

}  // namespace
