#include "report/markdown_report.h"

#include "report/report_rates.h"
#include "report/report_text.h"

namespace {

// `text` safe inside a table cell or a line: characters that Markdown would
// take as markup are escaped.
std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '|' || c == '\\' || c == '*' || c == '_' || c == '`' || c == '[' || c == ']' ||
        c == '<' || c == '>') {
      out += '\\';
    }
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
