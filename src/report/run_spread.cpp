/*
 * Sorts its own copy of the values to read off the extremes and the median, then takes the mean
 * and the deviation from it.
 */
#include "report/run_spread.h"

#include <algorithm>
#include <cmath>

RunSpread spread_of(std::vector<double> values) {
  RunSpread spread;
  if (values.empty()) return spread;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  spread.count = static_cast<int>(n);
  spread.min = values.front();
  spread.max = values.back();
  spread.median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  double sum = 0;
  for (double value : values) sum += value;
  spread.mean = sum / static_cast<double>(n);
  // One value would divide by n - 1 = 0, so its deviation keeps the default of 0.
  if (n > 1) {
    double squares = 0;
    for (double value : values) squares += (value - spread.mean) * (value - spread.mean);
    spread.stddev = std::sqrt(squares / static_cast<double>(n - 1));
  }
  return spread;
}
