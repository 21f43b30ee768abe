/*
 * Turns a comparison into CSV text, one line per pair of row and report: 4 rows and 3 reports give
 * the header and 12 lines. Entry i of a row's results and ratios belongs to report i, so these
 * lists must be as long as the list of reports.
 */
#include <initializer_list>

#include "comparison/comparison_writers.h"
#include "report/csv_report.h"
#include "report/report_text.h"

namespace {

// The order must match both field lists in comparison_csv, which fill 18 columns each; nothing
// checks that they agree.
constexpr char kHeader[] =
    "name,total,report,file,drive,directory,cache,runs,seconds,seconds_min,seconds_max,"
    "seconds_stddev,mib_per_second,speedup,speedup_stddev,within_noise,median_ratio,outlier\r\n";

void add_row(std::string& csv, std::initializer_list<std::string> fields) {
  bool first = true;
  for (const std::string& field : fields) {
    if (!first) csv += ',';
    csv += csv_field(field);
    first = false;
  }
  csv += "\r\n";
}

std::string optional_number(const std::optional<double>& value) {
  return value ? exact_number(*value) : "";
}

}  // namespace

std::string comparison_csv(const Comparison& comparison) {
  std::string csv = kHeader;
  for (const ComparedRow& row : comparison.rows) {
    for (std::size_t i = 0; i < comparison.reports.size(); ++i) {
      const SavedReport& report = comparison.reports[i];
      const std::optional<SavedResult>& result = row.results[i];
      const std::optional<RatioToFirst>& ratio = row.ratios[i];
      const std::string index = std::to_string(i + 1);
      const std::string total = row.total ? "true" : "false";
      const std::string directory = report.directory.value_or("");
      // The row may carry no medians at all, so emptiness is tested before the index is used.
      const std::optional<RatioToMedian> median =
          row.to_median.empty() ? std::nullopt : row.to_median[i];
      const std::string median_ratio = median ? exact_number(median->ratio) : "";
      const std::string outlier = median ? (median->outlier ? "true" : "false") : "";
      // A report without this row still gets its line: the 7 identifying columns are filled and
      // the 11 from runs on stay empty.
      if (!result) {
        add_row(csv, {row.name, total, index, report.file, report.drive, directory,
                      cache_setting(report), "", "", "", "", "", "", "", "", "", "", ""});
        continue;
      }
      add_row(csv, {row.name, total, index, report.file, report.drive, directory,
                    cache_setting(report), std::to_string(result->runs),
                    exact_number(result->seconds), exact_number(result->seconds_min),
                    exact_number(result->seconds_max), exact_number(result->seconds_stddev),
                    optional_number(saved_mib_per_second(*result)),
                    ratio ? exact_number(ratio->speedup) : "",
                    ratio ? exact_number(ratio->speedup_stddev) : "",
                    ratio ? (ratio->within_noise ? "true" : "false") : "", median_ratio, outlier});
    }
  }
  return csv;
}
