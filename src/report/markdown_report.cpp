#include "report/markdown_report.h"

#include "report/markdown_text.h"
#include "report/report_rates.h"
#include "report/report_text.h"

namespace {

// The cells of a row after the name, the shown seconds and the seconds.
struct RowCells {
  std::string records, mib, per_record, device_reads, device_writes, cached;
  std::string p50, p99, max;  // with --latency
};

// `name_cell` is Markdown already. With several runs the seconds carry
// their standard deviation and a column of their range follows.
void add_row(std::string& md, bool several, bool latency, const std::string& name_cell,
             std::int32_t shown, double seconds, const std::optional<RunSpread>& spread,
             const RowCells& cells) {
  md += "| " + name_cell + " | " + std::to_string(shown) + " | " + seconds_text(seconds, spread);
  if (several) md += " | " + range_text(spread);
  md += " | " + cells.records + " | " + cells.mib + " | " + cells.per_record + " | " +
        cells.device_reads + " | " + cells.device_writes + " | " + cells.cached + " |";
  if (latency) md += " " + cells.p50 + " | " + cells.p99 + " | " + cells.max + " |";
  md += "\n";
}

RowCells test_cells(const ReportPass& test) {
  RowCells cells{std::to_string(test.records), readable_number(mib_per_second(test)),
                 readable_number(microseconds_per_record(test)), count_text(device_reads(test)),
                 count_text(device_writes(test)), share_text(test.cached_fraction), "", "", ""};
  if (test.latency) {
    cells.p50 = readable_number(test.latency->p50);
    cells.p99 = readable_number(test.latency->p99);
    cells.max = readable_number(test.latency->max);
  }
  return cells;
}

}  // namespace

std::string markdown_report(const RunReport& report) {
  std::string md = "**" + report.program_name + " " + report.program_version + "**, " +
                   markdown_escaped(drive_phrase(report.drive, report.settings.drive)) + "; " +
                   markdown_escaped(settings_phrase(report.settings)) + "; ";
  if (const std::string runs = runs_phrase(report); !runs.empty()) md += runs + "; ";
  md += markdown_escaped(ending_phrase(report)) + ", " + report.ended + "\n\n";
  const bool latency = report.settings.latency;
  const bool several = report.runs.size() > 1;
  md += several ? "| test | shown s | seconds (median ± stddev) | min–max |"
                : "| test | shown s | seconds |";
  md += " records | MiB/s | µs per record | device reads | device writes | cached |";
  md += latency ? " p50 µs | p99 µs | max µs |\n" : "\n";
  md += several ? "|:---|---:|---:|---:|" : "|:---|---:|---:|";
  md += latency ? "---:|---:|---:|---:|---:|---:|---:|---:|---:|\n" : "---:|---:|---:|---:|---:|---:|\n";
  for (const ReportPass& test : report.tests) {
    std::string name = markdown_escaped(test.name);
    if (test.suspended) name += " *(suspended)*";
    add_row(md, several, latency, name, test.seconds_shown, test.seconds, test.spread,
            test_cells(test));
  }
  for (const NamedTotal& named : named_totals(report)) {
    if (!*named.total) continue;
    const ReportTotal& total = **named.total;
    add_row(md, several, latency, std::string("**") + named.label + "**", total.seconds_shown,
            total.seconds, total.spread, RowCells{});
  }
  return md;
}
