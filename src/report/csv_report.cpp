#include "report/csv_report.h"

#include <initializer_list>
#include <vector>

#include "report/report_rates.h"
#include "report/report_text.h"

namespace {

constexpr char kHeader[] =
    "name,group,seconds_shown,seconds,records,bytes,calls,reads,writes,positionings,"
    "records_per_second,mib_per_second,microseconds_per_record,"
    "device_reads,device_read_bytes,device_writes,device_write_bytes,device_busy_milliseconds,"
    "cached_fraction,process_read_bytes,process_write_bytes,user_seconds,system_seconds,"
    "involuntary_switches,suspended";
constexpr char kLatencyHeader[] =
    ",latency_p50_microseconds,latency_p99_microseconds,latency_max_microseconds";
// Last, where the report holds several runs.
constexpr char kSpreadHeader[] = ",runs,seconds_min,seconds_max,seconds_mean,seconds_stddev";
constexpr int kFieldsAfterSeconds = 21;  // the empty fields of a total's row
constexpr int kLatencyFields = 3;

std::string rate_field(const std::optional<double>& rate) {
  return rate ? exact_number(*rate) : "";
}

std::string seconds_field(const std::optional<ResourceUse>& use, std::int64_t ResourceUse::*time) {
  return use ? exact_number(static_cast<double>((*use).*time) / 1e6) : "";
}

using Row = std::vector<std::string>;

void add_fields(Row& row, std::initializer_list<std::string> fields) {
  row.insert(row.end(), fields);
}

void add_row(std::string& csv, const Row& row) {
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (i > 0) csv += ',';
    csv += csv_field(row[i]);
  }
  csv += "\r\n";
}

// The spread's fields of a row, with several runs (empty where the test or
// total has none).
void add_spread(Row& row, bool several, const std::optional<RunSpread>& spread) {
  if (!several) return;
  if (!spread) {
    row.resize(row.size() + 5);
    return;
  }
  add_fields(row, {std::to_string(spread->count), exact_number(spread->min),
                   exact_number(spread->max), exact_number(spread->mean),
                   exact_number(spread->stddev)});
}

void add_test_row(std::string& csv, const ReportPass& test, bool latency, bool several) {
  Row row;
  add_fields(row, {test.name, test.group, std::to_string(test.seconds_shown),
                   exact_number(test.seconds), std::to_string(test.records),
                   std::to_string(test.bytes), std::to_string(test.calls()),
                   std::to_string(test.reads), std::to_string(test.writes),
                   std::to_string(test.positionings), rate_field(records_per_second(test)),
                   rate_field(mib_per_second(test)), rate_field(microseconds_per_record(test))});
  const std::optional<DeviceCounters>& device = test.device_io;
  const auto device_field = [&device](std::uint64_t DeviceCounters::*field) {
    return device ? std::to_string((*device).*field) : "";
  };
  const std::optional<ProcessIo>& io = test.process_io;
  const std::optional<ResourceUse>& use = test.resource_use;
  add_fields(row, {device_field(&DeviceCounters::reads), device_field(&DeviceCounters::read_bytes),
                   device_field(&DeviceCounters::writes), device_field(&DeviceCounters::write_bytes),
                   device_field(&DeviceCounters::busy_milliseconds), rate_field(test.cached_fraction),
                   io ? std::to_string(io->read_bytes) : "", io ? std::to_string(io->write_bytes) : "",
                   seconds_field(use, &ResourceUse::user_microseconds),
                   seconds_field(use, &ResourceUse::system_microseconds),
                   use ? std::to_string(use->involuntary_switches) : "",
                   test.suspended ? "true" : "false"});
  if (latency) {
    const std::optional<LatencySummary>& times = test.latency;
    add_fields(row, {times ? exact_number(times->p50) : "", times ? exact_number(times->p99) : "",
                     times ? exact_number(times->max) : ""});
  }
  add_spread(row, several, test.spread);
  add_row(csv, row);
}

}  // namespace

std::string csv_field(const std::string& field) {
  if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
  std::string quoted = "\"";
  for (char c : field) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string csv_report(const RunReport& report) {
  const bool latency = report.settings.latency;
  const bool several = report.runs.size() > 1;
  std::string csv = kHeader;
  if (latency) csv += kLatencyHeader;
  if (several) csv += kSpreadHeader;
  csv += "\r\n";
  for (const ReportPass& test : report.tests) add_test_row(csv, test, latency, several);
  for (const NamedTotal& named : named_totals(report)) {
    if (!*named.total) continue;
    const ReportTotal& total = **named.total;
    Row row{named.key, "total", std::to_string(total.seconds_shown), exact_number(total.seconds)};
    row.resize(row.size() + kFieldsAfterSeconds + (latency ? kLatencyFields : 0));
    add_spread(row, several, total.spread);
    add_row(csv, row);
  }
  return csv;
}
