/*
 * Writes a test's timeline in two forms, rows of CSV and an SVG chart. The CSV part goes through
 * the slices once, and its header must keep the same column order as its rows. The chart needs two
 * rounds: the first finds the highest rate and the range of times, which fix the scales, and the
 * later ones place each slice with them. Rates use a linear scale from zero and times a
 * logarithmic one, both over the same plotting area.
 */
#include "report/timeline_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "report/csv_report.h"
#include "report/html_page.h"
#include "report/report_text.h"

namespace {

std::string optional_number(const std::optional<double>& value) {
  // A slice without operations has no mean or maximum; an empty cell keeps that apart from a time
  // of 0.
  return value ? exact_number(*value) : "";
}

}  // namespace

std::string timeline_csv_header() {
  return "test,slice_microseconds,start_microseconds,operations,bytes,mean_microseconds,"
         "max_microseconds\r\n";
}

std::string timeline_csv_rows(const std::string& name, const ReportTimeline& timeline) {
  std::string csv;
  const std::string width = std::to_string(timeline.slice_microseconds);
  for (const TimelineReportSlice& slice : timeline.slices) {
    csv += csv_field(name) + "," + width + "," + std::to_string(slice.start_microseconds) + "," +
           std::to_string(slice.operations) + "," + std::to_string(slice.bytes) + "," +
           optional_number(slice.mean_microseconds) + "," +
           optional_number(slice.max_microseconds) + "\r\n";
  }
  return csv;
}

namespace {

// Geometry in the chart's own units (it scales with its box): the plotting
// area, the rate's labels left of it, the times' right of it, the time
// since the start below.
constexpr double kLeft = 58;
constexpr double kTop = 8;
constexpr double kWidth = 270;
constexpr double kHeight = 96;
// The plot ends at 58 + 270 = 328 across and 8 + 96 = 104 down. That leaves 62 units at the right
// for the decades' labels and 22 below for the time labels, so these sizes must change together.
constexpr int kChartWidth = 390;
constexpr int kChartHeight = 126;

std::string at(double value) { return fixed_number(value, 1); }

// Three significant digits at most, for an axis: "0.1", "12.5", "350".
std::string short_number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", value);
  return text;
}

// "850 µs", "12.5 ms", "3.20 s": a time since the test's start.
std::string span_text(double microseconds) {
  if (microseconds < 1000) return short_number(microseconds) + " µs";
  if (microseconds < 1e6) return short_number(microseconds / 1000) + " ms";
  return short_number(microseconds / 1e6) + " s";
}

// A power of ten of microseconds: "1 µs", "100 µs", "10 ms", "1 s".
std::string decade_text(int power) {
  static constexpr const char* kUnits[] = {"µs", "ms", "s"};
  // Every three powers move to the next unit: 4 gives unit 1 and 10^(4 - 3), so "10 ms". The
  // negative side rounds downwards, and the clamp brings it back to µs: -1 gives "0.1 µs".
  const int unit = std::clamp(power >= 0 ? power / 3 : -((-power + 2) / 3), 0, 2);
  const double value = std::pow(10.0, power - 3 * unit);
  return short_number(value) + " " + kUnits[unit];
}

// "12.3k/s": operations per second.
std::string rate_text(double per_second) {
  if (per_second >= 1e6) return short_number(per_second / 1e6) + "M/s";
  if (per_second >= 1e3) return short_number(per_second / 1e3) + "k/s";
  return short_number(per_second) + "/s";
}

}  // namespace

