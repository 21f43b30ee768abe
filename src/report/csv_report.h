// The report as CSV (RFC 4180: CR LF line ends, fields quoted where they
// hold a comma, a quote or a line end): a header, one row per test that
// finished, then one row per total that was shown (group "total", name
// "sequential", "random" or "overall", only the seconds filled in).
#pragma once

#include <string>

#include "report/run_report.h"

std::string csv_report(const RunReport& report);

// `field` as one CSV field.
std::string csv_field(const std::string& field);
