/*
 * Writes the notes as paragraphs and the rows as one table. Each cell joins seconds, rate and
 * ratios with commas and leaves out the parts its row lacks. The first report's cells show no
 * ratio to the first, as compare_reports leaves that entry empty.
 */
#include "comparison/comparison_writers.h"
#include "report/markdown_text.h"
#include "report/report_text.h"

std::string seconds_phrase(const SavedResult& result) {
  std::string text = fixed_number(result.seconds, 6);
  if (result.runs > 1) text += " ± " + fixed_number(result.seconds_stddev, 6);
  return text + " s";
}

namespace {

std::string cell(const ComparedRow& row, std::size_t report) {
  const std::optional<SavedResult>& result = row.results[report];
  if (!result) return "";
  std::string text = seconds_phrase(*result);
  if (const std::optional<double> rate = saved_mib_per_second(*result)) {
    text += ", " + readable_number(rate) + " MiB/s";
  }
  if (const std::optional<RatioToFirst>& ratio = row.ratios[report]) {
    text += ", " + ratio_phrase(*ratio);
  }
  // An empty to_median means no median was taken, and indexing it below would read past its end.
  if (row.to_median.empty()) return text;
  if (const std::optional<RatioToMedian>& ratio = row.to_median[report]) {
    text += ratio->outlier ? ", **" + median_phrase(*ratio) + "**" : ", " + median_phrase(*ratio);
  }
  return text;
}

}  // namespace

std::string comparison_markdown(const Comparison& comparison) {
  std::string md;
  for (const std::string& note : comparison.notes) md += markdown_escaped(note) + "\n\n";
  md += "| test |";
  // Grows in step with the header so that both have the same columns; two reports give
  // "|:---|---:|---:|".
  std::string rule = "|:---|";
  for (const SavedReport& report : comparison.reports) {
    md += " " + markdown_escaped(report_heading(report)) + " |";
    rule += "---:|";
  }
  md += "\n" + rule + "\n";
  for (const ComparedRow& row : comparison.rows) {
    // Escaped before the bold marks go on, or they would be escaped too.
    const std::string name = markdown_escaped(row.name);
    md += "| " + (row.total ? "**" + name + "**" : name) + " |";
    for (std::size_t i = 0; i < comparison.reports.size(); ++i) md += " " + cell(row, i) + " |";
    md += "\n";
  }
  return md;
}
