// The report as one JSON document (format "vantrel-report", version 1).
// Its field names are an interface that scripts read: fields may be added,
// never renamed. A fact or a rate that is not known is null. A text from
// outside the program that is not UTF-8 (a directory's name) is written
// with U+FFFD for the bytes that are not, and its exact bytes
// percent-encoded in a field of the same name with "_bytes" after it.
#pragma once

#include <string>

#include "report/run_report.h"

// The format_version this program writes; it reads every version up to it.
inline constexpr int kReportFormatVersion = 1;

std::string json_report(const RunReport& report);
