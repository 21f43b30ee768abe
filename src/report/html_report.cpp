/*
 * Lays a run report out as a complete HTML page. html_report writes the headings and the ending,
 * then joins the list of facts, the results table, the bar chart, the percentile chart and the
 * timelines, each returned as finished markup. Table and bar chart follow the order of
 * report.tests and mark a test with the same escaped name. The bar chart collects its rates before
 * it draws, since bars, whiskers and grid share one axis.
 */
#include "report/html_report.h"

#include <algorithm>

#include "report/html_page.h"
#include "report/percentile_chart.h"
#include "report/rate_axis.h"
#include "report/report_columns.h"
#include "report/report_rates.h"
#include "report/report_text.h"
#include "report/timeline_report.h"

namespace {

// The run report's own style beside the pages' shared one: the facts in
// two pairs of columns (one pair on a narrow screen), the table and the
// charts side by side where they fit.
constexpr char kStyle[] = R"(
h1 { font-size: 22px; margin: 0 0 4px; }
p.ending-error, p.ending-break { color: #a3261b; font-weight: bold; }
dl { display: grid; grid-template-columns: max-content minmax(0, 1fr) max-content minmax(0, 1fr);
     gap: 3px 14px; margin: 14px 0 20px; font-size: 14px; }
dt { color: #6a7080; }
dd { margin: 0; font-family: "DejaVu Sans Mono", Menlo, Consolas, monospace; overflow-wrap: anywhere; }
@media (max-width: 760px) { dl { grid-template-columns: max-content minmax(0, 1fr); } }
.results { display: flex; flex-wrap: wrap; gap: 24px; align-items: flex-start; }
th { vertical-align: bottom; }
rect.bar { fill: #3b6fd4; }
rect.bar.sequential { fill: #2f8f6b; }
.key.sequential::before { background: #2f8f6b; }
tr.suspended td:first-child { color: #a3261b; }
.suspended-mark { font-size: 12px; font-weight: bold; margin-left: 6px; }
polyline.latency { fill: none; stroke-width: 2; }
.timelines { display: grid; grid-template-columns: repeat(auto-fill, minmax(min(100%, 340px), 1fr));
             gap: 14px 24px; margin-top: 22px; }
figure.timeline svg { width: 100%; height: auto; display: block; }
figure.timeline figcaption { font-size: 14px; }
figure.timeline .key { white-space: nowrap; margin-left: 8px; }
rect.plot { fill: #fff; stroke: #c9ccd6; }
path.rate { fill: #3b6fd4; fill-opacity: 0.35; stroke: #3b6fd4; stroke-width: 0.8; }
polyline.slowest { fill: none; stroke: #c0392b; stroke-width: 1.4; }
text.rate { fill: #2c55a8; font-size: 11px; }
text.slowest { fill: #a3261b; font-size: 11px; }
figure.timeline svg text { font-size: 11px; }
.key.rate::before { background: #9db5e9; }
.key.slowest::before { background: #c0392b; height: 3px; vertical-align: 3px; }
)";

// Chart geometry in pixels: labels left of the bars, values right of them.
constexpr int kLabelWidth = 150;
// 150 + 200 leaves 60 of the chart's 410 pixels for the value behind the longest bar.
constexpr double kBarSpace = 200;
constexpr int kChartWidth = 410;
// One test's share of the height: a bar of 18 pixels and 10 of space.
constexpr int kRowHeight = 28;
constexpr int kBarHeight = 18;

// The result is HTML already and must not be escaped again.
std::string text_or_unknown(const std::optional<std::string>& value) {
  return value ? html_escaped(*value) : "unknown";
}

// Lists the drive and the system as name and value pairs; a drive fact that could not be read
// shows as "unknown".
std::string facts_list(const RunReport& report) {
  const DriveFacts& drive = report.drive;
  std::string free = "unknown";
  if (drive.free_bytes) {
    // Divides by 1024 three times: 53687091200 bytes are 50 GiB.
    free = std::to_string(*drive.free_bytes) + " bytes (" +
           fixed_number(static_cast<double>(*drive.free_bytes) / (1024.0 * 1024 * 1024), 1) + " GiB)";
  }
  std::string rotational = "unknown";
  // Tests first whether the fact is there, then its value, so that "not known" is not taken for
  // "no".
  if (drive.rotational) rotational = *drive.rotational ? "yes" : "no";
  std::string devices = "none";
  for (std::size_t i = 0; i < drive.devices.size(); ++i) {
    // The first device replaces "none"; later ones are added behind a comma, as in "sda, sdb".
    devices = (i == 0 ? "" : devices + ", ") + html_escaped(drive.devices[i]);
  }
  // The values are inserted below without further escaping, so whatever comes from outside is
  // escaped here or before.
  const std::pair<const char*, std::string> facts[] = {
      {"Directory", text_or_unknown(drive.directory)},
      {"File system", text_or_unknown(drive.file_system)},
      {"Mounted at", text_or_unknown(drive.mount_point)},
      {"Source", text_or_unknown(drive.mount_source)},
      {"Mount options", text_or_unknown(drive.mount_options)},
      {"File system options", text_or_unknown(drive.mount_super_options)},
      {"Free before", html_escaped(free)},
      {"Device", text_or_unknown(drive.device_model)},
      {"Rotational", rotational},
      {"Device counters", devices},
      {"System", html_escaped(report.system.kernel + " " + report.system.machine)},
      {"Started", html_escaped(report.started)},
  };
  std::string html = "<dl>\n";
  for (const auto& [name, value] : facts) {
    html += std::string("<dt>") + name + "</dt><dd>" + value + "</dd>\n";
  }
  return html + "</dl>\n";
}

std::string cell(const std::string& text) { return "<td>" + text + "</td>"; }

// The cells of the row after its name: one per column the HTML shows.
std::string figure_cells(const RunReport& report, const ReportRow& row) {
  // Uses the same column list as the head in results_table; a different one would shift the
  // figures under wrong headings.
  std::string cells;
  for (const ReportColumn* column : shown_columns(report, &ReportColumn::html_heading)) {
    cells += cell(html_escaped(people_cell(*column, row)));
  }
  return cells;
}

std::string results_table(const RunReport& report) {
  std::string html = "<div class=\"table-box\">\n<table>\n<thead><tr><th>test</th>";
  for (const ReportColumn* column : shown_columns(report, &ReportColumn::html_heading)) {
    html += std::string("<th>") + column->html_heading + "</th>";
  }
  html += "</tr></thead>\n<tbody>\n";
  for (const ReportPass& test : report.tests) {
    const std::string name = html_escaped(test.name);
    html += "<tr data-test=\"" + name + "\"" + (test.suspended ? " class=\"suspended\"" : "") + ">";
    // The mark is markup, so it is added after the name has been escaped; escaping the whole would
    // show the tag as text.
    html += cell(name + (test.suspended ? "<span class=\"suspended-mark\">(suspended)</span>" : ""));
    html += figure_cells(report, test_row(test)) + "</tr>\n";
  }
  for (const NamedTotal& named : named_totals(report)) {
    // A total the report does not hold gets no row at all, rather than an empty one.
    if (!*named.total) continue;
    html += std::string("<tr class=\"total\" data-total=\"") + named.key + "\">" +
            cell(named.label) + figure_cells(report, total_row(**named.total)) + "</tr>\n";
  }
  return html + "</tbody>\n</table>\n</div>\n";
}

// The rates of a test's slowest and fastest runs, where it has several.
std::optional<Whisker> whisker_of(const ReportPass& test) {
  // One run has no spread to draw, and without a rate of its own the test has no bar for a whisker
  // to cross.
  if (!test.spread || test.spread->count < 2 || !mib_per_second(test)) return std::nullopt;
  // Copies of the test with only the seconds exchanged go through the same rate function as the
  // bar, so both are worked out alike. The longest time gives the low end.
  ReportPass slowest = test;
  slowest.seconds = test.spread->max;
  ReportPass fastest = test;
  fastest.seconds = test.spread->min;
  const std::optional<double> low = mib_per_second(slowest);
  const std::optional<double> high = mib_per_second(fastest);
  if (!low || !high) return std::nullopt;
  return Whisker{*low, *high};
}

// A line from the slowest run's rate to the fastest's across the bar, with
// a cap at each end.
std::string whisker_lines(const std::string& name, const Whisker& whisker, int y,
                          const RateAxis& axis) {
  // `name` must be escaped already. In a bar of 18 pixels the line lies at y + 9 and the caps run
  // from y + 3 to y + 15.
  return whisker_svg(" data-test=\"" + name + "\"", axis.left + axis.extent(whisker.low),
                     axis.left + axis.extent(whisker.high), y + kBarHeight / 2, y + 3,
                     y + kBarHeight - 3);
}

std::string bar_chart(const RunReport& report) {
  // The axis reaches the highest rate, or the end of the longest whisker.
  std::vector<double> rates;
  for (const ReportPass& test : report.tests) {
    if (const std::optional<double> rate = mib_per_second(test)) rates.push_back(*rate);
    if (const std::optional<Whisker> whisker = whisker_of(test)) {
      rates.insert(rates.end(), {whisker->low, whisker->high});
    }
  }
  // Has to come after the loop: the axis is fitted to the rates collected, and the widths below
  // are read from it.
  const RateAxis axis = rate_axis(rates, kLabelWidth, kBarSpace);
  // Three tests give 3 * 28 + 8 = 92. The first bar starts at 4 and the third ends at 78, which
  // leaves 14 pixels above the axis.
  const int bars_bottom = static_cast<int>(report.tests.size()) * kRowHeight + 8;
  const int height = bars_bottom + kRateAxisHeight;
  std::string svg =
      "<figure>\n<figcaption>MiB/s per test <span class=\"key sequential\">sequential</span> "
      "<span class=\"key random\">random</span></figcaption>\n" +
      svg_element(kChartWidth, height, "MiB/s per test", rate_axis_attributes(axis));
  // SVG paints in document order, so the axis is written first and the bars lie over its lines.
  svg += rate_axis_svg(axis, 0, bars_bottom);
  int y = 4;
  for (const ReportPass& test : report.tests) {
    const std::optional<double> rate = mib_per_second(test);
    // A test without a rate keeps its row, with the extent of 0 for a bar and "no rate" as its
    // text.
    const double width = axis.extent(rate.value_or(0));
    const std::string name = html_escaped(test.name);
    // Baseline shared by the name and the value, 5 pixels below the bar's middle so that the
    // letters look centred on it.
    const std::string middle = std::to_string(y + kBarHeight / 2 + 5);
    svg += "<text x=\"" + std::to_string(kLabelWidth - 8) + "\" y=\"" + middle +
           "\" text-anchor=\"end\">" + name + "</text>\n";
    // The test's group becomes a class: "sequential" turns the bar green, and a group without a
    // rule of its own keeps the blue.
    svg += "<rect class=\"bar " + html_escaped(test.group) + "\" data-test=\"" + name +
           "\" data-mib-per-second=\"" + (rate ? exact_number(*rate) : "") + "\" x=\"" +
           std::to_string(kLabelWidth) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
           fixed_number(width, 3) + "\" height=\"" + std::to_string(kBarHeight) + "\"/>\n";
    double text_x = kLabelWidth + width;
    if (const std::optional<Whisker> whisker = whisker_of(test)) {
      svg += whisker_lines(name, *whisker, y, axis);
      // Moves the value behind the whisker where that reaches past the bar, so that the two do not
      // overlap.
      text_x = std::max(text_x, axis.left + axis.extent(whisker->high));
    }
    svg += "<text x=\"" + fixed_number(text_x + 6, 3) + "\" y=\"" + middle + "\">" +
           (rate ? readable_number(rate) : "no rate") + "</text>\n";
    y += kRowHeight;
  }
  return svg + "</svg>\n</figure>\n";
}

}  // namespace

namespace {

// With --timeline, a small chart per test below the results; none without.
std::string timeline_charts(const RunReport& report) {
  std::string html;
  for (const ReportPass& test : report.tests) {
    if (test.timeline) html += timeline_chart(test.name, *test.timeline);
  }
  // Without a timeline there is no section either, which would otherwise leave an empty box with a
  // margin on the page.
  if (html.empty()) return "";
  return "<section class=\"timelines\" aria-label=\"each test over time\">\n" + html + "</section>\n";
}

}  // namespace

std::string html_report(const RunReport& report) {
  const std::string drive = drive_phrase(report.drive, report.settings.drive);
  // html_page_head takes its title as HTML, so the escaping happens here, once, over the joined
  // text.
  std::string html =
      html_page_head(html_escaped(report.program_name + " report: " + drive), kStyle);
  // The letter found on the host comes first; where there is none, the drive is named as it was
  // given in the settings.
  html += "<h1>" + html_escaped(report.program_name + " " + report.program_version + ", drive " +
                                report.drive.letter.value_or(report.settings.drive) + ":") +
          "</h1>\n";
  std::string settings = settings_phrase(report.settings);
  // The phrase on the runs may be empty, and then the separator is left out as well.
  if (const std::string runs = runs_phrase(report); !runs.empty()) settings += "; " + runs;
  html += "<p>" + html_escaped(settings) + "</p>\n";
  // The kind of ending is part of the class name; kStyle shows "error" and "break" in bold red and
  // leaves other kinds plain.
  html += "<p class=\"ending-" + html_escaped(report.ending.kind) + "\">Ended " +
          html_escaped(report.ended) + ": " + html_escaped(ending_phrase(report)) + "</p>\n";
  html += facts_list(report);
  // Table, bar chart and percentile chart share one flex box and wrap where they do not fit side
  // by side; the timelines follow outside it in a grid of their own.
  html += "<div class=\"results\">\n" + results_table(report) + bar_chart(report) +
          percentile_chart(report) + "</div>\n" + timeline_charts(report);
  return html + "</body>\n</html>\n";
}
