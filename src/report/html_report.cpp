#include "report/html_report.h"

#include <algorithm>

#include "report/outside_text.h"
#include "report/percentile_chart.h"
#include "report/report_rates.h"
#include "report/report_text.h"

namespace {

constexpr char kStyle[] = R"(
body { margin: 24px 36px; font: 15px/1.4 "DejaVu Sans", "Segoe UI", Helvetica, Arial, sans-serif;
       color: #1f2430; background: #fbfbfd; }
h1 { font-size: 22px; margin: 0 0 4px; }
p { margin: 0 0 4px; color: #3c4353; }
p.ending-error, p.ending-break { color: #a3261b; font-weight: bold; }
dl { display: grid; grid-template-columns: max-content minmax(0, 1fr) max-content minmax(0, 1fr);
     gap: 3px 14px; margin: 14px 0 20px; font-size: 14px; }
dt { color: #6a7080; }
dd { margin: 0; font-family: "DejaVu Sans Mono", Menlo, Consolas, monospace; overflow-wrap: anywhere; }
.results { display: flex; flex-wrap: wrap; gap: 24px; align-items: flex-start; }
table { border-collapse: collapse; font-size: 14px; background: #fff; }
th, td { padding: 4px 9px; border-bottom: 1px solid #e3e5ec; text-align: right; white-space: nowrap; }
th { background: #eef0f5; font-weight: 600; vertical-align: bottom; }
th:first-child, td:first-child { text-align: left; }
td { font-variant-numeric: tabular-nums; }
tr.total td { font-weight: bold; background: #f4f5f9; }
figure { margin: 0; }
figcaption { font-weight: bold; margin-bottom: 6px; }
svg text { font-size: 13px; fill: #1f2430; }
rect.bar { fill: #3b6fd4; }
rect.bar.sequential { fill: #2f8f6b; }
line.whisker { stroke: #1f2430; stroke-width: 1.2; }
.key { font-weight: normal; font-size: 13px; margin-left: 12px; }
.key::before { content: ""; display: inline-block; width: 12px; height: 12px; margin-right: 5px;
               vertical-align: -1px; background: #3b6fd4; }
.key.sequential::before { background: #2f8f6b; }
tr.suspended td:first-child { color: #a3261b; }
.suspended-mark { font-size: 12px; font-weight: bold; margin-left: 6px; }
line.grid { stroke: #e3e5ec; stroke-width: 1; }
polyline.latency { fill: none; stroke-width: 2; }
line.key-line { stroke-width: 3; }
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
constexpr double kBarSpace = 200;
constexpr int kChartWidth = 410;
constexpr int kRowHeight = 28;
constexpr int kBarHeight = 18;

std::string text_or_unknown(const std::optional<std::string>& value) {
  return value ? html_escaped(*value) : "unknown";
}

std::string facts_list(const RunReport& report) {
  const DriveFacts& drive = report.drive;
  std::string free = "unknown";
  if (drive.free_bytes) {
    free = std::to_string(*drive.free_bytes) + " bytes (" +
           fixed_number(static_cast<double>(*drive.free_bytes) / (1024.0 * 1024 * 1024), 1) + " GiB)";
  }
  std::string rotational = "unknown";
  if (drive.rotational) rotational = *drive.rotational ? "yes" : "no";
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

// The cells of a test's latency columns (--latency).
std::string latency_cells(const ReportPass& test) {
  if (!test.latency) return cell("") + cell("") + cell("");
  return cell(readable_number(test.latency->p50)) + cell(readable_number(test.latency->p99)) +
         cell(readable_number(test.latency->max));
}

// The seconds' cells: the time, and with several runs its standard
// deviation and a cell of the range.
std::string seconds_cells(bool several, double seconds, const std::optional<RunSpread>& spread) {
  std::string cells = cell(html_escaped(seconds_text(seconds, spread)));
  if (several) cells += cell(html_escaped(range_text(spread)));
  return cells;
}

std::string results_table(const RunReport& report) {
  const bool latency = report.settings.latency;
  const bool several = report.runs.size() > 1;
  std::string html = "<table>\n<thead><tr><th>test</th><th>shown s</th>";
  html += several ? "<th>seconds<br>(median &plusmn; stddev)</th><th>min&ndash;max</th>"
                  : "<th>seconds</th>";
  html +=
      "<th>records</th><th>MiB/s</th><th>&micro;s per<br>record</th><th>device<br>reads</th>"
      "<th>device<br>writes</th><th>cached</th>";
  if (latency) html += "<th>p50 &micro;s</th><th>p99 &micro;s</th><th>max &micro;s</th>";
  html += "</tr></thead>\n<tbody>\n";
  for (const ReportPass& test : report.tests) {
    const std::string name = html_escaped(test.name);
    html += "<tr data-test=\"" + name + "\"" + (test.suspended ? " class=\"suspended\"" : "") + ">";
    html += cell(name + (test.suspended ? "<span class=\"suspended-mark\">(suspended)</span>" : ""));
    html += cell(std::to_string(test.seconds_shown)) +
            seconds_cells(several, test.seconds, test.spread) +
            cell(std::to_string(test.records)) + cell(readable_number(mib_per_second(test))) +
            cell(readable_number(microseconds_per_record(test))) +
            cell(count_text(device_reads(test))) + cell(count_text(device_writes(test))) +
            cell(share_text(test.cached_fraction));
    if (latency) html += latency_cells(test);
    html += "</tr>\n";
  }
  const int empty_cells = latency ? 9 : 6;
  for (const NamedTotal& named : named_totals(report)) {
    if (!*named.total) continue;
    const ReportTotal& total = **named.total;
    html += std::string("<tr class=\"total\" data-total=\"") + named.key + "\">" +
            cell(named.label) + cell(std::to_string(total.seconds_shown)) +
            seconds_cells(several, total.seconds, total.spread);
    for (int i = 0; i < empty_cells; ++i) html += cell("");
    html += "</tr>\n";
  }
  return html + "</tbody>\n</table>\n";
}

// The rates of a test's slowest and fastest runs, where it has several.
std::optional<Whisker> whisker_of(const ReportPass& test) {
  if (!test.spread || test.spread->count < 2 || !mib_per_second(test)) return std::nullopt;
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
// a cap at each end; `scale` is pixels per MiB/s.
std::string whisker_lines(const std::string& name, const Whisker& whisker, int y, double scale) {
  return whisker_svg(" data-test=\"" + name + "\"", kLabelWidth + scale * whisker.low,
                     kLabelWidth + scale * whisker.high, y + kBarHeight / 2, y + 3,
                     y + kBarHeight - 3);
}

std::string bar_chart(const RunReport& report) {
  // The longest bar, or the end of the longest whisker, fills the space.
  double fastest = 0;
  for (const ReportPass& test : report.tests) {
    fastest = std::max(fastest, mib_per_second(test).value_or(0));
    if (const std::optional<Whisker> whisker = whisker_of(test)) {
      fastest = std::max(fastest, whisker->high);
    }
  }
  const int height = static_cast<int>(report.tests.size()) * kRowHeight + 8;
  std::string svg =
      "<figure>\n<figcaption>MiB/s per test <span class=\"key sequential\">sequential</span> "
      "<span class=\"key random\">random</span></figcaption>\n<svg width=\"" +
                    std::to_string(kChartWidth) + "\" height=\"" + std::to_string(height) +
                    "\" role=\"img\" aria-label=\"MiB/s per test\">\n";
  int y = 4;
  for (const ReportPass& test : report.tests) {
    const std::optional<double> rate = mib_per_second(test);
    const double width = fastest > 0 ? kBarSpace * rate.value_or(0) / fastest : 0;
    const std::string name = html_escaped(test.name);
    const std::string middle = std::to_string(y + kBarHeight / 2 + 5);
    svg += "<text x=\"" + std::to_string(kLabelWidth - 8) + "\" y=\"" + middle +
           "\" text-anchor=\"end\">" + name + "</text>\n";
    svg += "<rect class=\"bar " + html_escaped(test.group) + "\" data-test=\"" + name +
           "\" data-mib-per-second=\"" + (rate ? exact_number(*rate) : "") + "\" x=\"" +
           std::to_string(kLabelWidth) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
           fixed_number(width, 3) + "\" height=\"" + std::to_string(kBarHeight) + "\"/>\n";
    double text_x = kLabelWidth + width;
    if (const std::optional<Whisker> whisker = whisker_of(test); whisker && fastest > 0) {
      const double scale = kBarSpace / fastest;
      svg += whisker_lines(name, *whisker, y, scale);
      text_x = std::max(text_x, kLabelWidth + scale * whisker->high);
    }
    svg += "<text x=\"" + fixed_number(text_x + 6, 3) + "\" y=\"" + middle + "\">" +
           (rate ? readable_number(rate) : "no rate") + "</text>\n";
    y += kRowHeight;
  }
  return svg + "</svg>\n</figure>\n";
}

}  // namespace

std::string html_escaped(const std::string& text) {
  std::string out;
  for (char c : printable_text(text)) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

namespace {

// With --timeline, a small chart per test below the results; none without.
std::string timeline_charts(const RunReport& report) {
  std::string html;
  for (const ReportPass& test : report.tests) {
    if (test.timeline) html += timeline_chart(test.name, *test.timeline);
  }
  if (html.empty()) return "";
  return "<section class=\"timelines\" aria-label=\"each test over time\">\n" + html + "</section>\n";
}

}  // namespace

std::string html_report(const RunReport& report) {
  const std::string drive = drive_phrase(report.drive, report.settings.drive);
  std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
                     html_escaped(report.program_name + " report: " + drive) + "</title>\n<style>" +
                     kStyle + "</style>\n</head>\n<body>\n";
  html += "<h1>" + html_escaped(report.program_name + " " + report.program_version + ", drive " +
                                report.drive.letter.value_or(report.settings.drive) + ":") +
          "</h1>\n";
  std::string settings = settings_phrase(report.settings);
  if (const std::string runs = runs_phrase(report); !runs.empty()) settings += "; " + runs;
  html += "<p>" + html_escaped(settings) + "</p>\n";
  html += "<p class=\"ending-" + html_escaped(report.ending.kind) + "\">Ended " +
          html_escaped(report.ended) + ": " + html_escaped(ending_phrase(report)) + "</p>\n";
  html += facts_list(report);
  html += "<div class=\"results\">\n" + results_table(report) + bar_chart(report) +
          percentile_chart(report) + "</div>\n" + timeline_charts(report);
  return html + "</body>\n</html>\n";
}

std::string whisker_svg(const std::string& attributes, double low, double high, int middle,
                        int cap_top, int cap_bottom) {
  const std::string x_low = fixed_number(low, 3);
  const std::string x_high = fixed_number(high, 3);
  const std::string y_middle = std::to_string(middle);
  const std::string cap = "\" y1=\"" + std::to_string(cap_top) + "\" y2=\"" +
                          std::to_string(cap_bottom) + "\"/>\n";
  return "<line class=\"whisker\"" + attributes + " x1=\"" + x_low + "\" x2=\"" + x_high +
         "\" y1=\"" + y_middle + "\" y2=\"" + y_middle + "\"/>\n" +
         "<line class=\"whisker\" x1=\"" + x_low + "\" x2=\"" + x_low + cap +
         "<line class=\"whisker\" x1=\"" + x_high + "\" x2=\"" + x_high + cap;
}
