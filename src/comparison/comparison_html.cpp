/*
 * Builds a comparison as one HTML page: a heading, the notes, a table of all rows and an SVG bar
 * chart of the rows that are not totals. Table and chart walk the same rows and reports, and a
 * report's index picks its results, its ratios and its colour, which ties a column heading to its
 * bars. The chart first gathers the rates it will show to scale the axis, then works out its
 * height, and only then draws the bars. Text from the reports is escaped where it enters the
 * markup.
 */
#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "base/version.h"
#include "comparison/comparison_writers.h"
#include "report/html_page.h"
#include "report/rate_axis.h"
#include "report/report_text.h"

namespace {

// The comparison's own style beside the pages' shared one; a report's
// heading wraps over its columns.
constexpr char kStyle[] = R"(
h1 { font-size: 22px; margin: 0 0 8px; }
.table-box { margin: 16px 0 22px; }
th.report { text-align: center; border-left: 2px solid #fff; white-space: normal;
            overflow-wrap: anywhere; }
thead tr + tr th:first-child { text-align: right; }
thead tr + tr th { white-space: normal; }
td.ratio { white-space: normal; }
td.noise { color: #6a7080; }
td.outlier { color: #b3261e; font-weight: bold; }
svg text.small { font-size: 10px; }
)";

// A colour per report, in turn.
constexpr const char* kColours[] = {"#3b6fd4", "#2f8f6b", "#d4813b", "#8e5cb8",
                                    "#c0392b", "#16a085", "#7f8c8d", "#b8860b"};

// The ninth report (index 8) gets the first colour again.
const char* colour_of(std::size_t report) { return kColours[report % std::size(kColours)]; }

// Chart geometry in pixels: the test's name left of its group of bars, each
// bar's rate right of it.
constexpr int kLabelWidth = 170;
// Bars end at most near 170 + 560 = 730 when the axis fills its space, which leaves about 130 of
// the 860 pixels for the rate texts.
constexpr double kBarSpace = 560;
constexpr int kChartWidth = 860;
constexpr int kBarHeight = 14;
// The step includes the gap between bars: 17 - 14 leaves 3 pixels, and the thinner bars keep 11 -
// 9 = 2.
constexpr int kBarStep = 17;
constexpr int kGroupGap = 12;
// Past as many reports as there are colours, the bars are thinner and each
// names its report, since the colours repeat.
constexpr int kManyBarHeight = 9;
constexpr int kManyBarStep = 11;
constexpr int kSmallTextSize = 10;  // their texts (text.small in the style)

bool many_reports(std::size_t count) { return count > std::size(kColours); }

// The text goes in as markup, unescaped, so that callers can pass entities such as &nbsp;. Whoever
// passes plain text must escape it first.
std::string cell(const std::string& text, const char* class_name = nullptr) {
  if (class_name) return std::string("<td class=\"") + class_name + "\">" + text + "</td>";
  return "<td>" + text + "</td>";
}

std::string number(double value) { return fixed_number(value, 3); }

// A ratio's cell (`mark` "noise", "outlier" or none), which may wrap where
// the table is too wide for the window: after its figure and at its comma,
// never inside "1.24x ± 0.25", "within noise" or "the median".
std::string ratio_cell(const std::string& phrase, const char* mark) {
  static constexpr std::pair<std::string_view, std::string_view> kHeld[] = {
      {" ± ", "&nbsp;±&nbsp;"}, {"within noise", "within&nbsp;noise"},
      {"the median", "the&nbsp;median"}};
  // Escaping comes before the replacements; the other way round, the ampersands of the inserted
  // &nbsp; would themselves be escaped.
  std::string html = html_escaped(phrase);
  for (const auto& [plain, held] : kHeld) {
    // The search goes on behind the inserted text, so a phrase that occurs more than once is
    // replaced each time and nothing is scanned twice.
    for (std::size_t at = html.find(plain); at != std::string::npos;
         at = html.find(plain, at + held.size())) {
      html.replace(at, plain.size(), held);
    }
  }
  return cell(html, mark ? (std::string("ratio ") + mark).c_str() : "ratio");
}

// The table scrolls in its box, the test's name held at the left, so that
// twenty reports stay readable in a narrow window.
std::string table(const Comparison& comparison) {
  std::string html = "<div class=\"table-box\">\n<table>\n<thead><tr><th rowspan=\"2\">test</th>";
  // Kept as 0 or 1 so that it can be added to the column spans as well as tested.
  const int median = comparison.against_median ? 1 : 0;
  for (std::size_t i = 0; i < comparison.reports.size(); ++i) {
    // The span must equal the number of cells each report gets below: seconds and MiB/s for the
    // first, one more for the later ones, and one more for each with medians. That is 2 and 3
    // columns without medians, 3 and 4 with them.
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
    html += row.total ? "<tr class=\"total\">" : "<tr data-test=\"" + html_escaped(row.name) + "\">";
    html += cell(html_escaped(row.name));
    for (std::size_t i = 0; i < comparison.reports.size(); ++i) {
      const std::optional<SavedResult>& result = row.results[i];
      // A report that lacks this row still gets its empty cells; leaving them out would shift the
      // cells of later reports under the wrong headings.
      html += cell(result ? html_escaped(seconds_phrase(*result)) : "");
      html += cell(result ? readable_number(saved_mib_per_second(*result)) : "");
      if (i > 0) {
        const std::optional<RatioToFirst>& ratio = row.ratios[i];
        html += ratio ? ratio_cell(ratio_phrase(*ratio), ratio->within_noise ? "noise" : nullptr)
                      : cell("");
      }
      if (!median) continue;
      // Read without a size check, so a comparison with against_median set must carry one entry
      // per report in to_median.
      const std::optional<RatioToMedian>& to_median = row.to_median[i];
      html += to_median ? ratio_cell(median_phrase(*to_median), to_median->outlier ? "outlier" : nullptr)
                        : cell("");
    }
    html += "</tr>\n";
  }
  return html + "</tbody>\n</table>\n</div>\n";
}

// The rates at the slowest and the fastest run; none for one run.

std::optional<Whisker> whisker_of(const SavedResult& result) {
  if (result.runs < 2) return std::nullopt;
  // The ends swap over, since the longest time gives the lowest rate.
  const std::optional<double> low = saved_mib_per_second(result, result.seconds_max);
  const std::optional<double> high = saved_mib_per_second(result, result.seconds_min);
  if (!low || !high) return std::nullopt;
  return Whisker{*low, *high};
}

// Every rate the chart shows: the bars' and the whiskers' ends.
std::vector<double> rates_of(const Comparison& comparison) {
  std::vector<double> rates;
  for (const ComparedRow& row : comparison.rows) {
    for (const std::optional<SavedResult>& result : row.results) {
      // Totals are skipped here as they are in the chart, so that they cannot stretch the axis for
      // bars that are not drawn.
      if (!result || row.total) continue;
      if (const std::optional<double> rate = saved_mib_per_second(*result)) rates.push_back(*rate);
      if (const std::optional<Whisker> whisker = whisker_of(*result)) {
        // Both ends count towards the axis, because the fastest run's rate can lie beyond the
        // bar's own.
        rates.insert(rates.end(), {whisker->low, whisker->high});
      }
    }
  }
  return rates;
}

// The bar of `report` in the group of test `name`; `label` goes before its
// rate and `mark` after it.
std::string bar(std::size_t report, const std::string& name, const SavedResult& result, int y,
                const RateAxis& axis, int height, const std::string& label, const std::string& mark) {
  // A result without a rate still gets a bar element, of the extent for 0 and with an empty data
  // attribute, and its text says "no rate". The name must come in already escaped, as it goes
  // straight into attributes.
  const std::optional<double> rate = saved_mib_per_second(result);
  const double width = axis.extent(rate.value_or(0));
  const std::string top = std::to_string(y);
  std::string svg = "<rect class=\"bar\" data-test=\"" + name + "\" data-report=\"" +
                    std::to_string(report + 1) + "\" data-mib-per-second=\"" +
                    (rate ? exact_number(*rate) : "") + "\" x=\"" + std::to_string(kLabelWidth) +
                    "\" y=\"" + top + "\" width=\"" + number(width) + "\" height=\"" +
                    std::to_string(height) + "\" fill=\"" + colour_of(report) + "\"/>\n";
  double text_x = kLabelWidth + width;
  if (const std::optional<Whisker> whisker = whisker_of(result)) {
    svg += whisker_svg(" data-test=\"" + name + "\" data-report=\"" + std::to_string(report + 1) + "\"",
                       axis.left + axis.extent(whisker->low), axis.left + axis.extent(whisker->high),
                       y + height / 2, y + 2, y + height - 2);
    // The text starts after the bar or the whisker's upper end, whichever reaches further right,
    // so that the whisker does not run through the figure.
    text_x = std::max(text_x, axis.left + axis.extent(whisker->high));
  }
  // The bar's height alone selects the small text: 9 is below 14, so the thin bars get it.
  svg += "<text" + std::string(height < kBarHeight ? " class=\"small\"" : "") + " x=\"" +
         number(text_x + 6) + "\" y=\"" + std::to_string(y + height - 2) + "\">" +
         label + (rate ? readable_number(rate) : "no rate") + mark + "</text>\n";
  return svg;
}

std::string chart(const Comparison& comparison) {
  const RateAxis axis = rate_axis(rates_of(comparison), kLabelWidth, kBarSpace);
  const std::size_t count = comparison.reports.size();
  const bool many = many_reports(count);
  const int step = many ? kManyBarStep : kBarStep;
  const int height = many ? kManyBarHeight : kBarHeight;
  // The height of one test's group with its gap: 3 reports give 3 * 17 + 12 = 63 pixels.
  const int group_height = static_cast<int>(count) * step + kGroupGap;
  int groups = 0;
  // Must count the same rows the drawing loop below does not skip, or the drawing's height would
  // not fit its groups.
  for (const ComparedRow& row : comparison.rows) groups += row.total ? 0 : 1;
  std::string svg = "<figure>\n<figcaption>MiB/s per test";
  for (std::size_t i = 0; i < count; ++i) {
    svg += std::string(" <span class=\"key\" style=\"--colour: ") + colour_of(i) + "\">" +
           html_escaped(comparison.reports[i].host_name.value_or(comparison.reports[i].file)) +
           "</span>";
  }
  // The 4 is the top margin, the same as the starting y below. Two tests with 3 reports end at 2 *
  // 63 + 4 = 130, where the axis begins.
  const int bars_bottom = groups * group_height + 4;
  svg += "</figcaption>\n" + svg_element(kChartWidth, bars_bottom + kRateAxisHeight,
                                          "MiB/s per test and report", rate_axis_attributes(axis),
                                          many ? kSmallTextSize : kChartTextSize);
  // SVG paints in document order, so the axis, written first, lies beneath the bars.
  svg += rate_axis_svg(axis, 0, bars_bottom);
  int y = 4;
  for (const ComparedRow& row : comparison.rows) {
    if (row.total) continue;
    const std::string name = html_escaped(row.name);
    // Takes off the gap after the last bar to centre the name on the bars alone: 3 * 17 - 3 = 48,
    // so the first name's baseline is at 4 + 24 + 5 = 33.
    const int bars_height = static_cast<int>(count) * step - (step - height);
    svg += "<text x=\"" + std::to_string(kLabelWidth - 8) + "\" y=\"" +
           std::to_string(y + bars_height / 2 + 5) + "\" text-anchor=\"end\">" + name + "</text>\n";
    for (std::size_t i = 0; i < count; ++i) {
      // The slot of an absent report stays blank, since y comes from i; the other bars keep their
      // places in every group.
      if (!row.results[i]) continue;
      const SavedReport& report = comparison.reports[i];
      const std::string label =
          many ? html_escaped(report.host_name.value_or(report.file)) + " " : std::string();
      const bool outlier = !row.to_median.empty() && row.to_median[i] && row.to_median[i]->outlier;
      svg += bar(i, name, *row.results[i], y + static_cast<int>(i) * step, axis, height,
                 label, outlier ? ", outlier" : "");
    }
    // Moves on by the full group height even where bars were missing, in step with the total
    // worked out above.
    y += group_height;
  }
  return svg + "</svg>\n</figure>\n";
}

}  // namespace

// Closes the body and html elements that the page head is expected to have opened; the notes stand
// between the heading and the table, one paragraph each.
std::string comparison_html(const Comparison& comparison) {
  std::string html = html_page_head("Vantrel comparison", kStyle);
  html += "<h1>Vantrel " + std::string(kProgramVersion) + ": " +
          std::to_string(comparison.reports.size()) + " reports compared</h1>\n";
  for (const std::string& note : comparison.notes) html += "<p>" + html_escaped(note) + "</p>\n";
  html += table(comparison) + chart(comparison);
  return html + "</body>\n</html>\n";
}