std::string timeline_chart(const std::string& name, const ReportTimeline& timeline) {
  if (timeline.slices.empty()) return "";
  const double width_us = static_cast<double>(timeline.slice_microseconds);
  // The x scale divides by this span, so a timeline with slices must also have a slice width above
  // zero.
  const double span_us = width_us * static_cast<double>(timeline.slices.size());
  double top_rate = 0;
  double least = 0, greatest = 0;
  bool any = false;
  for (const TimelineReportSlice& slice : timeline.slices) {
    // Operations per microsecond times a million: 50 operations in a slice of 100000 µs are 500
    // per second.
    top_rate = std::max(top_rate, static_cast<double>(slice.operations) / width_us * 1e6);
    // An empty slice counts towards the rate, as 0, but must not pull the time scale down.
    if (!slice.max_microseconds) continue;
    // The floor of a thousandth of a microsecond keeps log10 finite for a time of 0; y_time
    // applies the same floor, so the point stays on the scale.
    const double time = std::max(*slice.max_microseconds, 1e-3);
    least = any ? std::min(least, time) : time;
    greatest = any ? std::max(greatest, time) : time;
    any = true;
  }
  const int log_low = any ? static_cast<int>(std::floor(std::log10(least))) : 0;
  // The axis runs over whole decades: times from 12 to 850 µs give 1 and 3, so 10 µs to 1 ms. If
  // all times are exactly 100 µs, both roundings give 2, and the forced extra decade prevents a
  // division by zero in y_time.
  const int log_high = any ? std::max(log_low + 1, static_cast<int>(std::ceil(std::log10(greatest))))
                           : 1;
  const auto x = [&](double microseconds) { return kLeft + kWidth * microseconds / span_us; };
  const auto y_rate = [&](double rate) {
    // SVG's y grows downwards, hence the 1 minus. Half the top rate lands at 8 + 96 * 0.5 = 56,
    // and with no operations at all everything lies on the bottom line.
    return kTop + kHeight * (1 - (top_rate > 0 ? rate / top_rate : 0));
  };
  const auto y_time = [&](double microseconds) {
    const double power = std::log10(std::max(microseconds, 1e-3));
    // On an axis of decades 1 to 3, a time of 100 µs has power 2 and lies halfway up, at 56.
    return kTop + kHeight * (1 - (power - log_low) / (log_high - log_low));
  };

  // Escaped once here, because the name goes into both the caption and the attributes of the svg
  // element.
  const std::string test = html_escaped(name);
  std::string svg = "<figure class=\"timeline\">\n<figcaption>" + test +
                    " <span class=\"key rate\">operations/s</span> <span class=\"key slowest\">"
                    "max time</span></figcaption>\n";
  svg += "<svg viewBox=\"0 0 " + std::to_string(kChartWidth) + " " + std::to_string(kChartHeight) +
         "\" role=\"img\" aria-label=\"" + test + ": operations per second and greatest time per " +
         std::to_string(timeline.slice_microseconds) + " µs\" data-test=\"" + test +
         "\" data-slices=\"" + std::to_string(timeline.slices.size()) +
         "\" data-slice-microseconds=\"" + std::to_string(timeline.slice_microseconds) + "\">\n";
  // The frame and the decades of the time axis.
  svg += "<rect class=\"plot\" x=\"" + at(kLeft) + "\" y=\"" + at(kTop) + "\" width=\"" +
         at(kWidth) + "\" height=\"" + at(kHeight) + "\"/>\n";
  // Both ends are included, so the lowest and highest decades lie on the frame's edges.
  for (int power = log_low; power <= log_high; ++power) {
    const std::string y = at(y_time(std::pow(10.0, power)));
    svg += "<line class=\"grid\" x1=\"" + at(kLeft) + "\" x2=\"" + at(kLeft + kWidth) + "\" y1=\"" +
           y + "\" y2=\"" + y + "\"/>\n";
    svg += "<text class=\"slowest\" x=\"" + at(kLeft + kWidth + 4) + "\" y=\"" + at(y_time(std::pow(10.0, power)) + 4) +
           "\">" + decade_text(power) + "</text>\n";
  }
  // The rate as steps, closed along the bottom.
  std::string area = "M" + at(kLeft) + " " + at(y_rate(0));
  for (std::size_t i = 0; i < timeline.slices.size(); ++i) {
    const double rate = static_cast<double>(timeline.slices[i].operations) / width_us * 1e6;
    const std::string y = at(y_rate(rate));
    // Two points per slice, its left and right edges at one height, turn the joins between slices
    // into vertical steps. With four slices the first runs from x = 58 to 125.5.
    area += " L" + at(x(width_us * static_cast<double>(i))) + " " + y + " L" +
            at(x(width_us * static_cast<double>(i + 1))) + " " + y;
  }
  area += " L" + at(kLeft + kWidth) + " " + at(y_rate(0)) + " Z";
  svg += "<path class=\"rate\" d=\"" + area + "\"/>\n";
  // The greatest time at each slice's middle, broken at empty slices.
  std::string points;
  // Ends the current stretch of the line. Clearing `points` lets the next slice with a time start
  // a new polyline instead of bridging the gap.
  const auto flush = [&] {
    if (!points.empty()) svg += "<polyline class=\"slowest\" points=\"" + points + "\"/>\n";
    points.clear();
  };
  for (std::size_t i = 0; i < timeline.slices.size(); ++i) {
    const TimelineReportSlice& slice = timeline.slices[i];
    if (!slice.max_microseconds) {
      flush();
      continue;
    }
    if (!points.empty()) points += " ";
    points += at(x(width_us * (static_cast<double>(i) + 0.5))) + "," + at(y_time(*slice.max_microseconds));
  }
  // The last stretch has no empty slice after it to end it, so it is written here.
  flush();
  // The axes' labels: the top rate at the left, the span below.
  svg += "<text class=\"rate\" x=\"" + at(kLeft - 4) + "\" y=\"" + at(kTop + 10) +
         "\" text-anchor=\"end\">" + rate_text(top_rate) + "</text>\n";
  svg += "<text class=\"rate\" x=\"" + at(kLeft - 4) + "\" y=\"" + at(kTop + kHeight) +
         "\" text-anchor=\"end\">0</text>\n";
  // The baseline is at 8 + 96 + 16 = 120, inside the chart's height of 126.
  const std::string below = at(kTop + kHeight + 16);
  svg += "<text x=\"" + at(kLeft) + "\" y=\"" + below + "\">0</text>\n";
  svg += "<text x=\"" + at(kLeft + kWidth) + "\" y=\"" + below + "\" text-anchor=\"end\">" +
         span_text(span_us) + "</text>\n";
  return svg + "</svg>\n</figure>\n";
}
