// The percentile chart of the HTML report (--latency): one line per test,
// the time of an operation on a log axis against the share of operations
// that took no longer, on an axis of nines (0 %, 90 %, 99 %, 99.9 %, ...),
// as SVG. Each line (`polyline`) carries its test's name in `data-test`;
// a mark (`circle`) on it at each of p50, p90, p99 and p99.9 carries the
// test, the percentile and the time in microseconds. The axes' ends are on
// the `svg`: data-plot="LEFT TOP WIDTH HEIGHT" is the plotting area,
// data-nines="N" the percentile at its right edge (1 - 10^-N), and
// data-log-microseconds="LOW HIGH" the powers of ten at its bottom and top.
#pragma once

#include <string>

#include "report/run_report.h"

// The chart as a `figure`; empty when no test has a latency histogram.
std::string percentile_chart(const RunReport& report);
