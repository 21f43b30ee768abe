// The report as Markdown ready to paste: one line with the settings, the
// drive and the ending, then one table of the tests and the totals (test,
// shown s, seconds, records, MiB/s, µs per record).
#pragma once

#include <string>

#include "report/run_report.h"

std::string markdown_report(const RunReport& report);
