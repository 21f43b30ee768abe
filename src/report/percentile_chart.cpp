/*
 * Draws the latency of the report's tests as one SVG figure, with time on a logarithmic vertical
 * axis and the share of operations on a horizontal axis that gives each further nine equal room.
 * percentile_chart first fits common axes to the tests that have latency, then builds each test's
 * line and key entry with the same colour. The grid, the lines and the marks all get their
 * positions from the same Axes, so they agree. Without any latency the result is an empty string.
 */
#include "report/percentile_chart.h"

#include <algorithm>
#include <cmath>

#include "report/html_page.h"
#include "report/report_text.h"

namespace {

// Geometry in pixels: the plotting area and its axis labels left and below;
// the key is in the caption, where it wraps with the page.
constexpr double kLeft = 64;
constexpr double kTop = 12;
constexpr double kWidth = 380;
constexpr double kHeight = 250;
// 64 left of the plot, 380 for it and 32 to its right; the height is 12 above, 250 for the plot
// and 48 below for the labels and the axis title.
constexpr int kChartWidth = 476;
constexpr int kChartHeight = 310;
constexpr int kMaxNines = 6;

// One colour per test, by the test's place in the run.
constexpr const char* kColours[] = {"#2f8f6b", "#7a4fb3", "#3b6fd4", "#d4813b", "#c2407a",
                                    "#8c6d1f", "#1f8c8c", "#a3261b", "#4d5566"};

// Maps shares and times to pixels. log_high must be above log_low and nines above 0, since both
// are divided by; axes_for sees to that.
struct Axes {
  int nines = 2;     // the right edge: 1 - 10^-nines
  int log_low = 0;   // the bottom: 10^log_low microseconds
  int log_high = 1;  // the top
  double x(double share) const {  // share of operations, 0 to 1
    // A share of 0.99 is 2 nines, so with 4 nines on the axis it lands halfway, at 64 + 380 * 2 /
    // 4 = 254. A share of 1 would be infinitely many nines and is put on the right edge, as is
    // whatever lies beyond it.
    const double n = share >= 1 ? nines : std::min<double>(nines, -std::log10(1 - share));
    return kLeft + kWidth * n / nines;
  }
  double y(double microseconds) const {
    // The floor keeps a time of 0 from giving an infinite logarithm.
    const double at = std::log10(std::max(microseconds, 1e-3));
    // SVG's y grows downwards, hence the 1 minus: on an axis from 1 to 100 microseconds, 10 lies
    // at 12 + 250 * (1 - 0.5) = 137.
    return kTop + kHeight * (1 - (at - log_low) / (log_high - log_low));
  }
};

// Needs at least one test with latency, which percentile_chart checks first; otherwise `least`
// would stay 0 and have no finite logarithm.
Axes axes_for(const RunReport& report) {
  double least = 0, greatest = 0;
  std::uint64_t most = 1;
  bool any = false;
  for (const ReportPass& test : report.tests) {
    if (!test.latency) continue;
    // Times below a nanosecond (none are) count as one, so that each axis
    // end is a finite power of ten.
    const double low = std::max(test.latency->min, 1e-3);
    const double high = std::max(test.latency->max, low);
    // The first test with latency sets both ends, because the initial 0 would win every min.
    least = any ? std::min(least, low) : low;
    greatest = any ? std::max(greatest, high) : high;
    most = std::max(most, test.latency->count);
    any = true;
  }
  Axes axes;
  // The largest test decides how many nines are worth showing: 5000 operations give a logarithm of
  // about 3.7, so 4 nines.
  axes.nines = std::clamp(static_cast<int>(std::ceil(std::log10(static_cast<double>(most)))), 2,
                          kMaxNines);
  axes.log_low = static_cast<int>(std::floor(std::log10(least)));
  // Times from 3 to 450 microseconds give an axis from 10^0 to 10^3. If all times are exactly 10,
  // floor and ceil are both 1, and the top is raised to 2 so that the axis has a height.
  axes.log_high = std::max(axes.log_low + 1, static_cast<int>(std::ceil(std::log10(greatest))));
  return axes;
}

std::string number(double value) { return fixed_number(value, 2); }

// "0.1 µs", "1 µs", "10 ms", "1 s" for the power of ten `power` of microseconds.
std::string time_label(int power) {
  const char* units[] = {"µs", "ms", "s"};
  int unit = 0;
  // Power 4 becomes 1 in the next unit, "10 ms". Seconds are the last unit, so power 9 reads "1000
  // s".
  while (power >= 3 && unit < 2) {
    power -= 3;
    ++unit;
  }
  // Only powers below the first unit are negative here: -2 gives "0.01".
  std::string digits = power >= 0 ? "1" + std::string(static_cast<std::size_t>(power), '0')
                                   : "0." + std::string(static_cast<std::size_t>(-power - 1), '0') + "1";
  return digits + " " + units[unit];
}

// "0%", "90%", "99%", "99.9%", ... for 1 - 10^-nines.
std::string percent_label(int nines) {
  if (nines == 0) return "0%";
  if (nines == 1) return "90%";
  std::string text = "99";
  if (nines > 2) text += "." + std::string(static_cast<std::size_t>(nines - 2), '9');
  return text + "%";
}

std::string grid_and_labels(const Axes& axes) {
  std::string svg;
  for (int power = axes.log_low; power <= axes.log_high; ++power) {
    const std::string y = number(axes.y(std::pow(10.0, power)));
    svg += "<line class=\"grid\" x1=\"" + number(kLeft) + "\" x2=\"" + number(kLeft + kWidth) +
           "\" y1=\"" + y + "\" y2=\"" + y + "\"/>\n";
    // A text's y is its baseline; 4 pixels lower brings the digits level with the grid line.
    svg += "<text x=\"" + number(kLeft - 6) + "\" y=\"" + number(axes.y(std::pow(10.0, power)) + 4) +
           "\" text-anchor=\"end\">" + time_label(power) + "</text>\n";
  }
  for (int n = 0; n <= axes.nines; ++n) {
    const std::string x = number(kLeft + kWidth * n / axes.nines);
    svg += "<line class=\"grid\" x1=\"" + x + "\" x2=\"" + x + "\" y1=\"" + number(kTop) +
           "\" y2=\"" + number(kTop + kHeight) + "\"/>\n";
    svg += "<text x=\"" + x + "\" y=\"" + number(kTop + kHeight + 18) +
           "\" text-anchor=\"middle\">" + percent_label(n) + "</text>\n";
  }
  svg += "<text x=\"" + number(kLeft + kWidth / 2) + "\" y=\"" + number(kTop + kHeight + 36) +
         "\" text-anchor=\"middle\">operations that took no longer</text>\n";
  return svg;
}

// The test's line: a step for each bucket, from the share of operations
// below it to the share at its end, at the bucket's middle time.
std::string test_line(const ReportPass& test, const Axes& axes, const char* colour) {
  // The caller passes only tests that have latency.
  const LatencySummary& latency = *test.latency;
  const std::string name = html_escaped(test.name);
  std::string points;
  std::uint64_t below = 0;
  const auto total = static_cast<double>(latency.count);
  for (const LatencyBucket& bucket : latency.buckets) {
    // Both points of a bucket share this height, which makes the step flat; the next bucket starts
    // at the same x, which makes the join upright. With 9 of 10 operations in the first bucket and
    // 1 in the second, the steps run from 0 to 0.9 and from 0.9 to 1.
    const std::string y = number(axes.y(std::clamp((bucket.from + bucket.to) / 2, latency.min, latency.max)));
    points += number(axes.x(static_cast<double>(below) / total)) + "," + y + " ";
    below += bucket.count;
    points += number(axes.x(static_cast<double>(below) / total)) + "," + y + " ";
  }
  if (!points.empty()) points.pop_back();
  std::string svg = "<polyline class=\"latency\" data-test=\"" + name + "\" stroke=\"" + colour +
                    "\" points=\"" + points + "\"/>\n";
  // Paired with `shares` by index, so the two lists must keep the same order and length. The marks
  // need no buckets: a summary with percentiles only still gets them, beside a line without
  // points.
  const std::pair<const char*, double> marks[] = {
      {"50", latency.p50}, {"90", latency.p90}, {"99", latency.p99}, {"99.9", latency.p99_9}};
  const double shares[] = {0.5, 0.9, 0.99, 0.999};
  for (std::size_t i = 0; i < std::size(marks); ++i) {
    svg += "<circle class=\"mark\" data-test=\"" + name + "\" data-percentile=\"" + marks[i].first +
           "\" data-microseconds=\"" + exact_number(marks[i].second) + "\" cx=\"" +
           number(axes.x(shares[i])) + "\" cy=\"" + number(axes.y(marks[i].second)) +
           "\" r=\"3\" fill=\"" + colour + "\"/>\n";
  }
  return svg;
}

// The leading blank separates the entries in the caption and lets it wrap between them.
std::string key_entry(const ReportPass& test, const char* colour) {
  return std::string(" <span class=\"key\" style=\"--colour: ") + colour + "\">" +
         html_escaped(test.name) + "</span>";
}

}  // namespace

