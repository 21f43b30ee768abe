#include "report/report_rates.h"

std::optional<double> records_per_second(const ReportTest& test) {
  if (!(test.seconds > 0)) return std::nullopt;
  return static_cast<double>(test.records) / test.seconds;
}

std::optional<double> mib_per_second(const ReportTest& test) {
  if (!(test.seconds > 0)) return std::nullopt;
  return static_cast<double>(test.bytes) / (1024.0 * 1024.0) / test.seconds;
}

std::optional<double> microseconds_per_record(const ReportTest& test) {
  if (test.records <= 0 || !(test.seconds > 0)) return std::nullopt;
  return test.seconds * 1e6 / static_cast<double>(test.records);
}
