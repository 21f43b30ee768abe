#include "report/run_report.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "report/json_report.h"

namespace {

TEST(RunReport, TestsTakeTheScreenLabelsAndTheirMeasures) {
  RunMeasures measures;
  for (int kind = 0; kind < kPassKindCount; ++kind) {
    measures.tests[measures.test_count++] = PassMeasure{
        static_cast<PassKind>(kind), kind, 1'500'000'000, 10 + kind, {2, 3, 4, 100}};
  }
  const RunReport report = make_run_report(RunSettings{}, measures, RunEnding{});
  const char* names[] = {"Sequential write", "Sequential read", "Random file Creation",
                         "Stepping-by-1", "Stepping-by-10", "Write-by-10",
                         "Crescendo Read", "Butterfly Read", "Random Read/Write"};
  ASSERT_EQ(report.tests.size(), 9u);
  for (int i = 0; i < 9; ++i) {
    const ReportPass& test = report.tests[i];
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

namespace {

// A run of the sequential group whose write took `write_ms` and read
// `read_ms` milliseconds (0: the read did not finish), its counts differing
// by run so that the run a combined test stands for shows.
ReportRun sequential_run(int write_ms, int read_ms, int shown) {
  RunMeasures measures;
  measures.tests[measures.test_count++] =
      PassMeasure{PassKind::kSequentialWrite, shown, write_ms * 1'000'000LL, write_ms, {}, nullptr};
  if (read_ms > 0) {
    measures.tests[measures.test_count++] =
        PassMeasure{PassKind::kSequentialRead, shown, read_ms * 1'000'000LL, read_ms, {}, nullptr};
    measures.overall = TotalMeasure{true, shown, (write_ms + read_ms) * 1'000'000LL};
  }
  return report_run(measures);
}

TEST(RunReport, SeveralRunsCombined) {
  RunEnding ending;
  ending.kind = EndKind::kBreak;
  // The last run broke after its write.
  std::vector<ReportRun> runs = {sequential_run(40, 10, 1), sequential_run(10, 30, 2),
                                   sequential_run(20, 20, 3), sequential_run(30, 0, 4)};
  runs[0].tests[0].suspended = true;  // a stop in the slowest write
  const RunReport report = make_run_report(RunSettings{}, runs, ending, nullptr);
  ASSERT_EQ(report.runs.size(), 4u);
  EXPECT_EQ(report.runs[3].tests.size(), 1u);
  EXPECT_FALSE(report.runs[3].overall_total);
  EXPECT_DOUBLE_EQ(report.runs[1].tests[0].seconds, 0.010);

  ASSERT_EQ(report.tests.size(), 2u);
  const ReportPass& write = report.tests[0];  // 10, 20, 30, 40 ms
  ASSERT_TRUE(write.spread);
  EXPECT_DOUBLE_EQ(write.seconds, 0.025);  // the median of an even count
  EXPECT_EQ(write.records, 20);            // the faster middle run's figures
  EXPECT_EQ(write.seconds_shown, 3);
  EXPECT_TRUE(write.suspended);  // in any run
  EXPECT_FALSE(report.tests[1].suspended);
  EXPECT_DOUBLE_EQ(write.spread->min, 0.010);
  EXPECT_DOUBLE_EQ(write.spread->max, 0.040);
  EXPECT_DOUBLE_EQ(write.spread->mean, 0.025);
  EXPECT_EQ(write.spread->count, 4);
  const ReportPass& read = report.tests[1];  // 10, 30, 20 ms: three runs finished it
  EXPECT_DOUBLE_EQ(read.seconds, 0.020);
  EXPECT_EQ(read.records, 20);
  EXPECT_EQ(read.spread->count, 3);
  EXPECT_DOUBLE_EQ(read.spread->stddev, 0.010);
  ASSERT_TRUE(report.overall_total);  // 50, 40, 40 ms
  EXPECT_DOUBLE_EQ(report.overall_total->seconds, 0.040);
  EXPECT_EQ(report.overall_total->spread->count, 3);
  EXPECT_EQ(report.ending.kind, "break");

  // One run: its figures as they are, without a spread; none: no test.
  const RunReport one = make_run_report(RunSettings{}, {sequential_run(40, 10, 1)}, ending, nullptr);
  EXPECT_EQ(one.runs.size(), 1u);
  EXPECT_FALSE(one.tests[0].spread);
  EXPECT_DOUBLE_EQ(one.tests[0].seconds, 0.040);
  const RunReport none = make_run_report(RunSettings{}, std::vector<ReportRun>{}, ending, nullptr);
  EXPECT_TRUE(none.tests.empty());
  EXPECT_TRUE(none.runs.empty());
  EXPECT_FALSE(none.overall_total);
}

// With --latency each run keeps its percentiles only; the report's test
// has the histograms of all its runs added up, with their buckets.
TEST(RunReport, EachRunsLatencyAddsUpInTheReportsTest) {
  PassHistograms first_run;
  PassHistograms second_run;
  LatencyHistogram& fast = first_run[static_cast<std::size_t>(PassKind::kSequentialWrite)];
  LatencyHistogram& slow = second_run[static_cast<std::size_t>(PassKind::kSequentialWrite)];
  for (int i = 0; i < 90; ++i) fast.record(1000);
  for (int i = 0; i < 10; ++i) slow.record(9000);
  std::vector<ReportRun> runs;
  for (const LatencyHistogram* histogram : {&fast, &slow}) {
    RunMeasures measures;
    measures.tests[measures.test_count++] =
        PassMeasure{PassKind::kSequentialWrite, 0, 1'000'000, 10, {}, histogram};
    runs.push_back(report_run(measures));
  }
  PassHistograms merged;
  merged[static_cast<std::size_t>(PassKind::kSequentialWrite)].add(fast);
  merged[static_cast<std::size_t>(PassKind::kSequentialWrite)].add(slow);
  const RunReport report = make_run_report(RunSettings{}, runs, RunEnding{}, &merged);
  const LatencySummary& run_one = *report.runs[0].tests[0].latency;
  EXPECT_TRUE(run_one.percentiles_only);
  EXPECT_TRUE(run_one.buckets.empty());
  EXPECT_EQ(run_one.count, 90u);
  EXPECT_DOUBLE_EQ(report.runs[1].tests[0].latency->p50, 9.0);
  const LatencySummary& all = *report.tests[0].latency;
  EXPECT_FALSE(all.percentiles_only);
  EXPECT_EQ(all.count, 100u);
  EXPECT_DOUBLE_EQ(all.min, 1.0);
  EXPECT_DOUBLE_EQ(all.max, 9.0);
  EXPECT_NEAR(all.p50, 1.0, 0.01);  // within a bucket's width
  EXPECT_NEAR(all.p99, 9.0, 0.09);
  EXPECT_DOUBLE_EQ(all.mean, 1.8);
  ASSERT_EQ(all.buckets.size(), 2u);
  EXPECT_EQ(all.buckets[0].count, 90u);
  EXPECT_EQ(all.buckets[1].count, 10u);
  // The JSON: buckets in the report's test, none in a run's.
  const nlohmann::json doc = nlohmann::json::parse(json_report(report));
  EXPECT_EQ(doc["tests"][0]["latency_microseconds"]["buckets"].size(), 2u);
  EXPECT_EQ(doc["runs"][0]["tests"][0]["latency_microseconds"]["p50"], 1.0);
  EXPECT_FALSE(doc["runs"][0]["tests"][0]["latency_microseconds"].contains("buckets"));
}

}  // namespace
