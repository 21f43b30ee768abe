/*
 * Turns a report's tests and totals into the cells of its tables. test_row and total_row bring
 * both kinds of row to one shape, and each entry of kColumns has a function that takes its value
 * from such a row as a CellValue. shown_columns picks the entries for one kind of table, and
 * machine_cell or people_cell then writes one entry's value for one row. Both leave texts, counts
 * and flags to plain_text and differ in how they write a double, so the type an entry returns
 * decides its form as much as its format does.
 */
#include "report/report_columns.h"

#include "report/report_rates.h"
#include "report/report_text.h"

// The row points into the test instead of copying it, so the test must outlive the row. The
// spread's address is taken even when the optional is empty, which lets the columns dereference
// the pointer without a null check.
ReportRow test_row(const ReportPass& test) {
  return ReportRow{&test, test.seconds_shown, test.seconds, &test.spread};
}

// The null test is what marks a total: the columns that need a test give a blank cell for it,
// while the seconds and their spread are filled in as for a test.
ReportRow total_row(const ReportTotal& total) {
  return ReportRow{nullptr, total.seconds_shown, total.seconds, &total.spread};
}

namespace {

using Row = const ReportRow&;

// The empty braces make the variant's first alternative, monostate, which is written as a blank
// cell. A missing figure thus stays distinct from a measured 0.
template <typename T>
CellValue maybe(const std::optional<T>& value) {
  if (!value) return {};
  return *value;
}

// A test's figure from `figure`; blank in a total's row.
CellValue of_test(Row row, std::optional<double> (*figure)(const ReportPass&)) {
  if (!row.test) return {};
  return maybe(figure(*row.test));
}

// The member pointer lets one function serve every device counter column. The cell is blank for a
// total and for a test without device counters, so a 0 in the table is a counter that was really
// 0.
CellValue of_device(Row row, std::uint64_t DeviceCounters::*field) {
  if (!row.test || !row.test->device_io) return {};
  return (*row.test->device_io).*field;
}

// As of_device, for the process's own counters: the optional is tested before it is dereferenced,
// and the test pointer before that, since a total has none.
CellValue of_process_io(Row row, std::uint64_t ProcessIo::*field) {
  if (!row.test || !row.test->process_io) return {};
  return (*row.test->process_io).*field;
}

// These fields are signed, so the value becomes the variant's std::int64_t and is written as a
// whole count. Times from the same struct go through seconds_of_use instead.
CellValue of_resource_use(Row row, std::int64_t ResourceUse::*field) {
  if (!row.test || !row.test->resource_use) return {};
  return (*row.test->resource_use).*field;
}

// Dividing by 1e6 makes the value a double, so it is written as a figure and not as a count:
// 2500000 microseconds become 2.5 seconds.
CellValue seconds_of_use(Row row, std::int64_t ResourceUse::*microseconds) {
  if (!row.test || !row.test->resource_use) return {};
  return static_cast<double>((*row.test->resource_use).*microseconds) / 1e6;
}

// The percentiles and the maximum are doubles, so people_cell writes them by the column's format
// and machine_cell in full.
CellValue of_latency(Row row, double LatencySummary::*field) {
  if (!row.test || !row.test->latency) return {};
  return (*row.test->latency).*field;
}

// Does not look at the test, so totals get these figures too. The first star reaches the optional
// behind the row's pointer and the second its value; a row built by hand must therefore set
// spread, even if to an empty optional.
CellValue of_spread(Row row, double RunSpread::*field) {
  if (!*row.spread) return {};
  return (**row.spread).*field;
}

using enum ColumnShown;
using enum FigureFormat;

// csv name, Markdown heading, HTML heading, shown, format, value.
const ReportColumn kColumns[] = {
    {"group", nullptr, nullptr, kAlways, kReadable,
     [](Row row) -> CellValue { return row.test ? row.test->group : std::string("total"); }},
    {"seconds_shown", "shown s", "shown s", kAlways, kReadable,
     [](Row row) -> CellValue { return std::int64_t{row.seconds_shown}; }},
    // With several runs the seconds are their median; the tables for
    // people give their standard deviation beside them and their range.
    {"seconds", nullptr, nullptr, kAlways, kSeconds,
     [](Row row) -> CellValue { return row.seconds; }},
    {nullptr, "seconds", "seconds", kWithOneRun, kSeconds,
     [](Row row) -> CellValue { return row.seconds; }},
    {nullptr, "seconds (median ± stddev)", "seconds<br>(median &plusmn; stddev)", kWithSeveralRuns,
     kSeconds, [](Row row) -> CellValue { return row.seconds; }},
    {nullptr, "min–max", "min&ndash;max", kWithSeveralRuns, kReadable,
     [](Row row) -> CellValue { return range_text(*row.spread); }},
    {"records", "records", "records", kAlways, kReadable,
     [](Row row) -> CellValue { return row.test ? CellValue(row.test->records) : CellValue(); }},
    {"bytes", nullptr, nullptr, kAlways, kReadable,
     [](Row row) -> CellValue { return row.test ? CellValue(row.test->bytes) : CellValue(); }},
    {"calls", nullptr, nullptr, kAlways, kReadable,
     [](Row row) -> CellValue { return row.test ? CellValue(row.test->calls()) : CellValue(); }},
    {"reads", nullptr, nullptr, kAlways, kReadable,
     [](Row row) -> CellValue { return row.test ? CellValue(row.test->reads) : CellValue(); }},
    {"writes", nullptr, nullptr, kAlways, kReadable,
     [](Row row) -> CellValue { return row.test ? CellValue(row.test->writes) : CellValue(); }},
    {"positionings", nullptr, nullptr, kAlways, kReadable,
     [](Row row) -> CellValue { return row.test ? CellValue(row.test->positionings) : CellValue(); }},
    {"records_per_second", "records/s", "records/s", kAlways, kReadable,
     [](Row row) { return of_test(row, records_per_second); }},
    {"mib_per_second", "MiB/s", "MiB/s", kAlways, kReadable,
     [](Row row) { return of_test(row, mib_per_second); }},
    {"microseconds_per_record", "µs per record", "&micro;s per<br>record", kAlways, kReadable,
     [](Row row) { return of_test(row, microseconds_per_record); }},
    {"device_reads", "device reads", "device<br>reads", kAlways, kReadable,
     [](Row row) { return of_device(row, &DeviceCounters::reads); }},
    {"device_read_bytes", nullptr, nullptr, kAlways, kReadable,
     [](Row row) { return of_device(row, &DeviceCounters::read_bytes); }},
    {"device_writes", "device writes", "device<br>writes", kAlways, kReadable,
     [](Row row) { return of_device(row, &DeviceCounters::writes); }},
    {"device_write_bytes", nullptr, nullptr, kAlways, kReadable,
     [](Row row) { return of_device(row, &DeviceCounters::write_bytes); }},
    {"device_busy_milliseconds", nullptr, nullptr, kAlways, kReadable,
     [](Row row) { return of_device(row, &DeviceCounters::busy_milliseconds); }},
    {"cached_fraction", "cached", "cached", kAlways, kShare,
     [](Row row) { return row.test ? maybe(row.test->cached_fraction) : CellValue(); }},
    {"process_read_bytes", nullptr, nullptr, kAlways, kReadable,
     [](Row row) { return of_process_io(row, &ProcessIo::read_bytes); }},
    {"process_write_bytes", nullptr, nullptr, kAlways, kReadable,
     [](Row row) { return of_process_io(row, &ProcessIo::write_bytes); }},
    {"user_seconds", nullptr, nullptr, kAlways, kReadable,
     [](Row row) { return seconds_of_use(row, &ResourceUse::user_microseconds); }},
    {"system_seconds", nullptr, nullptr, kAlways, kReadable,
     [](Row row) { return seconds_of_use(row, &ResourceUse::system_microseconds); }},
    {"involuntary_switches", nullptr, nullptr, kAlways, kReadable,
     [](Row row) { return of_resource_use(row, &ResourceUse::involuntary_switches); }},
    {"suspended", nullptr, nullptr, kAlways, kReadable,
     [](Row row) { return row.test ? CellValue(row.test->suspended) : CellValue(); }},
    {"latency_p50_microseconds", "p50 µs", "p50 &micro;s", kWithLatency, kReadable,
     [](Row row) { return of_latency(row, &LatencySummary::p50); }},
    {nullptr, nullptr, "p90 &micro;s", kWithLatency, kReadable,
     [](Row row) { return of_latency(row, &LatencySummary::p90); }},
    {"latency_p99_microseconds", "p99 µs", "p99 &micro;s", kWithLatency, kReadable,
     [](Row row) { return of_latency(row, &LatencySummary::p99); }},
    {nullptr, nullptr, "p99.9 &micro;s", kWithLatency, kReadable,
     [](Row row) { return of_latency(row, &LatencySummary::p99_9); }},
    {"latency_max_microseconds", "max µs", "max &micro;s", kWithLatency, kReadable,
     [](Row row) { return of_latency(row, &LatencySummary::max); }},
    // The spread of the seconds for machines, last.
    {"runs", nullptr, nullptr, kWithSeveralRuns, kReadable,
     [](Row row) -> CellValue {
       // The braces make the number of runs a std::int64_t, so it is written as a count, and they
       // would refuse to compile a narrowing conversion.
       return *row.spread ? CellValue(std::int64_t{(*row.spread)->count}) : CellValue();
     }},
    {"seconds_min", nullptr, nullptr, kWithSeveralRuns, kReadable,
     [](Row row) { return of_spread(row, &RunSpread::min); }},
    {"seconds_max", nullptr, nullptr, kWithSeveralRuns, kReadable,
     [](Row row) { return of_spread(row, &RunSpread::max); }},
    {"seconds_mean", nullptr, nullptr, kWithSeveralRuns, kReadable,
     [](Row row) { return of_spread(row, &RunSpread::mean); }},
    {"seconds_stddev", nullptr, nullptr, kWithSeveralRuns, kReadable,
     [](Row row) { return of_spread(row, &RunSpread::stddev); }},
};

// The text every writer gives a value that is not a figure.
std::string plain_text(const CellValue& value) {
  // At most one of these tests succeeds, since a variant holds one alternative at a time. What
  // reaches the end is a blank cell, or a double, which would be lost here; callers must take
  // doubles out first.
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* count = std::get_if<std::int64_t>(&value)) return std::to_string(*count);
  if (const auto* count = std::get_if<std::uint64_t>(&value)) return count_text(*count);
  if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "true" : "false";
  return "";
}

}  // namespace

