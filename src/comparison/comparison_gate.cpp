/*
 * Compares each later result of a row with the row's first one and collects those past the
 * threshold, then words them as lines. Reports are matched to results by index.
 */
#include "comparison/comparison_gate.h"

#include <algorithm>

#include "report/report_text.h"

namespace {

// The slowdown of `later` against `first` past `limit`, or 0.
double slowdown_past(const SavedResult& first, const SavedResult& later, double limit) {
  // Written as a negated test so that a NaN time is turned away along with zero and negative ones.
  if (!(first.seconds > 0) || !(later.seconds > 0)) return 0;
  const double slowdown = later.seconds / first.seconds;
  if (!(slowdown > limit)) return 0;
  const bool several_runs = first.runs > 1 || later.runs > 1;
  // Ranges that only touch count as overlapping: 10 to 12 s against 12 to 14 s gives 12 <= 12.
  const bool ranges_overlap = std::max(first.seconds_min, later.seconds_min) <=
                              std::min(first.seconds_max, later.seconds_max);
  return several_runs && ranges_overlap ? 0 : slowdown;
}

}  // namespace

std::vector<SlowerResult> results_slower_than_first(const Comparison& comparison, double percent) {
  // With 10 percent the limit is 1.1, so 10 s against 8 s (1.25) is past it.
  const double limit = 1 + percent / 100;
  std::vector<SlowerResult> slower;
  for (const ComparedRow& row : comparison.rows) {
    if (row.results.empty() || !row.results[0]) continue;
    for (std::size_t i = 1; i < row.results.size(); ++i) {
      if (!row.results[i]) continue;
      if (const double slowdown = slowdown_past(*row.results[0], *row.results[i], limit); slowdown > 0) {
        slower.push_back({row.name, report_name(comparison.reports[i]), slowdown});
      }
    }
  }
  return slower;
}

std::string slower_line(const SlowerResult& slower, const Comparison& comparison, double percent) {
  return slower.row + ": " + slower.report + " " + fixed_number(slower.slowdown, 2) +
         "x slower than " + report_name(comparison.reports[0]) + " (more than " +
         exact_number(percent) + "%)";
}
