/*
 * Each test takes a RunReport from the shared fixture, often changes a few of its fields, renders
 * it with json_report and parses the text back with nlohmann-json, so the checks are on values and
 * not on spacing. The exception is the last test, which compares the text itself. The checks keep
 * three cases apart: a reading that was taken (even if zero), one that was not (null), and a field
 * that applies only to some reports (its key is absent). Outside texts that are not UTF-8 get a
 * second, percent-encoded field, which percent_decoded turns back into bytes.
 */
#include "report/json_report.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "report/outside_text.h"
#include "report_fixture.h"

namespace {

using nlohmann::json;

TEST(JsonReport, DocumentFields) {
  // The document is const, so operator[] can't add a key: a looked-up key must exist, or the
  // library's precondition is broken. That is why absent keys are asked for with contains()
  // further down.
  const json doc = json::parse(json_report(sample_report()));
  EXPECT_EQ(doc["format"], "vantrel-report");
  EXPECT_EQ(doc["format_version"], 1);
  EXPECT_EQ(doc["program"], (json{{"name", "Vantrel"}, {"version", "2.6"}}));
  EXPECT_EQ(doc["started"], "2026-12-22T10:00:00+01:00");
  EXPECT_EQ(doc["command_line"], (json{"/D:C", "/N:4", "--export-json", "-"}));
  // Comparing the whole object also catches a key too many or too few; the order of the keys plays
  // no part in it.
  EXPECT_EQ(doc["settings"], (json{{"drive", "C"}, {"record_count", 4}, {"sample_size", 32},
                                   {"record_length", 34}, {"test_mode", "B"}, {"cold", false},
                                   {"write_through", false}, {"latency", false}, {"runs", 1},
                                   {"warmup", 0}}));
  // nlohmann-json compares numbers by value, so 4.0 would have passed as 4 above. Only the type
  // check shows that a whole count is written without a fraction.
  EXPECT_TRUE(doc["settings"]["record_count"].is_number_integer());
  EXPECT_EQ(doc["drive"]["directory"], "/srv/a|b <c> & \"d\"");
  EXPECT_EQ(doc["drive"]["free_bytes"], 1073741824);
  EXPECT_EQ(doc["drive"]["rotational"], false);
  // Braces around a single string make an array of one element here, not a string.
  EXPECT_EQ(doc["drive"]["devices"], (json{"sda1"}));
  RunReport on_tmpfs = sample_report();
  on_tmpfs.drive.devices.clear();  // no block device: null, as device_io is
  EXPECT_TRUE(json::parse(json_report(on_tmpfs))["drive"]["devices"].is_null());
  EXPECT_TRUE(doc["drive"]["device_model"].is_null());
  EXPECT_EQ(doc["system"]["machine"], "x86_64");

  // The indexes up to 2 used below need three tests, so a wrong count has to stop this test at
  // once.
  ASSERT_EQ(doc["tests"].size(), 3u);
  const json& write = doc["tests"][0];
  EXPECT_EQ(write["name"], "Sequential write");
  EXPECT_EQ(write["group"], "sequential");
  EXPECT_EQ(write["seconds"], 0.5);
  EXPECT_EQ(write["records"], 4);
  EXPECT_EQ(write["bytes"], 1048576);
  EXPECT_EQ(write["calls"], 4);
  // 1048576 bytes are 1 MiB, and in 0.5 s that is 2 MiB/s. The 4 records give 4 / 0.5 = 8 records
  // per second and 500000 / 4 = 125000 microseconds each.
  EXPECT_EQ(write["mib_per_second"], 2.0);
  EXPECT_EQ(write["records_per_second"], 8.0);
  EXPECT_EQ(write["microseconds_per_record"], 125000.0);
  // No measurable time: no rates, null rather than a division by zero.
  const json& quick = doc["tests"][2];
  EXPECT_EQ(quick["calls"], 3);
  EXPECT_TRUE(quick["records_per_second"].is_null());
  EXPECT_TRUE(quick["mib_per_second"].is_null());
  EXPECT_TRUE(quick["microseconds_per_record"].is_null());
  // Readings not taken are null, never a zero.
  for (const char* field : {"device_io", "cached_fraction", "process_io", "rusage",
                            "latency_microseconds"}) {
    EXPECT_TRUE(quick[field].is_null()) << field;
  }
  EXPECT_EQ(quick["suspended"], false);

  EXPECT_EQ(doc["totals"]["sequential"], (json{{"seconds_shown", 2}, {"seconds", 1.75}}));
  // A group without a total keeps its key and holds null.
  EXPECT_TRUE(doc["totals"]["random"].is_null());
  EXPECT_EQ(doc["ending"], (json{{"kind", "complete"}}));
}

TEST(JsonReport, ReadingsAroundEachTest) {
  const json doc = json::parse(json_report(measured_report()));
  EXPECT_EQ(doc["settings"]["cold"], true);
  EXPECT_EQ(doc["settings"]["latency"], true);
  const json& write = doc["tests"][0];
  EXPECT_EQ(write["device_io"], (json{{"reads", 3}, {"read_bytes", 12288}, {"writes", 40},
                                      {"write_bytes", 1048576}, {"busy_milliseconds", 7}}));
  EXPECT_TRUE(write["cached_fraction"].is_null());
  // The zero for read_bytes is a reading, so it stands as a number beside the bytes written.
  EXPECT_EQ(write["process_io"], (json{{"read_bytes", 0}, {"write_bytes", 1048576}}));
  EXPECT_EQ(write["rusage"], (json{{"user_seconds", 0.0015}, {"system_seconds", 0.25},
                                   {"involuntary_switches", 2}}));
  const json& latency = write["latency_microseconds"];
  EXPECT_EQ(latency["count"], 4);
  EXPECT_EQ(latency["min"], 0.5);
  EXPECT_EQ(latency["mean"], 1.25);
  EXPECT_EQ(latency["p50"], 1.0);
  EXPECT_EQ(latency["p90"], 2.0);
  EXPECT_EQ(latency["p99"], 2.0);
  EXPECT_EQ(latency["p99_9"], 2.0);
  // The greatest time is reported apart from the percentiles: it is 2.5 here while even p99_9 is
  // 2.0.
  EXPECT_EQ(latency["max"], 2.5);
  EXPECT_EQ(latency["buckets"][1], (json{{"from", 1.0}, {"to", 1.008}, {"count", 2}}));
  EXPECT_EQ(latency["buckets"].size(), 3u);
  const json& read = doc["tests"][1];
  EXPECT_EQ(read["cached_fraction"], 0.25);
  EXPECT_EQ(read["device_io"]["reads"], 0);  // known to be none
  EXPECT_EQ(read["suspended"], true);
  EXPECT_TRUE(read["latency_microseconds"].is_null());
}

TEST(JsonReport, EndingsAndOddText) {
  RunReport report = sample_report();
  // A record count may have a fraction, and it must come through without being rounded to an
  // integer.
  report.settings.record_count = 7.5;
  // The members are set by position: kind, number, message, name, cause. A complete run, as in the
  // first test, writes only its kind.
  report.ending = {"error", 61, "Drive:  C is full.\nWish to continue", "Disk full",
                   "drive C is full"};
  report.drive.directory = std::string("/srv/\xff\xfe");  // not UTF-8
  const json doc = json::parse(json_report(report));
  EXPECT_EQ(doc["settings"]["record_count"], 7.5);
  EXPECT_EQ(doc["ending"], (json{{"kind", "error"},
                                 {"number", 61},
                                 {"message", "Drive:  C is full.\nWish to continue"},
                                 {"name", "Disk full"},
                                 {"cause", "drive C is full"}}));
  // Each of the two bad bytes becomes its own U+FFFD, which is EF BF BD in UTF-8. This string
  // alone can't tell FF from FE, so the bytes field has to carry them.
  EXPECT_EQ(doc["drive"]["directory"], "/srv/\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(doc["drive"]["directory_bytes"], "/srv/%FF%FE");
  // A UTF-8 text has no bytes field: its JSON string is exact.
  EXPECT_FALSE(doc["drive"].contains("mount_point_bytes"));
  EXPECT_FALSE(doc.contains("command_line_bytes"));
}

// Turns %XX back into the byte it stands for and copies everything else. In "/srv/%FF%FE" the '%'
// at index 5 gives byte FF, and the scan goes on at index 8. The result is the original text only
// if the encoder also escapes a literal '%'. std::stoi throws when it finds no hex number after
// the '%', which fails the test.
std::string percent_decoded(const std::string& text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text; a '%' nearer to the end is copied as it is.
    if (text[i] == '%' && i + 2 < text.size()) {
      bytes += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      // Skips the two digits; the loop's own step passes the '%'.
      i += 2;
    } else {
      bytes += text[i];
    }
  }
  return bytes;
}

// Every outside text can be had back byte for byte: from its string when
// it is UTF-8, else from its "_bytes" field; the string is then the text
// with U+FFFD for the bytes that are not UTF-8.
TEST(JsonReport, OutsideTextsKeepTheirBytes) {
  for (const HostileText& hostile : hostile_texts()) {
    SCOPED_TRACE(percent_encoded(hostile.text));
    const json doc = json::parse(json_report(hostile_report(hostile.text)));
    const bool utf8 = is_utf8(hostile.text);
    // Checks one text field and its "_bytes" partner in the given object. The partner must be
    // absent for UTF-8 text; otherwise it must decode to exactly the original bytes.
    const auto check = [&](const json& object, const std::string& key) {
      SCOPED_TRACE(key);
      EXPECT_EQ(object[key], utf8_or_replacement(hostile.text));
      if (utf8) {
        EXPECT_FALSE(object.contains(key + "_bytes"));
      } else {
        EXPECT_EQ(percent_decoded(object[key + "_bytes"]), hostile.text);
      }
    };
    check(doc["settings"], "drive");
    for (const char* key : {"directory", "mount_point", "mount_source", "mount_options",
                            "mount_super_options", "device_model"}) {
      check(doc["drive"], key);
    }
    check(doc["ending"], "message");
    check(doc["ending"], "cause");
    EXPECT_EQ(doc["command_line"][1], utf8_or_replacement(hostile.text));
    if (utf8) {
      EXPECT_FALSE(doc.contains("command_line_bytes"));
    } else {
      // One argument that is not UTF-8 brings a bytes list for the whole command line, plain
      // arguments included, so an index means the same argument in both lists.
      EXPECT_EQ(doc["command_line_bytes"][0], "/D:C");
      EXPECT_EQ(percent_decoded(doc["command_line_bytes"][1]), hostile.text);
    }
  }
}

TEST(JsonReport, TheDrivesGuard) {
  RunReport report = sample_report();
  EXPECT_TRUE(json::parse(json_report(report))["drive"]["guard"].is_null());
  report.drive.guard = "none (ENOLCK)";
  EXPECT_EQ(json::parse(json_report(report))["drive"]["guard"], "none (ENOLCK)");
}

}  // namespace

