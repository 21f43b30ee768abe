/*
 * Builds saved reports in memory, compares them and checks both the comparison and the texts
 * written from it. Three helpers make the input: a result with one exact time, a result widened to
 * a spread, and a report with fixed settings that a test then changes. Each test passes them to
 * compare_reports, whose rows hold one result and one ratio per report, in the order the reports
 * were given. The first report is the one the others are measured against, so that order matters.
 * The later tests give more than two reports, which brings in the median.
 */
#include "comparison/report_comparison.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>

#include "comparison/comparison_writers.h"

namespace {

// The least and greatest time equal the time itself, a range of one point. The default size is 1
// MiB, so the rate in MiB/s is 1 / seconds: 0.25 s gives 4.
SavedResult test(const char* name, double seconds, std::uint64_t bytes = 1048576) {
  SavedResult result;
  result.name = name;
  result.seconds = result.seconds_min = result.seconds_max = seconds;
  result.bytes = bytes;
  return result;
}

// Works on a copy and leaves the time as it was, so `low` and `high` must enclose the time already
// set.
SavedResult spread(SavedResult result, double low, double high, double stddev, int runs) {
  result.seconds_min = low;
  result.seconds_max = high;
  result.seconds_stddev = stddev;
  result.runs = runs;
  return result;
}

// Reports made here share the record count, sample size, test mode and ending, so a note on a
// difference appears only where a test changes one of these.
SavedReport report(const char* file, const char* drive, std::vector<SavedResult> tests) {
  SavedReport saved;
  saved.file = file;
  saved.drive = drive;
  saved.directory = std::string("/srv/") + drive;
  saved.record_count = 10000;
  saved.sample_size = 32;
  saved.test_mode = "B";
  saved.ending = "complete";
  saved.tests = std::move(tests);
  return saved;
}

TEST(ReportComparison, MarkdownTable) {
  // The read stands before the write here, yet the rows below follow the first report's order. At
  // 0.25 s against 0.5 s the read is 2.00x faster.
  SavedReport second = report("e.json", "E", {test("Sequential read", 0.25), test("Sequential write", 2)});
  second.cold = true;
  // A total of 0 bytes shows its time without a rate. As the first report has no such total, its
  // cell stays empty and the second's gets no ratio.
  SavedResult overall = test("Overall", 2.5, 0);
  overall.total = true;
  second.totals = {overall};
  const Comparison comparison = compare_reports(
      {report("c.json", "C", {test("Sequential write", 1), test("Sequential read", 0.5)}), second});
  const std::string want =
      "Each report against c.json: 10000 records of 34 bytes, sequential and random tests.\n"
      "\n"
      "| test | C: /srv/C, cache: default (c.json) | E: /srv/E, cache: cold (e.json) |\n"
      "|:---|---:|---:|\n"
      "| Sequential write | 1.000000 s, 1.000 MiB/s | 2.000000 s, 0.5000 MiB/s, 2.00x slower |\n"
      "| Sequential read | 0.500000 s, 2.000 MiB/s | 0.250000 s, 4.000 MiB/s, 2.00x faster |\n"
      "| **Overall** |  | 2.500000 s |\n";
  EXPECT_EQ(comparison_markdown(comparison), want);
}

TEST(ReportComparison, RatiosWithSpreadAndNoise) {
  // The deviation is 10 % of the time and the range 0.9 to 1.2 s; the cases below are judged
  // against both.
  const SavedResult first = spread(test("Sequential write", 1.0), 0.9, 1.2, 0.1, 5);
  const struct {
    SavedResult other;
    const char* phrase;
  } cases[] = {
      // 1 / 0.5 = 2, its spread from 10 % and 10 %: 2 * sqrt(0.02).
      {spread(test("Sequential write", 0.5), 0.45, 0.55, 0.05, 5), "2.00x ± 0.28 faster"},
      {spread(test("Sequential write", 1.1), 1.0, 1.3, 0.11, 5), "1.10x ± 0.16 slower, within noise"},
      // One run beside five: the spread of the five alone; a point inside
      // their range is within noise.
      {test("Sequential write", 0.95), "1.05x ± 0.11 faster, within noise"},
      {test("Sequential write", 0), ""},  // no time measured: no ratio
  };
  for (const auto& c : cases) {
    const Comparison comparison =
        compare_reports({report("a.json", "C", {first}), report("b.json", "E", {c.other})});
    ASSERT_EQ(comparison.rows.size(), 1u);
    // Index 0 is the first report itself, so the ratio under test is at 1.
    const std::optional<RatioToFirst>& ratio = comparison.rows[0].ratios[1];
    EXPECT_EQ(ratio ? ratio_phrase(*ratio) : "", c.phrase);
  }
  // Two single runs have no deviation, so the phrase carries no ± part. Equal times count as
  // faster, and as noise.
  const Comparison single = compare_reports(
      {report("a.json", "C", {test("Sequential write", 1)}), report("b.json", "E", {test("Sequential write", 1)})});
  EXPECT_EQ(ratio_phrase(*single.rows[0].ratios[1]), "1.00x faster, within noise");
  EXPECT_EQ(seconds_phrase(first), "1.000000 ± 0.100000 s");
}

TEST(ReportComparison, RowsInRunOrderAndNotes) {
  // The tests are given out of run order, and the mode changed below does not remove the
  // sequential one: rows come from the results held, not from the mode.
  SavedReport random_only = report("r.json", "E", {test("Stepping-by-1", 1), test("Sequential read", 1)});
  random_only.test_mode = "R";
  random_only.record_count = 200;
  random_only.ending = "break";
  const Comparison comparison = compare_reports(
      {report("a.json", "C", {test("Sequential write", 1), test("Made up", 1)}), random_only});
  std::vector<std::string> names;
  for (const ComparedRow& row : comparison.rows) names.push_back(row.name);
  // Neither report lists the tests in this order. A name that is not a known test goes last, even
  // though the first report holds it.
  EXPECT_EQ(names, (std::vector<std::string>{"Sequential write", "Sequential read", "Stepping-by-1",
                                             "Made up"}));
  // The first report has no sequential read, so the second's result has nothing to be divided by
  // and gets no ratio.
  EXPECT_FALSE(comparison.rows[1].results[0].has_value());
  EXPECT_FALSE(comparison.rows[1].ratios[1].has_value());
  ASSERT_EQ(comparison.notes.size(), 3u);
  EXPECT_EQ(comparison.notes[1],
            "r.json differs from a.json in the record count and the tests: 200 records of 34 "
            "bytes, random-access tests only (a.json: 10000 records of 34 bytes, sequential and "
            "random tests).");
  EXPECT_EQ(comparison.notes[2], "r.json did not complete: break.");
}

TEST(ReportComparison, HeadingsNameTheCacheSettingAndRuns) {
  // The same report is changed step by step, so each heading also shows what the earlier steps
  // set.
  SavedReport saved = report("c.json", "C", {});
  EXPECT_EQ(report_heading(saved), "C: /srv/C, cache: default (c.json)");
  saved.write_through = true;
  saved.runs = 5;
  EXPECT_EQ(report_heading(saved), "C: /srv/C, cache: write-through, 5 runs (c.json)");
  saved.cold = true;
  // Without a directory the heading keeps the drive and its colon and goes straight on to the
  // cache setting.
  saved.directory.reset();
  EXPECT_EQ(report_heading(saved), "C:, cache: cold and write-through, 5 runs (c.json)");
}

TEST(ReportComparison, HtmlGroupedBarsWithWhiskers) {
  const Comparison comparison = compare_reports(
      {report("a.json", "C", {spread(test("Sequential write", 1), 0.5, 2, 0.3, 4), test("Sequential read", 0.5)}),
       report("b <x>.json", "E", {test("Sequential write", 0.25)})});
  const std::string html = comparison_html(comparison);
  // Captures the test, the report's number counted from 1, and the width. The pattern depends on
  // the order of the attributes, so a writer that reorders them finds no bars here.
  const std::regex bar("<rect class=\"bar\" data-test=\"([^\"]+)\" data-report=\"([0-9]+)\"[^>]* width=\"([0-9.]+)\"");
  std::vector<std::string> bars;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), bar); it != std::sregex_iterator(); ++it) {
    bars.push_back((*it)[1].str() + " " + (*it)[2].str() + " " + (*it)[3].str());
  }
  // 4 MiB/s is the highest rate and fills the bar space (560 pixels).
  EXPECT_EQ(bars, (std::vector<std::string>{"Sequential write 1 140.000", "Sequential write 2 560.000",
                                            "Sequential read 1 280.000"}));
  // The whisker of the four runs: 0.5 MiB/s to 2 MiB/s, from x = 170.
  EXPECT_NE(html.find("<line class=\"whisker\" data-test=\"Sequential write\" data-report=\"1\" "
                      "x1=\"240.000\" x2=\"450.000\""),
            std::string::npos)
      << html;
  EXPECT_EQ(html.find("data-report=\"2\" x1="), std::string::npos);  // one run: no whisker
  EXPECT_NE(html.find("b &lt;x&gt;.json"), std::string::npos);
  EXPECT_EQ(html.find("<x>"), std::string::npos);
}

