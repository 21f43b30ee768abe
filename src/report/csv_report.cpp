/*
 * Turns a run report into CSV text, a header first, then the tests and the totals. Header and rows
 * ask shown_columns for the same list, which keeps each field under its heading.
 */
#include "report/csv_report.h"

#include "report/report_columns.h"
#include "report/report_text.h"

namespace {

// The row's name, then a field per column the CSV shows.
void add_row(std::string& csv, const RunReport& report, const std::string& name,
             const ReportRow& row) {
  csv += csv_field(name);
  for (const ReportColumn* column : shown_columns(report, &ReportColumn::csv_name)) {
    csv += ',' + csv_field(machine_cell(*column, row));
  }
  csv += "\r\n";
}

}  // namespace

std::string csv_field(const std::string& field) {
  if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
  std::string quoted = "\"";
  for (char c : field) {
    // A quote inside a quoted field is doubled: a"b becomes "a""b".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string csv_report(const RunReport& report) {
  std::string csv = "name";
  for (const ReportColumn* column : shown_columns(report, &ReportColumn::csv_name)) {
    csv += std::string(",") + column->csv_name;
  }
  csv += "\r\n";
  for (const ReportPass& test : report.tests) add_row(csv, report, test.name, test_row(test));
  for (const NamedTotal& named : named_totals(report)) {
    // `named.total` points to an optional, so the first star reaches the optional and the second
    // its value.
    if (*named.total) add_row(csv, report, named.key, total_row(**named.total));
  }
  return csv;
}