namespace {

TEST(JsonReport, SeveralRunsAddTheirSpreadAndEachRun) {
  RunReport report = sample_report();
  report.settings.runs = 2;
  report.settings.warmup = 1;
  // The standard lets a vector push back a copy of its own element, even if it has to reallocate.
  report.runs.push_back(report.runs[0]);
  // The second run is cut to one test and loses its overall total, as a run that ended early
  // would. These are the run's own copies, so report.tests and report.overall_total stay whole.
  report.runs[1].tests.resize(1);
  report.runs[1].overall_total.reset();
  RunSpread spread;
  spread.median = 0.5;
  spread.min = 0.25;
  spread.max = 0.75;
  spread.mean = 0.5;
  spread.stddev = 0.125;
  spread.count = 2;
  report.tests[0].spread = spread;
  report.overall_total->spread = spread;
  const json doc = json::parse(json_report(report));
  EXPECT_EQ(doc["settings"]["runs"], 2);
  EXPECT_EQ(doc["settings"]["warmup"], 1);
  const json& write = doc["tests"][0];
  EXPECT_EQ(write["seconds"], 0.5);
  EXPECT_EQ(write["seconds_min"], 0.25);
  EXPECT_EQ(write["seconds_max"], 0.75);
  EXPECT_EQ(write["seconds_mean"], 0.5);
  EXPECT_EQ(write["seconds_stddev"], 0.125);
  EXPECT_EQ(write["runs"], 2);
  // A test without a spread leaves the spread keys out; they are not written as null.
  EXPECT_FALSE(doc["tests"][1].contains("seconds_min"));
  EXPECT_EQ(doc["totals"]["overall"]["seconds_stddev"], 0.125);
  ASSERT_EQ(doc["runs"].size(), 2u);
  EXPECT_EQ(doc["runs"][0]["tests"].size(), 3u);
  // Each run as the report of a lone run gives its tests.
  EXPECT_EQ(doc["runs"][0]["tests"][0], json::parse(json_report(sample_report()))["tests"][0]);
  EXPECT_EQ(doc["runs"][1]["tests"].size(), 1u);
  EXPECT_TRUE(doc["runs"][1]["totals"]["overall"].is_null());
  EXPECT_EQ(doc["runs"][1]["totals"]["sequential"]["seconds"], 1.75);
}

// The text is written as it goes, without a tree: it is byte for byte the
// layout nlohmann-json gives the same document, empty lists and objects,
// latency buckets, spreads, a timeline, a host name and texts that are not UTF-8 included.
TEST(JsonReport, TheTextIsTheLayoutOfItsOwnDocument) {
  RunReport several = measured_report();
  // The runs copy the tests before the spread and the timeline are set below, so their copies have
  // neither. Moving this line down would change what the report covers.
  several.runs.assign(3, ReportRun{several.tests, several.sequential_total, std::nullopt,
                                   several.overall_total});
  several.tests[0].spread = RunSpread{0.5, 0.25, 0.75, 0.5, 0.125, 3};
  // The second sample leaves both optional values empty, so a timeline is covered with and without
  // them.
  several.tests[1].timeline =
      ReportTimeline{4, {{0, 2, 68, 1.5, 2.0}, {4, 0, 0, std::nullopt, std::nullopt}}};
  several.host_name = "rack-7\xff";
  RunReport bare = sample_report();
  // With these three lists cleared, the writer has to match how the library lays out empty ones.
  bare.tests.clear();
  bare.runs.clear();
  bare.command_line.clear();
  // No cause is given here, and the message needs both an escaped line end and a replaced byte.
  bare.ending = {"error", 61, "Disk\nfull \xff", "Disk full"};
  std::vector<RunReport> reports = {sample_report(), several, bare};
  for (const HostileText& hostile : hostile_texts()) reports.push_back(hostile_report(hostile.text));
  for (const RunReport& report : reports) {
    const std::string text = json_report(report);
    // ordered_json keeps the keys in the order they were written, where plain json would sort them
    // and the texts would differ. dump(2) indents by two spaces and adds no final line end, hence
    // the "\n". Parsing also rejects text that is not valid JSON or UTF-8, and a key written twice
    // would come back once and show as a difference.
    EXPECT_EQ(text, nlohmann::ordered_json::parse(text).dump(2) + "\n");
  }
}

}  // namespace
