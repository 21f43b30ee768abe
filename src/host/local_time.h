// The wall clock as the reports show it.
#pragma once

#include <string>

// The wall clock now as local time in ISO 8601 with the UTC offset:
// "2026-12-24T09:31:49+01:00"; empty when it cannot be formatted.
std::string local_time_now();