TEST(ReportComparison, JsonAndCsv) {
  // The reports share no test, so each of the two rows has one result and one gap.
  const Comparison comparison = compare_reports(
      {report("a.json", "C", {test("Sequential write", 1)}), report("b.json", "E", {test("Sequential read", 1)})});
  const nlohmann::json doc = nlohmann::json::parse(comparison_json(comparison));
  EXPECT_EQ(doc["format"], "vantrel-comparison");
  EXPECT_EQ(doc["reports"][1]["cache"], "default");
  EXPECT_EQ(doc["reports"][0]["settings"]["record_count"], 10000);
  ASSERT_EQ(doc["rows"].size(), 2u);
  EXPECT_EQ(doc["rows"][0]["results"][0]["mib_per_second"], 1.0);
  // The first report is not compared with itself, so its ratio is null, while a test a report
  // lacks makes the whole result null.
  EXPECT_TRUE(doc["rows"][0]["results"][0]["ratio"].is_null());
  EXPECT_TRUE(doc["rows"][0]["results"][1].is_null());
  // Two reports are not set against their median.
  EXPECT_TRUE(doc["outlier_ratio"].is_null());
  EXPECT_FALSE(doc["rows"][0]["results"][0].contains("median"));
  const std::string csv = comparison_csv(comparison);
  EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
            "name,total,report,file,drive,directory,cache,runs,seconds,seconds_min,seconds_max,"
            "seconds_stddev,mib_per_second,speedup,speedup_stddev,within_noise,median_ratio,outlier");
  // The line breaks on both sides make this match a whole line. The five empty fields at its end
  // are the ratio and median columns.
  EXPECT_NE(csv.find("\r\nSequential write,false,1,a.json,C,/srv/C,default,1,1,1,1,0,1,,,,,\r\n"),
            std::string::npos);
  // A missing result still gets a line with the report's own columns filled and every figure
  // empty, so each test has one line per report.
  EXPECT_NE(csv.find("\r\nSequential write,false,2,b.json,E,/srv/E,default,,,,,,,,,,,\r\n"),
            std::string::npos);
}

