/*
 * Builds the Comparison that the writers put out and words the phrases they share. compare_reports
 * gathers the test names, makes a row of each with row_of, adds the totals that at least one
 * report holds, and last sets the rows against their medians. A row's vectors, where filled, run
 * parallel to the reports, so one index picks the same report in each, and an empty optional keeps
 * the place of a lacking figure.
 */
#include "comparison/report_comparison.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "report/report_text.h"
#include "report/run_report.h"

namespace {

// These must match, letter for letter, the labels read_document gives the totals in
// saved_report.cpp: rows are found by name, and a total under another name would drop out without
// an error.
constexpr const char* kTotalNames[] = {"Sequential total", "Random total", "Overall"};

// Where a test's row goes: the tests in the order a run makes them, then any
// other name the reports hold, in the order met.
std::vector<std::string> test_names(const std::vector<SavedReport>& reports) {
  std::vector<std::string> names;
  for (int kind = 0; kind < kPassKindCount; ++kind) {
    const std::string name = test_name(static_cast<PassKind>(kind));
    for (const SavedReport& report : reports) {
      const auto same = [&](const SavedResult& test) { return test.name == name; };
      if (std::any_of(report.tests.begin(), report.tests.end(), same)) {
        names.push_back(name);
        break;
      }
    }
  }
  for (const SavedReport& report : reports) {
    for (const SavedResult& test : report.tests) {
      if (std::find(names.begin(), names.end(), test.name) == names.end()) names.push_back(test.name);
    }
  }
  return names;
}

// The first match wins, so a name that one report holds twice shows only its first figures.
std::optional<SavedResult> find_result(const std::vector<SavedResult>& results,
                                       const std::string& name) {
  for (const SavedResult& result : results) {
    if (result.name == name) return result;
  }
  return std::nullopt;
}

std::optional<RatioToFirst> ratio_of(const std::optional<SavedResult>& first,
                                     const std::optional<SavedResult>& other) {
  // Written as !(x > 0) so that NaN is turned away along with zero and negative times.
  if (!first || !other || !(first->seconds > 0) || !(other->seconds > 0)) return std::nullopt;
  RatioToFirst ratio;
  ratio.speedup = first->seconds / other->seconds;
  // The relative deviations add in quadrature: 2 ± 0.06 s against 1 ± 0.04 s is a speedup of 2,
  // hypot(0.03, 0.04) = 0.05, so ± 0.1.
  ratio.speedup_stddev =
      ratio.speedup * std::hypot(first->seconds_stddev / first->seconds,
                                 other->seconds_stddev / other->seconds);
  ratio.spread = first->runs > 1 || other->runs > 1;
  // Two ranges overlap when the larger minimum doesn't pass the smaller maximum: 1.0-1.2 and
  // 1.1-1.4 do, as 1.1 <= 1.2. Where both ranges are a single point, only equal times count as
  // noise.
  ratio.within_noise = std::max(first->seconds_min, other->seconds_min) <=
                       std::min(first->seconds_max, other->seconds_max);
  return ratio;
}

// Takes a copy to sort, and needs at least one value, as an empty list would index out of range.
// For 9, 1, 4, 2 the middle is 2 and the result (2 + 4) / 2 = 3.
double median_of(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Each report's seconds against the median of those that hold the row.
void set_against_median(ComparedRow& row, double outlier_ratio) {
  std::vector<double> times;
  for (const std::optional<SavedResult>& result : row.results) {
    if (result && result->seconds > 0) times.push_back(result->seconds);
  }
  // Sized before the early return, so that a row without any usable time still has an entry per
  // report for outlier_note and the writers to index.
  row.to_median.assign(row.results.size(), std::nullopt);
  if (times.empty()) return;
  const double median = median_of(times);
  for (std::size_t i = 0; i < row.results.size(); ++i) {
    const std::optional<SavedResult>& result = row.results[i];
    if (!result || !(result->seconds > 0)) continue;
    const double ratio = result->seconds / median;
    // With a threshold of 1.5 and a median of 2 s, 3.2 s is an outlier (1.6 > 1.5) and so is 1.2 s
    // (0.6 * 1.5 = 0.9 < 1), but 1.4 s is not (0.7 * 1.5 = 1.05). A ratio exactly at the threshold
    // is none either.
    row.to_median[i] = RatioToMedian{ratio, ratio > outlier_ratio || ratio * outlier_ratio < 1};
  }
}

ComparedRow row_of(const std::vector<SavedReport>& reports, const std::string& name, bool total) {
  ComparedRow row;
  row.name = name;
  row.total = total;
  for (const SavedReport& report : reports) {
    row.results.push_back(find_result(total ? report.totals : report.tests, name));
  }
  // An empty entry for the first report, which has no ratio to itself, keeps the indexes of ratios
  // in line with those of results.
  row.ratios.emplace_back();
  for (std::size_t i = 1; i < reports.size(); ++i) {
    row.ratios.push_back(ratio_of(row.results[0], row.results[i]));
  }
  return row;
}

ReportSettings settings_of(const SavedReport& report) {
  // The values go in by position, so their order must follow that of ReportSettings; a sample_size
  // of 32 puts 34 in fourth place.
  return {report.drive, report.record_count, report.sample_size, report.sample_size + 2,
          report.test_mode};
}

// How the settings of `other` differ from `first`'s: "in the record count
// and the tests: 20000 records of 34 bytes, sequential tests only (c.json:
// 10000 records of 34 bytes, sequential and random tests)"; empty when
// they agree.
std::string differences(const SavedReport& first, const SavedReport& other) {
  std::vector<std::string> names;
  if (first.record_count != other.record_count) names.emplace_back("the record count");
  if (first.sample_size != other.sample_size) names.emplace_back("the record length");
  if (first.test_mode != other.test_mode) names.emplace_back("the tests");
  if (names.empty()) return "";
  std::string text = "in " + names[0];
  for (std::size_t i = 1; i < names.size(); ++i) {
    // Three names join as "in the record count, the record length and the tests": a comma before
    // each but the last, which takes "and".
    text += (i + 1 == names.size() ? " and " : ", ") + names[i];
  }
  return text + ": " + workload_phrase(settings_of(other)) + " (" + first.file + ": " +
         workload_phrase(settings_of(first)) + ")";
}


// "Against the median of the 3 reports, beyond 1.5x either way: b.json in
// Sequential write (2.00x) and Overall (1.60x); c.json in ..." or "...: none."
std::string outlier_note(const Comparison& comparison) {
  std::string text = "Against the median of the " + std::to_string(comparison.reports.size()) +
                     " reports, beyond " + exact_number(comparison.outlier_ratio) +
                     "x either way:";
  bool any = false;
  for (std::size_t i = 0; i < comparison.reports.size(); ++i) {
    std::vector<std::string> rows;
    for (const ComparedRow& row : comparison.rows) {
      // Indexed without a check, so set_against_median must have run on every row before this.
      const std::optional<RatioToMedian>& ratio = row.to_median[i];
      if (ratio && ratio->outlier) rows.push_back(row.name + " (" + fixed_number(ratio->ratio, 2) + "x)");
    }
    if (rows.empty()) continue;
    text += std::string(any ? ";" : "") + " " + report_name(comparison.reports[i]) + " in " + rows[0];
    for (std::size_t r = 1; r < rows.size(); ++r) text += (r + 1 == rows.size() ? " and " : ", ") + rows[r];
    any = true;
  }
  return text + (any ? "." : " none.");
}

}  // namespace

std::string report_name(const SavedReport& report) { return report.host_name.value_or(report.file); }

std::optional<double> saved_mib_per_second(const SavedResult& result, double seconds) {
  // A total or an empty test has no rate. Otherwise 10485760 bytes in 0.5 s are 10 MiB / 0.5 = 20
  // MiB/s; the separate seconds let a caller ask for the rate at the slowest or fastest run too.
  if (result.total || result.bytes == 0 || !(seconds > 0)) return std::nullopt;
  return static_cast<double>(result.bytes) / (1024.0 * 1024.0) / seconds;
}

std::optional<double> saved_mib_per_second(const SavedResult& result) {
  return saved_mib_per_second(result, result.seconds);
}

std::string cache_setting(const SavedReport& report) {
  return cache_phrase(report.cold, report.write_through);
}

std::string report_heading(const SavedReport& report) {
  if (report.host_name) return *report.host_name;
  std::string heading = report.drive + ":";
  if (report.directory) heading += " " + *report.directory;
  heading += ", cache: " + cache_setting(report);
  if (report.runs > 1) heading += ", " + std::to_string(report.runs) + " runs";
  return heading + " (" + report.file + ")";
}

// Below 1 the speedup is turned over so that the number shown is 1 or more: 0.5 ± 0.05 becomes 1 /
// 0.5 = 2.00x with 0.05 / 0.25 = 0.20, "2.00x ± 0.20 slower". A speedup of 0 would divide by zero;
// ratio_of fills one only from two times above zero.
std::string ratio_phrase(const RatioToFirst& ratio) {
  const bool faster = ratio.speedup >= 1;
  const double times = faster ? ratio.speedup : 1 / ratio.speedup;
  std::string text = fixed_number(times, 2) + "x";
  if (ratio.spread) {
    // The spread of the inverse, to first order, scales with it.
    const double stddev = faster ? ratio.speedup_stddev
                                 : ratio.speedup_stddev / (ratio.speedup * ratio.speedup);
    text += " ± " + fixed_number(stddev, 2);
  }
  text += faster ? " faster" : " slower";
  if (ratio.within_noise) text += ", within noise";
  return text;
}

std::string median_phrase(const RatioToMedian& ratio) {
  return fixed_number(ratio.ratio, 2) + "x the median" + (ratio.outlier ? ", outlier" : "");
}

Comparison compare_reports(std::vector<SavedReport> reports, double outlier_ratio) {
  Comparison comparison;
  // Moved in before the references below are taken; they point into comparison.reports, which must
  // not grow or shrink from here on. front() needs at least one report.
  comparison.reports = std::move(reports);
  comparison.outlier_ratio = outlier_ratio;
  comparison.against_median = comparison.reports.size() >= kMedianReports;
  const std::vector<SavedReport>& all = comparison.reports;
  const SavedReport& first = all.front();
  comparison.notes.push_back("Each report against " + first.file + ": " +
                             workload_phrase(settings_of(first)) + ".");
  for (std::size_t i = 1; i < all.size(); ++i) {
    const std::string differ = differences(first, all[i]);
    if (!differ.empty()) {
      comparison.notes.push_back(all[i].file + " differs from " + first.file + " " + differ + ".");
    }
  }
  for (const SavedReport& report : all) {
    // An empty ending means the report states none, which is not taken as a failure.
    if (!report.ending.empty() && report.ending != "complete") {
      comparison.notes.push_back(report.file + " did not complete: " + report.ending + ".");
    }
  }
  for (const std::string& name : test_names(all)) comparison.rows.push_back(row_of(all, name, false));
  for (const char* name : kTotalNames) {
    ComparedRow row = row_of(all, name, true);
    const auto held = [](const std::optional<SavedResult>& result) { return result.has_value(); };
    // A test's name comes from some report, but the totals are a fixed list, so one that no report
    // holds is dropped here.
    if (std::any_of(row.results.begin(), row.results.end(), held)) comparison.rows.push_back(row);
  }
  if (comparison.against_median) {
    // Comes after the last row is added, and before the note that reads the outlier marks.
    for (ComparedRow& row : comparison.rows) set_against_median(row, outlier_ratio);
    comparison.notes.push_back(outlier_note(comparison));
  }
  return comparison;
}
