// The report as one self-contained HTML page: inline CSS and SVG, no script,
// nothing fetched. It shows the settings, the drive, a table of the tests
// and the totals, and a horizontal bar chart of MiB/s per test on an axis
// (report/rate_axis.h), laid out to be read whole at 1280 x 800 and to be
// usable on a phone. Each test's table row and bar carry its name in
// `data-test`; a bar's length is its rate on the axis that the chart's
// `svg` states.
#pragma once

#include <string>

#include "report/run_report.h"

std::string html_report(const RunReport& report);