// Three reports or more: per test each against the median of those that
// hold it, an outlier beyond the threshold either way, in every writer.
TEST(ReportComparison, OutliersAgainstTheMedian) {
  std::vector<SavedReport> reports;
  // Sequential write: 1, 1.1, 1.6 and 0.6 s (median 1.05); Sequential
  // read: 1, 1, 1 and none.
  const double writes[] = {1, 1.1, 1.6, 0.6};
  const char* names[] = {"alpha", "beta", "gamma", "delta"};
  for (int i = 0; i < 4; ++i) {
    std::vector<SavedResult> tests{test("Sequential write", writes[i])};
    // The last report has no read, so that row's median is taken over three reports.
    if (i < 3) tests.push_back(test("Sequential read", 1));
    reports.push_back(report((std::string(names[i]) + ".json").c_str(), "C", tests));
    // With a host name set, the host name alone heads the report's column.
    reports.back().host_name = names[i];
  }
  const Comparison comparison = compare_reports(reports, 1.5);
  ASSERT_TRUE(comparison.against_median);
  const ComparedRow& write = comparison.rows[0];
  // The ratio is of times, so above 1 is slower. The bounds are 1.5 and 1 / 1.5 = 0.67: 1.6 / 1.05
  // = 1.52 and 0.6 / 1.05 = 0.57 lie outside them.
  const bool outliers[] = {false, false, true, true};  // 1.52x and 0.57x
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(write.to_median[i]) << i;
    EXPECT_NEAR(write.to_median[i]->ratio, writes[i] / 1.05, 1e-12) << i;
    EXPECT_EQ(write.to_median[i]->outlier, outliers[i]) << i;
  }
  EXPECT_FALSE(comparison.rows[1].to_median[3]);
  EXPECT_EQ(comparison.notes.back(),
            "Against the median of the 4 reports, beyond 1.5x either way: gamma in Sequential "
            "write (1.52x); delta in Sequential write (0.57x).");
  // A wider threshold marks none.
  EXPECT_EQ(compare_reports(reports, 2).notes.back(),
            "Against the median of the 4 reports, beyond 2x either way: none.");

  const std::string md = comparison_markdown(comparison);
  EXPECT_NE(md.find("| test | alpha | beta | gamma | delta |\n"), std::string::npos) << md;
  EXPECT_NE(md.find(", 0.95x the median | "), std::string::npos) << md;
  // The two ratios have different bases: 1.6 / 1 against the first report, 1.6 / 1.05 against the
  // median.
  EXPECT_NE(md.find(", 1.60x slower, **1.52x the median, outlier** |"), std::string::npos) << md;
  const nlohmann::json doc = nlohmann::json::parse(comparison_json(comparison));
  EXPECT_EQ(doc["outlier_ratio"], 1.5);
  EXPECT_EQ(doc["rows"][0]["results"][2]["median"]["outlier"], true);
  EXPECT_TRUE(doc["rows"][1]["results"][3].is_null());
  // The first report has empty speedup fields but does have a median ratio, 1 / 1.05, written here
  // without rounding to two places.
  EXPECT_NE(comparison_csv(comparison).find(",alpha.json,C,/srv/C,default,1,1,1,1,0,1,,,,0.9523809523809523,false\r\n"),
            std::string::npos);
  const std::string html = comparison_html(comparison);
  EXPECT_NE(html.find("<th>against the median</th>"), std::string::npos);
  EXPECT_NE(html.find("<td class=\"ratio outlier\">0.57x the&nbsp;median, outlier</td>"), std::string::npos);
  EXPECT_NE(html.find("<span class=\"key\" style=\"--colour: #3b6fd4\">alpha</span>"),
            std::string::npos);
}

// Twenty reports: thinner bars, each naming its report, and the table in a
// box of its own that scrolls.
TEST(ReportComparison, TwentyReportsStayReadable) {
  std::vector<SavedReport> reports;
  for (int i = 0; i < 20; ++i) {
    // The divisor is a double because an integer division would make every time 1 s. The last
    // report takes 1.19 s, which gives the 0.8403 MiB/s looked for below.
    reports.push_back(report("h.json", "C", {test("Sequential write", 1 + i / 100.0)}));
    // All the reports have the same file name, so only the host name tells their bars apart.
    reports.back().host_name = "host" + std::to_string(i + 1);
  }
  const std::string html = comparison_html(compare_reports(reports));
  EXPECT_NE(html.find("<div class=\"table-box\">\n<table>"), std::string::npos);
  EXPECT_NE(html.find(">host20 0.8403</text>"), std::string::npos) << html;
  EXPECT_NE(html.find("height=\"9\""), std::string::npos);
}

}  // namespace
