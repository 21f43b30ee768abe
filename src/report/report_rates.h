// The rates of a test, worked out from its seconds, records and bytes. A
// test that took no measurable time, or moved no record, has no rate.
#pragma once

#include <optional>

#include "report/run_report.h"

std::optional<double> records_per_second(const ReportPass& test);
std::optional<double> mib_per_second(const ReportPass& test);  // bytes / 2^20 / seconds
std::optional<double> microseconds_per_record(const ReportPass& test);
