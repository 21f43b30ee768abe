#include "report/run_report.h"

#include <gtest/gtest.h>

namespace {

TEST(RunReport, TestsTakeTheScreenLabelsAndTheirMeasures) {
  RunMeasures measures;
  for (int kind = 0; kind < kTestKindCount; ++kind) {
    measures.tests[measures.test_count++] = TestMeasure{
        static_cast<TestKind>(kind), kind, 1'500'000'000, 10 + kind, {2, 3, 4, 100}};
  }
  const RunReport report = make_run_report(RunSettings{}, measures, RunEnding{});
  const char* names[] = {"Sequential write", "Sequential read", "Random file Creation",
                         "Stepping-by-1", "Stepping-by-10", "Write-by-10",
                         "Crescendo Read", "Butterfly Read", "Random Read/Write"};
  ASSERT_EQ(report.tests.size(), 9u);
  for (int i = 0; i < 9; ++i) {
    const ReportTest& test = report.tests[i];
    EXPECT_EQ(test.name, names[i]);
    EXPECT_EQ(test.group, i < 2 ? "sequential" : "random");
    EXPECT_EQ(test.seconds_shown, i);
    EXPECT_DOUBLE_EQ(test.seconds, 1.5);
    EXPECT_EQ(test.records, 10 + i);
    EXPECT_EQ(test.calls(), 9u);
    EXPECT_EQ(test.bytes, 100u);
  }
}

TEST(RunReport, SettingsTotalsAndEnding) {
  RunSettings settings;
  settings.record_count = 7.5f;
  settings.sample_size = 0.4f;
  settings.record_length = 2.4f;
  settings.drive_letter = "c";
  RunMeasures measures;
  measures.overall = TotalMeasure{true, 3, 2'500'000'000};
  RunEnding ending;
  ending.kind = EndKind::kError;
  ending.error_number = 61;
  ending.message = "Drive:  c is full.";
  const RunReport report = make_run_report(settings, measures, ending);
  EXPECT_EQ(report.settings.drive, "c");
  EXPECT_EQ(report.settings.record_count, 7.5);
  EXPECT_EQ(report.settings.sample_size, 0.4);  // the value shown, not 0.4000000059604645
  EXPECT_EQ(report.settings.record_length, 2.4);
  EXPECT_EQ(report.settings.test_mode, "B");  // no switch runs both groups
  EXPECT_FALSE(report.sequential_total);
  EXPECT_FALSE(report.random_total);
  ASSERT_TRUE(report.overall_total);
  EXPECT_EQ(report.overall_total->seconds_shown, 3);
  EXPECT_DOUBLE_EQ(report.overall_total->seconds, 2.5);
  EXPECT_EQ(report.ending.kind, "error");
  EXPECT_EQ(report.ending.number, 61);
  EXPECT_EQ(report.ending.message, "Drive:  c is full.");
  EXPECT_EQ(report.ending.name, "Disk full");
  // An error the trap shows only by the bell still has its name.
  ending.error_number = 70;
  ending.message.clear();
  const ReportEnding bell_only = make_run_report(settings, measures, ending).ending;
  EXPECT_EQ(bell_only.message, "");
  EXPECT_EQ(bell_only.name, "Permission denied");

  ending.kind = EndKind::kBreak;
  EXPECT_EQ(make_run_report(settings, measures, ending).ending.kind, "break");
  settings.test_mode = "S";
  EXPECT_EQ(make_run_report(settings, measures, ending).settings.test_mode, "S");
}

}  // namespace
