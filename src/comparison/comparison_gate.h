// The gate of --fail-slower: which tests and totals of the later reports
// are slower than the first report's by more than a threshold, beyond the
// noise the reports show.
#pragma once

#include <string>
#include <vector>

#include "comparison/report_comparison.h"

// A test or total of a later report past the threshold.
struct SlowerResult {
  std::string row;     // "Sequential write", "Overall"
  std::string report;  // the later report's name: its host's name, else its file
  double slowdown = 0;  // its seconds over the first's (the medians of several runs)
};

// Every row and later report, in the table's order, whose seconds exceed
// the first report's by more than `percent` (0 to 1000): where either
// figure comes from several runs, only when their ranges (fastest run to
// slowest) do not overlap as well; a single run against a single run by
// the ratio alone. A row a report lacks, or a figure of no time, is none.
std::vector<SlowerResult> results_slower_than_first(const Comparison& comparison, double percent);

// The line that names one: "Sequential write: new.json 1.25x slower than
// base.json (more than 10%)".
std::string slower_line(const SlowerResult& slower, const Comparison& comparison, double percent);
