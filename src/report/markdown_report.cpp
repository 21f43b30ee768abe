/*
 * Builds the Markdown text from top to bottom: a summary line, the table's head, a row for each
 * test and a row for each total that is present. Head and rows both take their columns from
 * shown_columns with the same heading member, which keeps the cells under their headings. Phrases,
 * cells and test names are escaped before any markup of the report's own is put around them.
 */
#include "report/markdown_report.h"

#include "report/markdown_text.h"
#include "report/report_columns.h"
#include "report/report_text.h"

namespace {

// `name_cell` is Markdown already.
void add_row(std::string& md, const RunReport& report, const std::string& name_cell,
             const ReportRow& row) {
  md += "| " + name_cell + " |";
  for (const ReportColumn* column : shown_columns(report, &ReportColumn::markdown_heading)) {
    md += " " + markdown_escaped(people_cell(*column, row)) + " |";
  }
  md += "\n";
}

}  // namespace

std::string markdown_report(const RunReport& report) {
  std::string md = "**" + report.program_name + " " + report.program_version + "**, " +
                   markdown_escaped(drive_phrase(report.drive, report.settings.drive)) + "; " +
                   markdown_escaped(settings_phrase(report.settings)) + "; ";
  if (const std::string runs = runs_phrase(report); !runs.empty()) md += runs + "; ";
  // The blank line ends the paragraph; without it the table's head would run on from the summary.
  md += markdown_escaped(ending_phrase(report)) + ", " + report.ended + "\n\n";
  // The name's column is aligned left, the figures right.
  std::string headings = "| test |";
  std::string rule = "|:---|";
  for (const ReportColumn* column : shown_columns(report, &ReportColumn::markdown_heading)) {
    headings += std::string(" ") + column->markdown_heading + " |";
    rule += "---:|";
  }
  md += headings + "\n" + rule + "\n";
  for (const ReportPass& test : report.tests) {
    std::string name = markdown_escaped(test.name);
    // Added after the escaping, so that these asterisks stay markup while those in the test's name
    // do not.
    if (test.suspended) name += " *(suspended)*";
    add_row(md, report, name, test_row(test));
  }
  for (const NamedTotal& named : named_totals(report)) {
    // The total is itself optional: the first dereference reaches the optional, the second its
    // value. A total without a value gets no row.
    if (*named.total) {
      add_row(md, report, std::string("**") + named.label + "**", total_row(**named.total));
    }
  }
  return md;
}
