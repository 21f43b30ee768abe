/*
 * Checks which results count as slower than the first report's, and the line that tells of each. A
 * later result must pass two tests: its time ratio to the first exceeds the threshold percentage,
 * and the ranges of the two do not overlap. The comparisons are built by hand, with each row's
 * results in the same order as the reports, because a result finds its report by position.
 */
#include "comparison/comparison_gate.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// A test of `seconds` over `runs` runs from `low` to `high`.
SavedResult result(double seconds, int runs = 1, double low = 0, double high = 0) {
  SavedResult saved;
  saved.name = "Sequential write";
  saved.seconds = seconds;
  saved.runs = runs;
  // A single run has no spread, so its range shrinks to the one time and low and high are ignored.
  saved.seconds_min = runs > 1 ? low : seconds;
  saved.seconds_max = runs > 1 ? high : seconds;
  return saved;
}

// A comparison of one row, its results by report (none where a report
// lacks it).
Comparison one_row(std::vector<std::optional<SavedResult>> results) {
  Comparison comparison;
  for (std::size_t i = 0; i < results.size(); ++i) {
    SavedReport& report = comparison.reports.emplace_back();
    report.file = "r" + std::to_string(i) + ".json";
  }
  ComparedRow& row = comparison.rows.emplace_back();
  row.name = "Sequential write";
  row.results = std::move(results);
  return comparison;
}

TEST(ComparisonGate, SlowerBeyondThresholdAndNoise) {
  struct Case {
    const char* what;
    std::optional<SavedResult> first;
    std::optional<SavedResult> later;
    double percent;
    double slowdown;  // 0: not slower past the threshold
  };
  // The threshold itself is not yet slower: at 10% a ratio of 1.10 passes and 1.25 does not.
  // Ranges 0.9 to 1.1 and 1.2 to 1.8 lie apart, but a first range up to 1.3 reaches into the
  // second and clears it. A first time of 0 gives no ratio, so nothing is reported.
  const Case cases[] = {
      {"one run, past the threshold", result(1.0), result(1.25), 10, 1.25},
      {"one run, at the threshold exactly", result(1.0), result(1.10), 10, 0},
      {"one run, faster", result(1.0), result(0.5), 0, 0},
      {"0%: any slowdown", result(1.0), result(1.001), 0, 1.001},
      {"1000%: eleven times", result(1.0), result(12.0), 1000, 12.0},
      {"several runs, ranges apart", result(1.0, 5, 0.9, 1.1), result(1.5, 5, 1.2, 1.8), 10, 1.5},
      {"several runs, ranges overlap", result(1.0, 5, 0.9, 1.3), result(1.5, 5, 1.2, 1.8), 10, 0},
      {"several runs, apart but the median ratio within", result(1.0, 5, 0.9, 1.0),
       result(1.05, 5, 1.01, 1.1), 10, 0},
      {"several against one, the one inside the range", result(1.0, 5, 0.8, 1.3), result(1.25), 10, 0},
      {"several against one, the one beyond the range", result(1.0, 5, 0.8, 1.1), result(1.25), 10, 1.25},
      {"the later lacks the row", result(1.0), std::nullopt, 0, 0},
      {"the first lacks the row", std::nullopt, result(1.0), 0, 0},
      {"the first took no time", result(0), result(1.0), 0, 0},
  };
  for (const Case& c : cases) {
    const Comparison comparison = one_row({c.first, c.later});
    const std::vector<SlowerResult> slower = results_slower_than_first(comparison, c.percent);
    if (c.slowdown == 0) {
      EXPECT_TRUE(slower.empty()) << c.what;
    } else {
      ASSERT_EQ(slower.size(), 1u) << c.what;
      EXPECT_DOUBLE_EQ(slower[0].slowdown, c.slowdown) << c.what;
      EXPECT_EQ(slower[0].report, "r1.json") << c.what;
    }
  }
}

// Results come row by row, and within a row in report order. At 20% the first row gives ratios 2,
// 1 and 3, so the middle report drops out; in the second only 2.5 / 2.0 = 1.25 passes. A report
// with a host name is shown by it, the others by file.
TEST(ComparisonGate, EveryLaterReportInTheTablesOrderAndItsLine) {
  Comparison comparison = one_row({result(1.0), result(2.0), result(1.0), result(3.0)});
  comparison.reports[3].host_name = "gamma";
  ComparedRow& overall = comparison.rows.emplace_back();
  overall.name = "Overall";
  overall.results = {result(2.0), result(2.0), result(2.0), result(2.5)};
  const std::vector<SlowerResult> slower = results_slower_than_first(comparison, 20);
  std::vector<std::string> lines;
  for (const SlowerResult& s : slower) lines.push_back(slower_line(s, comparison, 20));
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Sequential write: r1.json 2.00x slower than r0.json (more than 20%)",
                       "Sequential write: gamma 3.00x slower than r0.json (more than 20%)",
                       "Overall: gamma 1.25x slower than r0.json (more than 20%)",
                   }));
  // No report here is called b.json, so that name comes from the result itself and only r0.json
  // from the comparison. The ratio is rounded to two places, 1.126 to 1.13, while the percentage
  // keeps its fraction.
  EXPECT_EQ(slower_line({"Overall", "b.json", 1.126}, comparison, 12.5),
            "Overall: b.json 1.13x slower than r0.json (more than 12.5%)");
}

}  // namespace
