#include "report/markdown_report.h"

#include <string_view>

#include "report/outside_text.h"
#include "report/report_rates.h"
#include "report/report_text.h"

namespace {

// `text` as plain text inside a line or a table cell: shown as
// printable_text shows it, so that no line end can start a heading, a list
// or a table of its own, and with a backslash before each character that
// Markdown (with GitHub's tables, strikethrough and math) would take as
// markup: emphasis, code, links, HTML, character references, a cell's end.
std::string escaped(const std::string& text) {
  constexpr std::string_view kMarkup = "\\`*_[]<>|&~$#";
  std::string out;
  for (char c : printable_text(text)) {
    if (kMarkup.find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

// `name_cell` is Markdown already.
void add_row(std::string& md, const std::string& name_cell, std::int32_t shown, double seconds,
             const std::string& records, const std::string& mib, const std::string& per_record) {
  md += "| " + name_cell + " | " + std::to_string(shown) + " | " + fixed_number(seconds, 6) +
        " | " + records + " | " + mib + " | " + per_record + " |\n";
}

}  // namespace

std::string markdown_report(const RunReport& report) {
  std::string md = "**" + report.program_name + " " + report.program_version + "**, " +
                   escaped(drive_phrase(report.drive, report.settings.drive)) + "; " +
                   escaped(settings_phrase(report.settings)) + "; " +
                   escaped(ending_phrase(report)) + ", " + report.ended + "\n\n";
  md += "| test | shown s | seconds | records | MiB/s | µs per record |\n";
  md += "|:---|---:|---:|---:|---:|---:|\n";
  for (const ReportTest& test : report.tests) {
    add_row(md, escaped(test.name), test.seconds_shown, test.seconds, std::to_string(test.records),
            readable_number(mib_per_second(test)), readable_number(microseconds_per_record(test)));
  }
  for (const NamedTotal& named : named_totals(report)) {
    if (!*named.total) continue;
    const ReportTotal& total = **named.total;
    add_row(md, std::string("**") + named.label + "**", total.seconds_shown, total.seconds, "", "",
            "");
  }
  return md;
}
