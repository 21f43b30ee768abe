// The report as one JSON document (format "vantrel-report", version 1).
// Its field names are an interface that scripts read: fields may be added,
// never renamed. A fact or a rate that is not known is null.
#pragma once

#include <string>

#include "report/run_report.h"

std::string json_report(const RunReport& report);