namespace {

// The one-run and several-runs cases are exact opposites, so a table has either the plain seconds
// or the median with its range. A report with an empty list of runs counts as having one run.
bool column_shown(const ReportColumn& column, const RunReport& report) {
  switch (column.shown) {
    case ColumnShown::kAlways: return true;
    case ColumnShown::kWithLatency: return report.settings.latency;
    case ColumnShown::kWithOneRun: return report.runs.size() <= 1;
    case ColumnShown::kWithSeveralRuns: return report.runs.size() > 1;
  }
  return false;
}

}  // namespace

// The heading is a member pointer, so the same loop serves every kind of table: with html_heading
// and a single run, it keeps "seconds" and drops the median column. The pointers returned lead
// into kColumns, which lasts as long as the program, and keep its order.
std::vector<const ReportColumn*> shown_columns(const RunReport& report, ColumnHeading heading) {
  std::vector<const ReportColumn*> columns;
  for (const ReportColumn& column : kColumns) {
    if (column.*heading && column_shown(column, report)) columns.push_back(&column);
  }
  return columns;
}

// Ignores the column's format, so rounding meant for people does not reach the machine-readable
// table. A figure that is missing is no double and comes out of plain_text as an empty string.
std::string machine_cell(const ReportColumn& column, const ReportRow& row) {
  const CellValue value = column.value(row);
  if (const auto* figure = std::get_if<double>(&value)) return exact_number(*figure);
  return plain_text(value);
}

// The format applies to doubles alone: a column of counts marked kReadable, such as records, still
// has its whole count written by plain_text.
std::string people_cell(const ReportColumn& column, const ReportRow& row) {
  const CellValue value = column.value(row);
  const auto* figure = std::get_if<double>(&value);
  if (!figure) return plain_text(value);
  switch (column.format) {
    // The spread goes along even when it is empty, as the optional itself, so this format needs a
    // row whose spread pointer is set.
    case FigureFormat::kSeconds: return seconds_text(*figure, *row.spread);
    case FigureFormat::kReadable: return readable_number(*figure);
    case FigureFormat::kShare: return share_text(*figure);
  }
  // Each format returns above; this covers a value outside the enumeration.
  return "";
}
