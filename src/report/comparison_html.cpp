/*
 * Builds one HTML page that compares several saved reports: a heading, the notes, a table and an
 * SVG bar chart. Table and chart both walk the rows and, inside a row, the reports by index; that
 * index also picks the entries of results, ratios and to_median, and the report's colour in the
 * table head, the chart's key and the bars. The chart first looks for the highest rate, so that
 * one scale fits the bars and whiskers. Text from the reports is escaped before it is joined to
 * the markup, because the small helpers insert what they are given unchanged.
 */
#include <algorithm>
#include <cstddef>

#include "base/version.h"
#include "report/comparison_writers.h"
#include "report/html_report.h"
#include "report/report_text.h"

namespace {

// The first column stays in place while the others scroll beneath it, so its cells need a
// background of their own; the later rules give the head and the total rows back their tint.
// `--colour` is set on each key by chart().
constexpr char kStyle[] = R"(
body { margin: 24px 36px; font: 15px/1.4 "DejaVu Sans", "Segoe UI", Helvetica, Arial, sans-serif;
       color: #1f2430; background: #fbfbfd; }
h1 { font-size: 22px; margin: 0 0 8px; }
p { margin: 0 0 4px; color: #3c4353; }
table { border-collapse: collapse; font-size: 14px; background: #fff; margin: 16px 0 22px; }
th, td { padding: 4px 9px; border-bottom: 1px solid #e3e5ec; text-align: right; white-space: nowrap; }
th { background: #eef0f5; font-weight: 600; }
th:first-child, td:first-child { text-align: left; }
th.report { text-align: center; border-left: 2px solid #fff; }
td { font-variant-numeric: tabular-nums; }
tr.total td { font-weight: bold; background: #f4f5f9; }
td.noise { color: #6a7080; }
td.outlier { color: #b3261e; font-weight: bold; }
div.table { overflow-x: auto; max-width: 100%; margin: 16px 0 22px; }
div.table table { margin: 0; }
div.table td:first-child, div.table th:first-child { position: sticky; left: 0; background: #fff; }
div.table th:first-child { background: #eef0f5; }
div.table tr.total td:first-child { background: #f4f5f9; }
figure { margin: 0; }
figcaption { font-weight: bold; margin-bottom: 6px; }
.key { font-weight: normal; font-size: 13px; margin-left: 14px; }
.key::before { content: ""; display: inline-block; width: 12px; height: 12px; margin-right: 5px;
               vertical-align: -1px; background: var(--colour); }
svg text { font-size: 13px; fill: #1f2430; }
svg text.small { font-size: 10px; }
line.whisker { stroke: #1f2430; stroke-width: 1.2; }
)";

// A colour per report, in turn.
constexpr const char* kColours[] = {"#3b6fd4", "#2f8f6b", "#d4813b", "#8e5cb8",
                                    "#c0392b", "#16a085", "#7f8c8d", "#b8860b"};

// The colours start over after the last: with eight of them, the report at index 8 looks like the
// one at index 0.
const char* colour_of(std::size_t report) { return kColours[report % std::size(kColours)]; }

// Chart geometry in pixels: the test's name left of its group of bars, each
// bar's rate right of it.
constexpr int kLabelWidth = 170;
// The length of the highest rate. 170 + 560 leaves 130 of the chart's 860 pixels for the text
// right of the longest bar.
constexpr double kBarSpace = 560;
constexpr int kChartWidth = 860;
constexpr int kBarHeight = 14;
// From the top of one bar to the top of the next: 17 - 14 leaves 3 pixels between bars.
constexpr int kBarStep = 17;
constexpr int kGroupGap = 12;
// Past as many reports as there are colours, the bars are thinner and each
// names its report, since the colours repeat.
constexpr int kManyBarHeight = 9;
constexpr int kManyBarStep = 11;

// Eight reports still have a colour each and keep the thick bars; nine do not.
bool many_reports(std::size_t count) { return count > std::size(kColours); }

// `text` has to be HTML already, since it goes in unescaped; without a class name the cell gets no
// class attribute.
std::string cell(const std::string& text, const char* class_name = nullptr) {
  if (class_name) return std::string("<td class=\"") + class_name + "\">" + text + "</td>";
  return "<td>" + text + "</td>";
}

std::string number(double value) { return fixed_number(value, 3); }

// The table scrolls in its box, the test's name held at the left, so that
// twenty reports stay readable in a narrow window.
std::string table(const Comparison& comparison) {
  // The head has two rows. The test's heading spans both, so the second row starts directly with
  // the first report's columns.
  std::string html = "<div class=\"table\">\n<table>\n<thead><tr><th rowspan=\"2\">test</th>";
  // Serves as a flag and as the number of extra columns per report.
  const int median = comparison.against_median ? 1 : 0;
  for (std::size_t i = 0; i < comparison.reports.size(); ++i) {
    // The span must equal the number of cells the loops below write for this report. The first has
    // no ratio to itself, so three reports with the median take 3, 4 and 4 columns.
    html += std::string("<th class=\"report\" colspan=\"") +
            std::to_string((i == 0 ? 2 : 3) + median) +
            "\" style=\"border-top: 4px solid " + colour_of(i) + "\">" +
            html_escaped(report_heading(comparison.reports[i])) + "</th>";
  }
  html += "</tr>\n<tr>";
  for (std::size_t i = 0; i < comparison.reports.size(); ++i) {
    html += "<th>seconds</th><th>MiB/s</th>";
    if (i > 0) html += "<th>against the first</th>";
    if (median) html += "<th>against the median</th>";
  }
  html += "</tr></thead>\n<tbody>\n";
  for (const ComparedRow& row : comparison.rows) {
    // Only the rows of tests carry data-test; a total is marked by its class instead.
    html += row.total ? "<tr class=\"total\">" : "<tr data-test=\"" + html_escaped(row.name) + "\">";
    html += cell(html_escaped(row.name));
    for (std::size_t i = 0; i < comparison.reports.size(); ++i) {
      // A report without this test still gets its cells, left empty, so that the later reports
      // stay under their headings.
      const std::optional<SavedResult>& result = row.results[i];
      html += cell(result ? html_escaped(seconds_phrase(*result)) : "");
      html += cell(result ? readable_number(saved_mib_per_second(*result)) : "");
      if (i > 0) {
        const std::optional<RatioToFirst>& ratio = row.ratios[i];
        html += ratio ? cell(html_escaped(ratio_phrase(*ratio)), ratio->within_noise ? "noise" : nullptr)
                      : cell("");
      }
      // to_median is indexed only when the comparison has a median, as it may be empty otherwise.
      if (!median) continue;
      const std::optional<RatioToMedian>& to_median = row.to_median[i];
      html += to_median ? cell(html_escaped(median_phrase(*to_median)),
                               to_median->outlier ? "outlier" : nullptr)
                        : cell("");
    }
    html += "</tr>\n";
  }
  return html + "</tbody>\n</table>\n</div>\n";
}

// The rates at the slowest and the fastest run; none for one run.

std::optional<Whisker> whisker_of(const SavedResult& result) {
  if (result.runs < 2) return std::nullopt;
  // The longest time gives the lowest rate, hence seconds_max for the low end and seconds_min for
  // the high one.
  const std::optional<double> low = saved_mib_per_second(result, result.seconds_max);
  const std::optional<double> high = saved_mib_per_second(result, result.seconds_min);
  if (!low || !high) return std::nullopt;
  return Whisker{*low, *high};
}

// The whiskers count too: the fastest run can lie beyond the bar, and its whisker would otherwise
// run past kBarSpace.
double highest_rate(const Comparison& comparison) {
  double highest = 0;
  for (const ComparedRow& row : comparison.rows) {
    for (const std::optional<SavedResult>& result : row.results) {
      if (!result) continue;
      highest = std::max(highest, saved_mib_per_second(*result).value_or(0));
      if (const std::optional<Whisker> whisker = whisker_of(*result)) {
        highest = std::max(highest, whisker->high);
      }
    }
  }
  return highest;
}

// The bar of `report` in the group of test `name`; `label` goes before its
// rate and `mark` after it.
std::string bar(std::size_t report, const std::string& name, const SavedResult& result, int y,
                double scale, int height, const std::string& label, const std::string& mark) {
  // Without a rate the bar is still written, with no width and an empty data-mib-per-second, and
  // its text says "no rate".
  const std::optional<double> rate = saved_mib_per_second(result);
  const double width = scale * rate.value_or(0);
  const std::string top = std::to_string(y);
  // `name` and `label` must be escaped by the caller. data-report counts from 1, while `report`
  // counts from 0.
  std::string svg = "<rect class=\"bar\" data-test=\"" + name + "\" data-report=\"" +
                    std::to_string(report + 1) + "\" data-mib-per-second=\"" +
                    (rate ? exact_number(*rate) : "") + "\" x=\"" + std::to_string(kLabelWidth) +
                    "\" y=\"" + top + "\" width=\"" + number(width) + "\" height=\"" +
                    std::to_string(height) + "\" fill=\"" + colour_of(report) + "\"/>\n";
  double text_x = kLabelWidth + width;
  if (const std::optional<Whisker> whisker = whisker_of(result)) {
    // The caps end 2 pixels inside the bar: for a height of 14 they run from y + 2 to y + 12 and
    // the line lies at y + 7.
    svg += whisker_svg(" data-test=\"" + name + "\" data-report=\"" + std::to_string(report + 1) + "\"",
                       kLabelWidth + scale * whisker->low, kLabelWidth + scale * whisker->high,
                       y + height / 2, y + 2, y + height - 2);
    // The text starts behind whichever reaches further. A bar of 300 pixels with a whisker up to
    // 340 puts it at 170 + 340 + 6 = 516.
    text_x = std::max(text_x, kLabelWidth + scale * whisker->high);
  }
  svg += "<text" + std::string(height < kBarHeight ? " class=\"small\"" : "") + " x=\"" +
         number(text_x + 6) + "\" y=\"" + std::to_string(y + height - 2) + "\">" +
         label + (rate ? readable_number(rate) : "no rate") + mark + "</text>\n";
  return svg;
}

// Stacks one group of bars per test, leaving out the totals; within a group each report has a
// fixed slot.
std::string chart(const Comparison& comparison) {
  const double highest = highest_rate(comparison);
  // Pixels per MiB/s: a highest rate of 280 gives 2, so 140 MiB/s is drawn 280 pixels long. With
  // no rate above 0 the scale is 0, which avoids a division by zero.
  const double scale = highest > 0 ? kBarSpace / highest : 0;
  const std::size_t count = comparison.reports.size();
  const bool many = many_reports(count);
  const int step = many ? kManyBarStep : kBarStep;
  const int height = many ? kManyBarHeight : kBarHeight;
  // Three reports take 3 * 17 + 12 = 63 pixels per test, nine take 9 * 11 + 12 = 111.
  const int group_height = static_cast<int>(count) * step + kGroupGap;
  int groups = 0;
  // Must skip the same rows as the drawing loop below, since the height of the SVG comes from this
  // count.
  for (const ComparedRow& row : comparison.rows) groups += row.total ? 0 : 1;
  std::string svg = "<figure>\n<figcaption>MiB/s per test";
  for (std::size_t i = 0; i < count; ++i) {
    svg += std::string(" <span class=\"key\" style=\"--colour: ") + colour_of(i) + "\">" +
           html_escaped(comparison.reports[i].host_name.value_or(comparison.reports[i].file)) +
           "</span>";
  }
  svg += "</figcaption>\n<svg width=\"" + std::to_string(kChartWidth) + "\" height=\"" +
         std::to_string(groups * group_height + 4) +
         "\" role=\"img\" aria-label=\"MiB/s per test and report\">\n";
  int y = 4;
  for (const ComparedRow& row : comparison.rows) {
    if (row.total) continue;
    const std::string name = html_escaped(row.name);
    // The last bar has no space below it that counts: three reports give 51 - 3 = 48, which puts
    // the name's baseline at y + 29, about the middle of the group.
    const int bars_height = static_cast<int>(count) * step - (step - height);
    svg += "<text x=\"" + std::to_string(kLabelWidth - 8) + "\" y=\"" +
           std::to_string(y + bars_height / 2 + 5) + "\" text-anchor=\"end\">" + name + "</text>\n";
    for (std::size_t i = 0; i < count; ++i) {
      // The slot stays blank instead of closing up, because the bar's y comes from the report's
      // index; a report thus keeps its place in each group.
      if (!row.results[i]) continue;
      const SavedReport& report = comparison.reports[i];
      const std::string label =
          many ? html_escaped(report.host_name.value_or(report.file)) + " " : std::string();
      // The emptiness check comes first, as without a median there may be nothing to index.
      const bool outlier = !row.to_median.empty() && row.to_median[i] && row.to_median[i]->outlier;
      svg += bar(i, name, *row.results[i], y + static_cast<int>(i) * step, scale, height,
                 label, outlier ? ", outlier" : "");
    }
    y += group_height;
  }
  return svg + "</svg>\n</figure>\n";
}

}  // namespace

// Notes are escaped here; table() and chart() escape their own text and return finished markup.
std::string comparison_html(const Comparison& comparison) {
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Vantrel "
      "comparison</title>\n<style>" +
      std::string(kStyle) + "</style>\n</head>\n<body>\n";
  html += "<h1>Vantrel " + std::string(kProgramVersion) + ": " +
          std::to_string(comparison.reports.size()) + " reports compared</h1>\n";
  for (const std::string& note : comparison.notes) html += "<p>" + html_escaped(note) + "</p>\n";
  html += table(comparison) + chart(comparison);
  return html + "</body>\n</html>\n";
}
