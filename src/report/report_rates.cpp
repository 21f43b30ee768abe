#include "report/report_rates.h"

namespace {

// A rate needs a span to divide by and something moved in it: a pass that
// moved no record (the crescendo and butterfly reads of one record) has
// none, rather than a rate of 0 that reads as a drive that stood still.
bool has_rates(const ReportPass& test) { return test.records > 0 && test.seconds > 0; }

}  // namespace

std::optional<double> records_per_second(const ReportPass& test) {
  if (!has_rates(test)) return std::nullopt;
  return static_cast<double>(test.records) / test.seconds;
}

std::optional<double> mib_per_second(const ReportPass& test) {
  if (!has_rates(test)) return std::nullopt;
  return static_cast<double>(test.bytes) / (1024.0 * 1024.0) / test.seconds;
}

std::optional<double> microseconds_per_record(const ReportPass& test) {
  if (!has_rates(test)) return std::nullopt;
  return test.seconds * 1e6 / static_cast<double>(test.records);
}