std::string percentile_chart(const RunReport& report) {
  if (std::none_of(report.tests.begin(), report.tests.end(),
                   [](const ReportPass& test) { return test.latency.has_value(); })) {
    return "";
  }
  const Axes axes = axes_for(report);
  std::string key;
  std::string lines;
  for (std::size_t i = 0; i < report.tests.size(); ++i) {
    const ReportPass& test = report.tests[i];
    if (!test.latency) continue;
    // The index counts tests without latency too, so a test's colour depends only on its place;
    // the tenth test takes the first colour again.
    const char* colour = kColours[i % std::size(kColours)];
    lines += test_line(test, axes, colour);
    key += key_entry(test, colour);
  }
  // The data attributes carry the plot's rectangle and both scales, enough to turn a pixel
  // position back into a share and a time.
  std::string svg =
      "<figure class=\"percentiles\">\n<figcaption>Time per operation by percentile" + key +
      "</figcaption>\n" +
      svg_element(kChartWidth, kChartHeight, "time per operation by percentile",
                  " data-plot=\"" + number(kLeft) + " " + number(kTop) + " " + number(kWidth) + " " +
                      number(kHeight) + "\" data-nines=\"" + std::to_string(axes.nines) +
                      "\" data-log-microseconds=\"" + std::to_string(axes.log_low) + " " +
                      std::to_string(axes.log_high) + "\"");
  // SVG paints in document order, so the grid goes first and the lines lie over it.
  svg += grid_and_labels(axes) + lines;
  return svg + "</svg>\n</figure>\n";
}
