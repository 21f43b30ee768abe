// Saved reports side by side: a row per test (then per total), a column per
// report, and each report after the first against the first. What the
// comparison writers (comparison/comparison_writers.h) put out.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "comparison/saved_report.h"

// One figure against the same figure of the first report.
struct RatioToFirst {
  double speedup = 0;       // the first's seconds over this one's: above 1 is faster
  double speedup_stddev = 0;  // from both reports' standard deviations
  bool spread = false;        // either figure comes from several runs
  bool within_noise = false;  // the min-max ranges of the two overlap
};

// One figure against the median of the same figure over every report that
// holds it (three reports or more).
struct RatioToMedian {
  double ratio = 0;      // this one's seconds over the median's: above 1 is slower
  bool outlier = false;  // beyond the threshold either way (above R or below 1/R)
};

struct ComparedRow {
  std::string name;  // "Sequential write"; the totals "Sequential total", "Random total", "Overall"
  bool total = false;
  std::vector<std::optional<SavedResult>> results;  // by report; empty where it lacks the row
  std::vector<std::optional<RatioToFirst>> ratios;  // by report; none for the first, or where
                                                    // either lacks the row or took no time
  std::vector<std::optional<RatioToMedian>> to_median;  // by report, with three reports or
                                                        // more; none where it lacks the row
                                                        // or took no time
};

// The reports a comparison needs before it sets each against the median,
// and the threshold of an outlier it takes by default and at most.
inline constexpr std::size_t kMedianReports = 3;
inline constexpr double kDefaultOutlierRatio = 1.5;
inline constexpr double kLargestOutlierRatio = 100;

struct Comparison {
  std::vector<SavedReport> reports;  // two or more, the first the reference
  // The lines above the table: the settings all share, each report whose
  // settings differ from the first's and how, each report that did not
  // complete.
  std::vector<std::string> notes;
  std::vector<ComparedRow> rows;  // the tests in run order, then the totals
  bool against_median = false;    // three reports or more: the rows' to_median is filled
  double outlier_ratio = kDefaultOutlierRatio;
};

// Compares `reports` (two or more), each against the first, and with three
// or more each against the median too, an outlier beyond `outlier_ratio`
// (1 to 100) either way.
Comparison compare_reports(std::vector<SavedReport> reports,
                           double outlier_ratio = kDefaultOutlierRatio);

// "2.10x the median", "0.50x the median", each followed by ", outlier"
// where it is one.
std::string median_phrase(const RatioToMedian& ratio);

// "default", "cold", "write-through" or "cold and write-through", as the
// report's header line names it.
std::string cache_setting(const SavedReport& report);

// The report as a note names it: its host's name, else its file.
std::string report_name(const SavedReport& report);

// The column heading of a report: its host's name where it has one
// ("alpha"), else "C: /srv/data, cache: default, 5 runs (c.json)".
std::string report_heading(const SavedReport& report);

// "2.31x faster", "1.07x slower", "1.52x ± 0.04 faster", each followed by
// ", within noise" where the ranges overlap.
std::string ratio_phrase(const RatioToFirst& ratio);

// The MiB/s of a test at `seconds` (its median by default); none for a
// total or a test that moved nothing or took no time.
std::optional<double> saved_mib_per_second(const SavedResult& result);
std::optional<double> saved_mib_per_second(const SavedResult& result, double seconds);
