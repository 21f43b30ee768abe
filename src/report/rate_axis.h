// The axis of the HTML pages' MiB/s bars: linear from 0 to a round figure
// at or above the highest rate, or, where the rates span more than 100
// times, logarithmic over whole powers of ten from one at or below half the
// least rate, so that a bar of 0.07 MiB/s beside one of 30 MiB/s is more
// than a sliver. Drawn below the bars with
// its ticks, their figures and the unit.
#pragma once

#include <string>
#include <vector>

struct RateAxis {
  bool log = false;
  double low = 0;   // MiB/s at the axis's start: 0, or a power of ten
  double high = 1;  // at its end
  double left = 0;  // pixels: where the axis starts, and its length
  double length = 0;
  std::vector<double> ticks;  // MiB/s, low to high

  // Pixels from the start to `rate` (0 where the rate is at or below the
  // start).
  double extent(double rate) const;
};

// The axis for `rates` (MiB/s; those of 0 do not count) drawn from
// x = `left` over `length` pixels.
RateAxis rate_axis(const std::vector<double>& rates, double left, double length);

// Its attributes for the `svg` element, each with a blank before it:
// data-scale="linear" or "log", data-axis-mib-per-second="LOW HIGH" and
// data-axis-pixels="LEFT LENGTH".
std::string rate_axis_attributes(const RateAxis& axis);

// The axis as SVG at height `top`: a line, a tick and a figure at each
// tick, a grid line up to `grid_top`, and the unit below. kRateAxisHeight
// pixels tall.
std::string rate_axis_svg(const RateAxis& axis, int grid_top, int top);
inline constexpr int kRateAxisHeight = 40;
