/*
 * Chooses a scale for a set of rates and draws it as SVG. rate_axis takes the least and greatest
 * positive rates, decides between linear and logarithmic from their ratio, and fills in the ends
 * and ticks. RateAxis::extent turns a rate into pixels from those ends, and rate_axis_svg places
 * its ticks through it, so whatever else is placed through extent lines up with the grid.
 */
#include "report/rate_axis.h"

#include <algorithm>
#include <cmath>

#include "report/report_text.h"

namespace {

constexpr double kSpanForLog = 100;
constexpr int kMostSteps = 5;        // of a linear axis
constexpr double kLeastGap = 48;     // pixels between the figures of a log axis

// The least step of 1, 2 or 5 times a power of ten that reaches `greatest`
// in kMostSteps steps or fewer.
double linear_step(double greatest) {
  // Starts at or below the step needed: for 30 the quotient is 6 and the power 1, whose steps
  // reach 5, 10 and 25 at most, so the next power gives 10.
  double power = std::pow(10.0, std::floor(std::log10(greatest / kMostSteps)));
  while (true) {
    for (const double factor : {1.0, 2.0, 5.0}) {
      if (greatest <= factor * power * kMostSteps) return factor * power;
    }
    power *= 10;
  }
}

std::string number(double value) { return fixed_number(value, 3); }

// A tick's figure with the decimals the step needs: "0", "2.5", "0.01".
std::string tick_text(double value, double step) {
  // A step of 0.5 has a logarithm of about -0.3, hence one decimal. The 1e-9 keeps a logarithm
  // just under a whole number from adding a decimal.
  const int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
  return fixed_number(value, decimals);
}

}  // namespace

double RateAxis::extent(double rate) const {
  // Also keeps zero and negative rates out of the logarithm below.
  if (rate <= low) return 0;
  if (!log) return length * rate / high;
  // From 0.01 to 100, a rate of 1 is two of four decades along, half the length.
  return length * std::log10(rate / low) / std::log10(high / low);
}

RateAxis rate_axis(const std::vector<double>& rates, double left, double length) {
  double least = 0, greatest = 0;
  for (const double rate : rates) {
    if (rate <= 0) continue;
    least = least > 0 ? std::min(least, rate) : rate;
    greatest = std::max(greatest, rate);
  }
  RateAxis axis;
  axis.left = left;
  axis.length = length;
  // Without a positive rate, least is still 0 and could not be divided by; the axis stays linear
  // from 0 to 1.
  if (greatest <= 0) {
    axis.ticks = {0, 1};
    return axis;
  }
  if (greatest / least > kSpanForLog) {
    // The start a power of ten at or below half the least rate, so that
    // its bar shows.
    axis.log = true;
    // A least rate of 0.07 is halved to 0.035, which gives the power -2 and a start of 0.01.
    const int low = static_cast<int>(std::floor(std::log10(least / 2)));
    const int high = std::max(low + 1, static_cast<int>(std::ceil(std::log10(greatest))));
    axis.low = std::pow(10.0, low);
    axis.high = std::pow(10.0, high);
    // Four decades over 150 pixels need 192 at this gap, so every second power gets a tick.
    const int every = std::max(1, static_cast<int>(std::ceil(kLeastGap * (high - low) / length)));
    for (int power = low; power <= high; power += every) axis.ticks.push_back(std::pow(10.0, power));
    return axis;
  }
  const double step = linear_step(greatest);
  // For 7 the step is 2, so four steps end the axis at 8. The 1e-9 stops a rounding error in the
  // quotient from adding an empty step.
  const int steps = static_cast<int>(std::ceil(greatest / step - 1e-9));
  axis.high = step * steps;
  for (int i = 0; i <= steps; ++i) axis.ticks.push_back(step * i);
  return axis;
}

std::string rate_axis_attributes(const RateAxis& axis) {
  return std::string(" data-scale=\"") + (axis.log ? "log" : "linear") +
         "\" data-axis-mib-per-second=\"" + exact_number(axis.low) + " " + exact_number(axis.high) +
         "\" data-axis-pixels=\"" + number(axis.left) + " " + number(axis.length) + "\"";
}

std::string rate_axis_svg(const RateAxis& axis, int grid_top, int top) {
  const std::string y = std::to_string(top);
  std::string svg = "<line class=\"axis\" x1=\"" + number(axis.left) + "\" x2=\"" +
                    number(axis.left + axis.length) + "\" y1=\"" + y + "\" y2=\"" + y + "\"/>\n";
  // Linear ticks are evenly spaced, so the first gap is the step; on a log axis each tick sets its
  // own decimals.
  const double step = axis.ticks.size() > 1 ? axis.ticks[1] - axis.ticks[0] : 1;
  for (const double tick : axis.ticks) {
    const std::string x = number(axis.left + axis.extent(tick));
    svg += "<line class=\"grid\" x1=\"" + x + "\" x2=\"" + x + "\" y1=\"" + std::to_string(grid_top) +
           "\" y2=\"" + std::to_string(top + 4) + "\"/>\n";
    svg += "<text class=\"tick\" x=\"" + x + "\" y=\"" + std::to_string(top + 17) +
           "\" text-anchor=\"middle\">" + tick_text(tick, axis.log ? tick : step) + "</text>\n";
  }
  svg += "<text class=\"unit\" x=\"" + number(axis.left + axis.length / 2) + "\" y=\"" +
         std::to_string(top + 34) + "\" text-anchor=\"middle\">" +
         (axis.log ? "MiB/s (log scale)" : "MiB/s") + "</text>\n";
  return svg;
}
