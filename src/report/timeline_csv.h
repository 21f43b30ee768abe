// --export-timeline-csv: the run's timelines for a spreadsheet, one row per
// slice per test (RFC 4180, CRLF), after a header; the JSON report holds
// the same per test under `timeline`.
#pragma once

#include <string>

#include "report/run_report.h"

std::string timeline_csv(const RunReport& report);
