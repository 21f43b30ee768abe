/*
 * Checks the small functions that turn a report's numbers, settings and ending into the words its
 * writers show. The numbers are tested alone; the phrases are tested on the sample report, which
 * each test changes step by step, so a check depends on the assignments above it.
 */
#include "report/report_text.h"

#include <gtest/gtest.h>

#include "report_fixture.h"

namespace {

TEST(ReportText, Numbers) {
  // Four significant digits, but no more than six decimals and no whole digits lost: 0.0000012 is
  // cut to 0.000001, and 1234567.8 keeps all seven digits.
  const std::pair<double, const char*> readable[] = {
      {3456.7, "3457"}, {345.67, "345.7"}, {34.567, "34.57"}, {1.0, "1.000"},
      {0.012345, "0.01235"}, {0.0000012, "0.000001"}, {0, "0"}, {1234567.8, "1234568"},
  };
  for (const auto& [value, want] : readable) EXPECT_EQ(readable_number(value), want) << value;
  // An unknown value gives an empty text, which keeps it apart from a measured 0.
  EXPECT_EQ(readable_number(std::nullopt), "");
  EXPECT_EQ(exact_number(0.1), "0.1");
  EXPECT_EQ(exact_number(340000), "340000");
  EXPECT_EQ(fixed_number(0.0123456789, 6), "0.012346");
  EXPECT_EQ(share_text(1.0), "100.0%");
  // A share of 0.04 % rounds to 0.0%, so that text does not prove a share of zero.
  EXPECT_EQ(share_text(0.0004), "0.0%");
  EXPECT_EQ(share_text(std::nullopt), "");
  EXPECT_EQ(count_text(std::uint64_t{0}), "0");
  EXPECT_EQ(count_text(std::nullopt), "");
}

TEST(ReportText, Phrases) {
  RunReport report = sample_report();
  EXPECT_EQ(settings_phrase(report.settings),
            "4 records of 34 bytes, sequential and random tests, cache: default");
  // The values fill the members in their declared order, so a member added in between would shift
  // them.
  report.settings = {"c", 7.5, 0.4, 2.4, "R", false, true, false};
  EXPECT_EQ(settings_phrase(report.settings),
            "7.5 records of 2.4 bytes, random-access tests only, cache: write-through");
  report.settings.cold = true;
  report.settings.latency = true;
  EXPECT_EQ(settings_phrase(report.settings), "7.5 records of 2.4 bytes, random-access tests only, "
                                              "cache: cold and write-through, latency timed");
  report.settings.write_through = false;
  EXPECT_TRUE(settings_phrase(report.settings).ends_with(", cache: cold, latency timed"));
  // Members not listed return to their defaults, which clears the cold and latency settings made
  // above. The count and length of 1 check the singular words.
  report.settings = {"C", 1, -1, 1, "S"};
  EXPECT_EQ(settings_phrase(report.settings), "1 record of 1 byte, sequential tests only, cache: default");
  // Facts not known are left out; the drive as given stands in for a letter.
  EXPECT_EQ(drive_phrase(DriveFacts{}, "q"), "drive q:");
  EXPECT_EQ(ending_phrase(report), "complete");
  report.ending = {"break", 0, "", ""};
  EXPECT_EQ(ending_phrase(report), "break after 3 tests");
  // One test left, for the singular "1 test".
  report.tests.resize(1);
  report.ending = {"error", 9, "", ""};
  EXPECT_EQ(ending_phrase(report), "error 9 after 1 test");
  report.ending = {"error", 70, "", "Permission denied"};
  EXPECT_EQ(ending_phrase(report), "error 70 (Permission denied) after 1 test");
}

}  // namespace

namespace {

TEST(ReportText, RunsAndTheEndingOfARepeatedRun) {
  RunReport report = sample_report();
  EXPECT_EQ(runs_phrase(report), "");  // one run, as without --runs
  report.settings.runs = 5;
  // The two added runs are empty; the last is then given two tests, fewer than the three in the
  // report's own list.
  report.runs.resize(3);
  report.runs[2].tests.resize(2);
  EXPECT_EQ(runs_phrase(report), "3 runs of 5");
  report.settings.warmup = 1;
  EXPECT_EQ(runs_phrase(report), "3 runs of 5 after 1 warm-up run");
  // As many runs as were asked for, so "of 5" has no counterpart here.
  report.settings.runs = 3;
  report.settings.warmup = 2;
  EXPECT_EQ(runs_phrase(report), "3 runs after 2 warm-up runs");
  report.ending = {"break", 0, "", ""};
  // With several runs the tests counted are those of the last run, 2, not the 3 in the report's
  // own list.
  EXPECT_EQ(ending_phrase(report), "break in run 3 after 2 tests");
  EXPECT_EQ(seconds_text(0.5, std::nullopt), "0.500000");
  EXPECT_EQ(range_text(std::nullopt), "");
}

}  // namespace
