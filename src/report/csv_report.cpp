#include "report/csv_report.h"

#include <initializer_list>

#include "report/report_rates.h"
#include "report/report_text.h"

namespace {

constexpr char kHeader[] =
    "name,group,seconds_shown,seconds,records,bytes,calls,reads,writes,positionings,"
    "records_per_second,mib_per_second,microseconds_per_record\r\n";

std::string rate_field(const std::optional<double>& rate) {
  return rate ? exact_number(*rate) : "";
}

void add_row(std::string& csv, std::initializer_list<std::string> fields) {
  bool first = true;
  for (const std::string& field : fields) {
    if (!first) csv += ',';
    csv += csv_field(field);
    first = false;
  }
  csv += "\r\n";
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
  std::string csv = kHeader;
  for (const ReportTest& test : report.tests) {
    add_row(csv, {test.name, test.group, std::to_string(test.seconds_shown),
                  exact_number(test.seconds), std::to_string(test.records),
                  std::to_string(test.bytes), std::to_string(test.calls()),
                  std::to_string(test.reads), std::to_string(test.writes),
                  std::to_string(test.positionings), rate_field(records_per_second(test)),
                  rate_field(mib_per_second(test)), rate_field(microseconds_per_record(test))});
  }
  for (const NamedTotal& named : named_totals(report)) {
    if (!*named.total) continue;
    const ReportTotal& total = **named.total;
    add_row(csv, {named.key, "total", std::to_string(total.seconds_shown),
                  exact_number(total.seconds), "", "", "", "", "", "", "", "", ""});
  }
  return csv;
}
